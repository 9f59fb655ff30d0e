#include "geocon.h"

#include "platform/atomic_file.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_PrintCount.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iostream>

namespace {

// The library prints its check reports on standard output, which vykorvane
// redirects into "vykGeoCon.log"; colour escapes would litter that log.
void use_plain_library_messages()
{
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Handle(Message_PrinterOStream) printer = new Message_PrinterOStream();
    printer->SetToColorize(Standard_False);
    messenger->AddPrinter(printer);
}

// The "press a key" prompt makes sense only for a user at a terminal; a run from
// vykorvane or a script must never hang on it.
void wait_for_key_at_terminal()
{
    if (isatty(STDIN_FILENO) == 0)
        return;
    std::cout << "Zum Beenden beliebige Taste druecken!" << std::flush;
    std::getchar();
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A run that converts nothing must leave no STL behind: the importer takes any
// STL at that path, also one left by an earlier import, as this run's result.
// The input itself is never removed, even when both arguments name it.
void remove_stale_output(const std::string& input_path, const std::string& output_path)
{
    struct stat st {};
    if (stat(output_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (same_file(input_path, output_path))
        return;
    std::remove(output_path.c_str());
}

bool has_triangles(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh =
            BRep_Tool::Triangulation(TopoDS::Face(faces.Current()), location);
        if (!mesh.IsNull() && mesh->NbTriangles() > 0)
            return true;
    }
    return false;
}

// Deflection of the surface triangulation: a thousandth of the diagonal of the
// part's bounding box, so the facets follow curved faces closely at any scale
// without making the mesh of a small part explode.
double mesh_deflection(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (box.IsVoid())
        return 1.0e-3;
    return std::max(1.0e-3 * std::sqrt(box.SquareExtent()), 1.0e-6);
}

ConversionResult write_shapes(XSControl_Reader& reader, StlAPI_Writer& writer, const std::string& output_path)
{
    const Standard_Integer shape_count = reader.NbShapes();
    BRep_Builder builder;
    TopoDS_Compound all_shapes;
    builder.MakeCompound(all_shapes);
    bool any_shape = false;
    for (Standard_Integer j = 1; j <= shape_count; ++j) {
        const TopoDS_Shape shape = reader.Shape(j);
        if (shape.IsNull())
            continue;
        builder.Add(all_shapes, shape);
        any_shape = true;
    }
    if (!any_shape)
        return ConversionResult::NoShape;

    // The STL writer writes only faces that carry a triangulation.
    BRepMesh_IncrementalMesh mesher(all_shapes, mesh_deflection(all_shapes));
    if (!has_triangles(all_shapes))
        return ConversionResult::NoSurface;

    // Written beside the target and renamed, so no reader ever sees half a file.
    const std::string temporary_path = output_path + ".tmp";
    if (!writer.Write(all_shapes, temporary_path.c_str())) {
        std::remove(temporary_path.c_str());
        return ConversionResult::WriteFailed;
    }
    if (!replace_with_temporary(temporary_path, output_path))
        return ConversionResult::WriteFailed;
    return ConversionResult::Converted;
}

// The shared course of both conversions; only the translation of one root by
// its rank differs between the readers.
template <class Reader, class TranslateRoot>
ConversionResult convert(Reader& reader, TranslateRoot translate_root, const std::string& input_path,
                         const std::string& output_path)
{
    reader.PrintCheckLoad(Standard_False, IFSelect_ItemsByEntity);
    StlAPI_Writer writer;  // default settings: ASCII
    if (reader.ReadFile(input_path.c_str()) != IFSelect_RetDone)
        return ConversionResult::ReadFailed;
    const Standard_Integer root_count = reader.NbRootsForTransfer();
    reader.PrintCheckTransfer(Standard_False, IFSelect_ItemsByEntity);
    // Shapes accumulate in the reader; all of them are written once at the end.
    for (Standard_Integer i = 1; i <= root_count; ++i)
        translate_root(reader, i);
    return write_shapes(reader, writer, output_path);
}

// Runs one conversion; a file the library cannot cope with ends as a failed
// read, not as a crash.
template <class Reader, class TranslateRoot>
ConversionResult convert_guarded(TranslateRoot translate_root, const std::string& input_path,
                                 const std::string& output_path)
{
    ConversionResult result = ConversionResult::ReadFailed;
    try {
        Reader reader;
        result = convert(reader, translate_root, input_path, output_path);
    } catch (const Standard_Failure& failure) {
        std::cout << "\n" << failure.GetMessageString() << "\n";
        result = ConversionResult::ReadFailed;
    }
    if (result != ConversionResult::Converted)
        remove_stale_output(input_path, output_path);
    return result;
}

const char* failure_text(ConversionResult result)
{
    switch (result) {
    case ConversionResult::ReadFailed:
        return "Fehler beim Einlesen der Datei!";
    case ConversionResult::NoShape:
        return "Die Datei enthaelt keine uebertragbare Geometrie!";
    case ConversionResult::NoSurface:
        return "Die Geometrie enthaelt keine Flaechen fuer die STL-Datei!";
    case ConversionResult::WriteFailed:
        return "Fehler beim Schreiben der STL-Datei!";
    case ConversionResult::Converted:
        break;
    }
    return "";
}

void print_syntax_error(std::initializer_list<const char*> reasons)
{
    std::cout << "\n";
    for (const char* reason : reasons)
        std::cout << reason << "\n";
    std::cout << "Benoetigte Syntax: \"Pfad\\..\\Dateiname.Endung\"\n";
    wait_for_key_at_terminal();
}

}  // namespace

std::string cad_extension(const std::string& path)
{
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

CadFormat cad_format(const std::string& path)
{
    const std::string extension = cad_extension(path);
    if (extension == ".igs" || extension == ".iges")
        return CadFormat::Iges;
    if (extension == ".stp" || extension == ".step")
        return CadFormat::Step;
    return CadFormat::Unknown;
}

ConversionResult Iges2Stl(const std::string& input_path, const std::string& output_path)
{
    // The IGES reader translates a root by its rank with TransferOneRoot.
    auto translate_root = [](IGESControl_Reader& r, Standard_Integer i) { return r.TransferOneRoot(i); };
    return convert_guarded<IGESControl_Reader>(translate_root, input_path, output_path);
}

ConversionResult Step2Stl(const std::string& input_path, const std::string& output_path)
{
    auto translate_root = [](STEPControl_Reader& r, Standard_Integer i) { return r.TransferRoot(i); };
    return convert_guarded<STEPControl_Reader>(translate_root, input_path, output_path);
}

int vykGeoCon_main(int argc, char** argv)
{
    use_plain_library_messages();
    if (argc < 3) {
        print_syntax_error({"Eingabeargument fehlt: Eingabe- und Ausgabedatei angeben!"});
        return 1;
    }
    const std::string input_path = argv[1];
    const std::string output_path = argv[2];

    std::cout << "Eingelesene Parameterwerte:\n"
              << "  Input-File : " << input_path << "\n"
              << "  Output-File: " << output_path << "\n"
              << "\n";

    // The extension is compared without regard to case; the file is opened by
    // the path as given, since file names here tell capitals apart.
    const CadFormat format = cad_format(input_path);
    if (format == CadFormat::Unknown) {
        remove_stale_output(input_path, output_path);
        print_syntax_error({"Fehler beim Einlesen der Datei!", "Falsches bzw. unbekanntes Format angegeben!"});
        return 1;
    }

    std::cout << "Der uebergebene Datentyp ist vom Format: *" << cad_extension(input_path) << "\n";
    ConversionResult result;
    if (format == CadFormat::Iges) {
        std::cout << "=> Funktion Iges2Stl wird aufgerufen: \n" << std::flush;
        result = Iges2Stl(input_path, output_path);
    } else {
        std::cout << "=> Funktion Step2Stl wird aufgerufen: \n" << std::flush;
        result = Step2Stl(input_path, output_path);
    }

    if (result != ConversionResult::Converted) {
        std::cout << "\n" << failure_text(result) << "\n"
                  << "Konvertierung fehlgeschlagen, keine STL-Datei geschrieben!\n"
                  << std::flush;
        return 1;
    }
    std::cout << "\nKonvertierung erfolgreich abgeschlossen!\n" << std::flush;
    return 0;
}
