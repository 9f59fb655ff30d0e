// The main window built in this process under the virtual display: the menu tree in
// both languages, the toolbar, the status bars, the layout and the GL area.
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "waits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/widgets/status_bars.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row of the expected menu tree: depth -1 a menu of the menu bar, 0 its items, 1
// the items of the submenu above. State: "on"/"off" for check items, or the
// environment flag that decides it.
struct ExpectedItem {
    int depth;
    // One of "menu", "separator", "submenu", "check", "image" or "plain", spelled as walk_menu and
    // walk_menu_bar write them, since the two are compared as text.
    const char* kind;
    const char* german;
    const char* english;
    // The path as the loaded image reports it, or empty where the item has no image.
    const char* icon;
    // Empty for rows that are not check items, because the walk leaves the state of those empty
    // too.
    const char* state;
};

// The rows stand in the order of a depth-first walk: a submenu's items follow it directly, and the
// next smaller depth closes it. "Import" at depth 0 is followed by eight rows at depth 1, and
// "Export" at depth 0 ends them. Rows are compared by position, so a new menu item needs its row
// at the same place, or all rows after it fail as well.
const ExpectedItem expected_menus[] = {
    {-1, "menu", "Datei", "File", "", ""},
    {0, "image", "Neu", "New", "../../ico/neu.png", ""},
    {0, "image", "Projektmappe oeffnen", "Open project", "../../ico/folder16x16.png", ""},
    {0, "image", "Projektmappe speichern unter", "Save project as", "../../ico/speichern_16.png", ""},
    {0, "image", "Projektmappe schliessen", "Close project", "../../ico/finish16x16.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Projektdaten loeschen", "Remove project data", "../../ico/fe_loeschen.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "submenu", "Import", "Import", "", ""},
    {1, "image", "Geometrie (*.STP, *STEP)", "Geometry (*.STP, *STEP)", "../../ico/stp.png", ""},
    {1, "image", "STL-Dateien (*.STL)", "stl-files (*.STL)", "../../ico/stl.png", ""},
    {1, "image", "DXF-Dateien (*.DXF)", "DXF-files (*.DXF)", "../../ico/dxf.png", ""},
    {1, "image", "NASTRAN-Dateien (*.BDF, *.NAS)", "NASTRAN-files (*.BDF, *.NAS)", "../../ico/msc.png", ""},
    {1, "image", "ABAQUS-Dateien (*.INP)", "ABAQUS-files (*.INP)", "../../ico/abaqus.png", ""},
    {1, "image", "ANSYS-Dateien (*.ANS*)", "ANSYS-files (*.ANS*)", "../../ico/ansys_16.png", ""},
    {1, "image", "COSMOS-Dateien (*.COS)", "COSMOS-files (*.COS)", "../../ico/cosmos.png", ""},
    {1, "image", "Vyk-Dateien (*.TXT)", "Vyk-files (*.TXT)", "../../ico/orvane_16.png", ""},
    {0, "submenu", "Export", "Export", "", ""},
    {1, "image", "Geometrie (*.STL)", "Geometry (*.STL)", "../../ico/stl.png", ""},
    {1, "image", "DXF (*.DXF)", "DXF (*.DXF)", "../../ico/dxf.png", ""},
    {1, "image", "ABAQUS (*.INP)", "ABAQUS (*.INP)", "../../ico/abaqus.png", ""},
    {1, "image", "Bild (*.BMP)", "Image (*.BMP)", "../../ico/foto.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Beenden", "Exit", "../../ico/exit16x16.png", ""},
    {-1, "menu", "Ansicht", "View", "", ""},
    {0, "submenu", "Werkzeugleisten", "Toolbars", "", ""},
    {1, "check", "Import/Export", "Import/Export", "", "TOOLBAR_IMP"},
    {1, "check", "Ansichten", "View", "", "TOOLBAR_VIEW"},
    {1, "check", "Praeprozessor", "Preprocessor", "", "TOOLBAR_PRE"},
    {0, "image", "Autoscale", "Autoscale", "../../ico/einpassen.png", ""},
    {0, "image", "Rotationen 3D", "Rotations 3D", "../../ico/rotationen_3D.png", ""},
    {0, "image", "Z-Limit zum Betrachter", "Z-limit towards viewer", "../../ico/z_limit.png", ""},
    {0, "submenu", "Farbe", "Color", "", ""},
    {1, "image", "Legendenfarben", "Legend color", "../../ico/farbe.png", ""},
    {1, "image", "Hintergrund", "Background color", "../../ico/farbe_hinten.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Schattiert", "Shaded", "../../ico/schattiert_16.png", ""},
    {0, "image", "Oberflaechennetz", "Surface mesh", "../../ico/oberflaeche_16.png", ""},
    {0, "image", "Netz", "Mesh", "../../ico/vollnetz_16.png", ""},
    {0, "image", "Picking", "Picking", "../../ico/picking.png", ""},
    {0, "image", "Rand/Voll Darstellung", "Surface/Solid view", "../../ico/randvoll_16.png", ""},
    {0, "submenu", "Standardansichten", "Default views", "", ""},
    {1, "image", "X-Y-Ansicht", "X-Y-View", "../../ico/x_y_view_16.png", ""},
    {1, "image", "X-Z-Ansicht", "X-Z-View", "../../ico/x_z_view_16.png", ""},
    {1, "image", "Y-Z-Ansicht", "Y-Z-View", "../../ico/y_z_view_16.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Koordinatensystem", "Coordinate system", "../../ico/koord_16.png", ""},
    {0, "submenu", "Randbedingungen", "Constraints", "", ""},
    {1, "check", "Alle RBs", "All BCs", "", "on"},
    {1, "check", "Nur U1=UX=0", "Only U1=UX=0", "", "off"},
    {1, "check", "Nur U2=UY=0", "Only U2=UY=0", "", "off"},
    {1, "check", "Nur U3=UZ=0", "Only U3=UZ=0", "", "off"},
    {1, "check", "Nur U4=RotX=0", "Only U4=RotX=0", "", "off"},
    {1, "check", "Nur U5=RotY=0", "Only U5=RotY=0", "", "off"},
    {1, "check", "Nur U6=RotZ=0", "Only U6=RotZ=0", "", "off"},
    {1, "check", "Nur U vorgegeben", "Only U given", "", "off"},
    {1, "check", "Nur Oberflaechenlasten", "Only surface loads", "", "off"},
    {1, "check", "Nur Kraefte X", "Only forces X", "", "off"},
    {1, "check", "Nur Kraefte Y", "Only forces Y", "", "off"},
    {1, "check", "Nur Kraefte Z", "Only forces Z", "", "off"},
    {0, "separator", "", "", "", ""},
    {0, "submenu", "Labels", "Labels", "", ""},
    {1, "check", "Keine Labels", "No labels", "", "off"},
    {1, "check", "Knoten picken", "Pick nodes", "", "off"},
    {1, "check", "Knoten", "Nodes", "", "off"},
    {1, "check", "Elemente", "Elements", "", "off"},
    {1, "check", "Alles labeln", "Label all", "", "off"},
    {0, "separator", "", "", "", ""},
    {0, "submenu", "Groesse Randbedingungen", "Size constraints", "", ""},
    {1, "image", "Zoom +", "Zoom +", "../../ico/groesse_rdb_plus.png", ""},
    {1, "image", "Zoom -", "Zoom -", "../../ico/groesse_rdb_minus.png", ""},
    {0, "submenu", "Groesse Gausspunkte", "Size Gauss points", "", ""},
    {1, "image", "Zoom +", "Zoom +", "../../ico/groesse_gauss_plus.png", ""},
    {1, "image", "Zoom -", "Zoom -", "../../ico/groesse_gauss_minus.png", ""},
    {0, "submenu", "Groesse Pick-Punkte", "Size pick points", "", ""},
    {1, "image", "Zoom +", "Zoom +", "../../ico/groesse_pick_plus.png", ""},
    {1, "image", "Zoom -", "Zoom -", "../../ico/groesse_pick_minus.png", ""},
    {-1, "menu", "Praeprozessor", "Preprocessor", "", ""},
    {0, "image", "Erstellen: Staebe/Balken", "Create: Rods/Beams", "../../ico/staebe.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Vernetzen: Tetraeder", "Mesh: Tetrahedrons", "../../ico/tet.png", ""},
    {0, "image", "Vernetzen: Superelemente", "Mesh: Superelements", "../../ico/superelemente.png", ""},
    {0, "image", "Netzcheck", "Mesh check", "../../ico/netzchecker.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Elementparameter zuweisen", "Apply parameters of elements", "../../ico/elp.png", ""},
    {0, "image", "Materialdatenbank", "Material database", "../../ico/zugstaebe.png", ""},
    {0, "image", "Material zuweisen", "Select material", "../../ico/mat_zuw.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Randbedingungen", "Constraints", "../../ico/rbd_16.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "submenu", "Eingabedaten", "Input data", "../../ico/eingabedaten.png", ""},
    {1, "plain", "Allgemeine Strukturdaten\t\tVYKI1.TXT", "Structure file\t\t\t\tVYKI1.TXT", "", ""},
    {1, "plain", "Randbedingungen\t\t\tVYKI2.TXT", "Constraints\t\t\t\tVYKI2.TXT", "", ""},
    {1, "plain", "Parameter Spannungssolver\tVYKI3.TXT", "Parameters stress solver\t\tVYKI3.TXT", "", ""},
    {1, "plain", "Drucklasten\t\t\t\tVYKI5.TXT", "Pressure constraints\t\t\tVYKI5.TXT", "", ""},
    {-1, "menu", "Solver", "Solver", "", ""},
    {0, "image", "Solver", "Solver", "../../ico/calc16x16.png", ""},
    {-1, "menu", "Postprozessor", "Postprocessor", "", ""},
    {0, "check", "Verformt", "Deflected", "", "off"},
    {0, "image", "Vergroesserungen", "Magnifications", "../../ico/separieren.png", ""},
    {0, "check", "Netz", "Mesh", "", "on"},
    {0, "check", "Skalierung", "Range of Results", "", "off"},
    {0, "separator", "", "", "", ""},
    {0, "submenu", "Verschiebungen", "Displacements", "", ""},
    {1, "check", "X-Richtung", "X-Direction", "", "off"},
    {1, "check", "Y-Richtung", "Y-Direction", "", "off"},
    {1, "check", "Z-Richtung", "Z-Direction", "", "off"},
    {1, "check", "Betrag", "Magnitude", "", "off"},
    {0, "submenu", "Spannungen", "Stresses", "", ""},
    {1, "check", "Spannungen an den Eckknoten", "Stresses at corner nodes", "", "off"},
    {1, "check", "Spannungen pro Element", "Stresses per element", "", "off"},
    {1, "check", "Spannungen an den Gausspunkten", "Stresses in Gauss points", "", "off"},
    {0, "submenu", "Kraefte", "Forces", "", ""},
    {1, "check", "Knotenkraefte X", "Nodal forces X", "", "off"},
    {1, "check", "Knotenkraefte Y", "Nodal forces Y", "", "off"},
    {1, "check", "Knotenkraefte Z", "Nodal forces Z", "", "off"},
    {1, "check", "Knotenkraefte Betrag", "Magnitude of nodal forces", "", "off"},
    {1, "image", "Berechnen aus Selektion", "Calculate from selected", "../../ico/berechnen_12.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Knoteninformationen", "Node information", "../../ico/knoteninfo_2.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "submenu", "Ausgabedaten", "Output data", "../../ico/ausgabedaten.png", ""},
    {1, "plain", "Eingabedaten aufbereitet\t\tVYKO0.TXT", "Input data checked\tVYKO0.TXT", "", ""},
    {1, "plain", "Randbedingungen aufbereitet\tVYKO1.TXT", "Constraints checked\tVYKO1.TXT", "", ""},
    {1, "plain", "Verschiebungen\t\t\tVYKO2.TXT", "Displacements\t\tVYKO2.TXT", "", ""},
    {1, "plain", "Spannungen\t\t\t\tVYKO3.TXT", "Stresses\t\t\tVYKO3.TXT", "", ""},
    {1, "plain", "Knotenkraefte\t\t\t\tVYKO4.TXT", "Nodal forces\t\tVYKO4.TXT", "", ""},
    {-1, "menu", "Hilfe", "Help", "", ""},
    {0, "image", "Videohandbuch", "Video manual", "../../ico/video_16.png", ""},
    {0, "image", "Benutzerhandbuch", "User manual", "../../ico/SOS_16.png", ""},
    {0, "image", "Theoriehandbuch", "Theory manual", "../../ico/theoriehandbuch.png", ""},
    {0, "submenu", "Support", "Support", "", ""},
    {1, "image", "Homepage", "Homepage", "../../ico/homepage.png", ""},
    {1, "image", "Email", "Email", "../../ico/email.png", ""},
    {1, "image", "Vyk Forum", "Vyk Bulletin Board", "../../ico/forum.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Elementbibliothek", "Library of elements", "../../ico/elementbib.png", ""},
    {0, "submenu", "Beispiele", "Examples", "", ""},
    {1, "image", "Strommast", "Electrical tower", "../../ico/acrobat.png", ""},
    {1, "image", "Gabelschluessel", "Fork wrench", "../../ico/acrobat.png", ""},
    {1, "image", "Pleuel", "Piston rod", "../../ico/acrobat.png", ""},
    {1, "image", "Motorkolben", "Piston", "../../ico/acrobat.png", ""},
    {1, "image", "Vierkantrohr", "Square-end liner", "../../ico/acrobat.png", ""},
    {1, "image", "Krantraeger", "Crane girder", "../../ico/acrobat.png", ""},
    {1, "image", "Plattensegment", "Plate segment", "../../ico/acrobat.png", ""},
    {1, "image", "Spannscheibe", "Clamping disc", "../../ico/acrobat.png", ""},
    {1, "image", "Motorrad-Kurbelwelle", "Motorcycle crank", "../../ico/acrobat.png", ""},
    {1, "image", "Zahnrad", "Pinion", "../../ico/acrobat.png", ""},
    {1, "image", "Kreisplatte", "Cycle plate", "../../ico/acrobat.png", ""},
    {1, "image", "Zahnfussbeanspruchung", "Tooth base load", "../../ico/acrobat.png", ""},
    {1, "image", "Verladekran", "Crane", "../../ico/acrobat.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Projektinformationen", "Project information", "../../ico/beleuchtung_16.png", ""},
    {0, "image", "Ueber VykOrvane", "About VykOrvane", "../../ico/orvane_16.png", ""},
    {0, "image", "Eingebundene Software", "Integrated Software", "../../ico/fremdsoftware.png", ""},
    {0, "separator", "", "", "", ""},
    {0, "image", "Optionen", "Options", "../../ico/schrauben.png", ""},
};

// What the walk of the built menu bar found, in the same form.
struct FoundItem {
    // The order of the fields matters: the walk fills this struct by position, as in {depth, "",
    // "", "", ""}.
    int depth;
    std::string kind, label, icon, state;
};

// Gives "" for no image or another widget, "<not loaded>" for an image without a picture, and
// otherwise the path it was loaded from. "<not loaded>" equals no expected icon, so a missing file
// fails the comparison instead of passing as "no icon".
std::string image_file(GtkWidget* image) {
    if (!image || !GTK_IS_IMAGE(image)) return "";
    // Only a loaded picture counts: a missing file shows the broken-image stock icon.
    if (gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_PIXBUF) return "<not loaded>";
    // g_object_get hands out a copy of the string that the caller must free. It stays null for a
    // picture that came from no file, and g_free accepts null.
    gchar* file = nullptr;
    g_object_get(G_OBJECT(image), "file", &file, nullptr);
    std::string result = file ? file : "";
    g_free(file);
    return result;
}

// Appends the items of one menu to found and calls itself with depth + 1 for a submenu, which
// gives the flat order that expected_menus uses.
void walk_menu(GtkWidget* menu, int depth, std::vector<FoundItem>& found) {
    // The list belongs to the caller but the widgets in it do not, so g_list_free at the end
    // releases the list and leaves the items alone.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l; l = l->next) {
        GtkWidget* item = GTK_WIDGET(l->data);
        FoundItem f{depth, "", "", "", ""};
        // Asked first because a separator is a GtkMenuItem as well and would otherwise end up as
        // "plain". Its label, icon and state stay empty.
        if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
            f.kind = "separator";
        } else {
            // The label belongs to the item and must not be freed. It can be null, which a
            // std::string must not be built from.
            const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
            f.label = label ? label : "";
            // Check items and plain items are no image items, so their icon stays empty, as their
            // rows expect.
            if (GTK_IS_IMAGE_MENU_ITEM(item))
                f.icon = image_file(gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(item)));
            GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
            // The order of the cases decides the kind. An image item that opens a submenu counts
            // as "submenu" and still keeps its icon: "Input data" is found as "submenu" with
            // ../../ico/eingabedaten.png. Asking for the image first would call it "image".
            if (GTK_IS_CHECK_MENU_ITEM(item)) {
                f.kind = "check";
                f.state = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) ? "on" : "off";
            } else if (submenu) {
                f.kind = "submenu";
            } else {
                f.kind = GTK_IS_IMAGE_MENU_ITEM(item) ? "image" : "plain";
            }
            // Pushed before the recursion, so that the submenu's own row stands ahead of its
            // items.
            found.push_back(f);
            if (submenu) walk_menu(submenu, depth + 1, found);
            // Skips the push below, which is there for separators; without this the row would be
            // added twice.
            continue;
        }
        found.push_back(f);
    }
    g_list_free(children);
}

// Looked up afresh on each call, because each test builds its own window and a kept pointer would
// outlive it. LayoutAndStatusBars checks that the first child really is the menu bar.
GtkWidget* menu_bar() { return children_of(g_main_vbox).at(0); }

// Writes the titles with depth -1 and starts each menu at 0: "File" gives -1, its item "New" 0,
// and the items of its submenu "Import" 1.
std::vector<FoundItem> walk_menu_bar() {
    std::vector<FoundItem> found;
    for (GtkWidget* title : children_of(menu_bar())) {
        found.push_back({-1, "menu", gtk_menu_item_get_label(GTK_MENU_ITEM(title)), "", ""});
        walk_menu(gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)), 0, found);
    }
    return found;
}

// Searches depth first and returns the first image, as a button can hold its picture several
// containers deep. Null when there is none, which image_file turns into "".
GtkWidget* find_image(GtkWidget* widget) {
    if (GTK_IS_IMAGE(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    for (GtkWidget* child : children_of(widget))
        if (GtkWidget* image = find_image(child)) return image;
    return nullptr;
}

// Runs the main loop until `condition` holds or 30 s have passed (a busy machine may take
// long to draw; the wait ends as soon as the condition holds).
template <class Condition>
bool wait_for(Condition condition, const std::string& what, WaitPlace place = {}) {
    // The condition is tested before events are processed, so one that already holds returns at
    // once and leaves pending events where they are. It may be called many times and should
    // therefore only look, not act.
    return wait_until(
        [&] {
            if (condition()) return true;
            process_events();
            return false;
        },
        30000, what, 2, place);
}

// Fixture for tests that need a built window. SetUp starts only the toolkit; each test calls build
// itself, so that it can choose the language and set global flags beforehand. The window lives in
// globals, so TearDown has to clear what the next test would otherwise inherit.
class MainWindow : public ::testing::Test {
protected:
    // A function of its own that returns void, because ASSERT_TRUE leaves the function it stands
    // in with a plain return.
    static void start_suite() {
        int argc = 0;
        char** argv = nullptr;
        ASSERT_TRUE(start_toolkit(&argc, &argv)) << "the GUI tests need a display (xvfb-run)";
    }

    void SetUp() override {
        // The one-time start runs in the first test's set-up, so a missing display
        // fails the tests instead of skipping them.
        static bool started = false;
        // The flag is set only after a successful start. If the first test finds no display, the
        // second one tries again and fails too, while after a success later tests skip the block.
        if (!started) {
            start_suite();
            // A failed ASSERT inside start_suite returns from start_suite alone. Without this
            // check the flag would be set after a failed start, and the following tests would use
            // a toolkit that never started.
            if (HasFatalFailure()) return;
            started = true;
        }
    }

    // The window is built inside an installation tree, so the icons load by their
    // relative paths.
    void build(int language) {
        // Must come before the window is built, since the icons are loaded while the menus and the
        // toolbar are created.
        lay_out_installation(root.path(), VYK_ICON_DIR);
        // Language 1 is German and 2 is English. Flags for the toolbar items are set before build,
        // and ToolbarItemsFollowTheEnvironmentFlags expects them to last through this call.
        reset_window_state(language);
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        // The pointer is already null after the MainLoopEnd tests, whose window goes with its main
        // loop.
        if (g_main_window) gtk_widget_destroy(g_main_window);
        // Handles what the destruction left pending, so that the next test does not start with
        // events of the old window.
        process_events();
        // These globals outlive the window. The menu tree tests expect the three toolbar items to
        // be "off", which must hold whichever test ran before them.
        g_toolbar_imp = g_toolbar_view = g_toolbar_pre = flag_off;
    }

    // GoogleTest makes a new fixture object for each test, so no two tests share a folder. The
    // member still exists while TearDown destroys the window.
    TempFolder root;
};

// Expects a window already built in the same language. Any language other than 1 is compared with
// the English column.
void expect_menu_tree(int language) {
    const std::vector<FoundItem> found = walk_menu_bar();
    // Stops here on a different count: the loop below runs over the found rows and would read past
    // the end of expected_menus if the built tree were longer.
    ASSERT_EQ(found.size(), std::size(expected_menus));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const ExpectedItem& e = expected_menus[i];
        const FoundItem& f = found[i];
        const std::string expected_label =
            std::string(e.kind) == "separator" ? "" : (language == 1 ? e.german : e.english);
        // Names the row by its English label in both languages, so a failure can be looked up in
        // the table. Separators have no label and show only their index.
        SCOPED_TRACE("row " + std::to_string(i) + ": " + e.english);
        EXPECT_EQ(f.depth, e.depth);
        EXPECT_EQ(f.kind, e.kind);
        EXPECT_EQ(f.label, expected_label);
        EXPECT_EQ(f.icon, e.icon);
        const std::string state = e.state;
        // rfind with position 0 tests for a prefix: "TOOLBAR_VIEW" becomes "off", while "on",
        // "off" and "" stay as they are. "off" is right because the callers leave the toolbar
        // flags cleared.
        const std::string expected_state = state.rfind("TOOLBAR_", 0) == 0 ? "off" : state;
        EXPECT_EQ(f.state, expected_state);
    }
}

TEST_F(MainWindow, EnglishMenuTree) {
    build(2);
    expect_menu_tree(2);
}

TEST_F(MainWindow, GermanMenuTree) {
    build(1);
    expect_menu_tree(1);
}

// Two flags on and one off, so an item tied to the wrong flag shows up as a wrong state.
TEST_F(MainWindow, ToolbarItemsFollowTheEnvironmentFlags) {
    // Set before build, because the items are expected to take their state from the flags while
    // the menus are made.
    g_toolbar_imp = flag_on;
    g_toolbar_pre = flag_on;
    build(2);
    std::vector<std::string> states;
    // The label alone is not enough: "View" and "Preprocessor" are also titles in the menu bar.
    // The test for "check" keeps those titles out.
    for (const FoundItem& f : walk_menu_bar())
        if (f.label == "Import/Export" || f.label == "View" || f.label == "Preprocessor")
            if (f.kind == "check") states.push_back(f.label + "=" + f.state);
    EXPECT_EQ(states, (std::vector<std::string>{"Import/Export=on", "View=off", "Preprocessor=on"}));
}

// Compares each global with the label of the item it points to, which finds two globals that were
// swapped. The Mesh item of the Postprocessor menu and the three toolbar items have no row here.
TEST_F(MainWindow, CheckItemsAreKeptInTheirGlobals) {
    build(2);
    const struct {
        // Holds the value of the global at the moment the table is made, so the table must stand
        // after build; made earlier, it would hold the pointers from before.
        GtkWidget* item;
        const char* label;
    } kept[] = {
        {g_menu_constraints_all_item, "All BCs"},
        {g_menu_constraints_u1_item, "Only U1=UX=0"},
        {g_menu_constraints_u2_item, "Only U2=UY=0"},
        {g_menu_constraints_u3_item, "Only U3=UZ=0"},
        {g_menu_constraints_u4_item, "Only U4=RotX=0"},
        {g_menu_constraints_u5_item, "Only U5=RotY=0"},
        {g_menu_constraints_u6_item, "Only U6=RotZ=0"},
        {g_menu_constraints_u_given_item, "Only U given"},
        {g_menu_constraints_surface_loads_item, "Only surface loads"},
        {g_menu_constraints_forces_x_item, "Only forces X"},
        {g_menu_constraints_forces_y_item, "Only forces Y"},
        {g_menu_constraints_forces_z_item, "Only forces Z"},
        {g_menu_no_labels_item, "No labels"},
        {g_menu_label_pick_nodes_item, "Pick nodes"},
        {g_menu_label_nodes_item, "Nodes"},
        {g_menu_label_elements_item, "Elements"},
        {g_menu_label_all_item, "Label all"},
        {g_menu_deflected_item, "Deflected"},
        {g_menu_range_of_results_item, "Range of Results"},
        {g_menu_disp_x_item, "X-Direction"},
        {g_menu_disp_y_item, "Y-Direction"},
        {g_menu_disp_z_item, "Z-Direction"},
        {g_menu_disp_magnitude_item, "Magnitude"},
        {g_menu_stress_corner_item, "Stresses at corner nodes"},
        {g_menu_stress_element_item, "Stresses per element"},
        {g_menu_stress_gauss_item, "Stresses in Gauss points"},
        {g_menu_force_x_item, "Nodal forces X"},
        {g_menu_force_y_item, "Nodal forces Y"},
        {g_menu_force_z_item, "Nodal forces Z"},
        {g_menu_force_magnitude_item, "Magnitude of nodal forces"},
    };
    for (const auto& k : kept) {
        // Ends the test at a null or wrong widget, because the next line reads the label through
        // it.
        ASSERT_TRUE(k.item && GTK_IS_CHECK_MENU_ITEM(k.item)) << k.label;
        EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(k.item)), k.label);
    }
    // The three guards must be off once the menus are built, whatever the building did with them.
    EXPECT_EQ(g_result_menu_guard, flag_off);
    EXPECT_EQ(g_constraint_menu_guard, flag_off);
    EXPECT_EQ(g_label_menu_guard, flag_off);
}

// Puts a bare check item into each global, lets the interface check one after the other, and looks
// at all of them each time. A wrong entry in the mapping shows up twice: the chosen item stays off
// and another one goes on.
TEST_F(MainWindow, TheInterfaceChecksTheItemItNames) {
    const struct {
        MenuCheck item;
        // The address of the global, not its value: the test replaces the widget in it and expects
        // set_menu_check to find the replacement.
        GtkWidget** slot;
        const char* name;
    } rows[] = {
        {MenuCheck::constraints_all, &g_menu_constraints_all_item, "constraints_all"},
        {MenuCheck::constraints_u1, &g_menu_constraints_u1_item, "constraints_u1"},
        {MenuCheck::constraints_u2, &g_menu_constraints_u2_item, "constraints_u2"},
        {MenuCheck::constraints_u3, &g_menu_constraints_u3_item, "constraints_u3"},
        {MenuCheck::constraints_u4, &g_menu_constraints_u4_item, "constraints_u4"},
        {MenuCheck::constraints_u5, &g_menu_constraints_u5_item, "constraints_u5"},
        {MenuCheck::constraints_u6, &g_menu_constraints_u6_item, "constraints_u6"},
        {MenuCheck::constraints_u_given, &g_menu_constraints_u_given_item, "constraints_u_given"},
        {MenuCheck::constraints_surface_loads, &g_menu_constraints_surface_loads_item, "constraints_surface_loads"},
        {MenuCheck::constraints_forces_x, &g_menu_constraints_forces_x_item, "constraints_forces_x"},
        {MenuCheck::constraints_forces_y, &g_menu_constraints_forces_y_item, "constraints_forces_y"},
        {MenuCheck::constraints_forces_z, &g_menu_constraints_forces_z_item, "constraints_forces_z"},
        {MenuCheck::no_labels, &g_menu_no_labels_item, "no_labels"},
        {MenuCheck::label_pick_nodes, &g_menu_label_pick_nodes_item, "label_pick_nodes"},
        {MenuCheck::label_nodes, &g_menu_label_nodes_item, "label_nodes"},
        {MenuCheck::label_elements, &g_menu_label_elements_item, "label_elements"},
        {MenuCheck::label_all, &g_menu_label_all_item, "label_all"},
        {MenuCheck::deflected, &g_menu_deflected_item, "deflected"},
        {MenuCheck::range_of_results, &g_menu_range_of_results_item, "range_of_results"},
        {MenuCheck::disp_x, &g_menu_disp_x_item, "disp_x"},
        {MenuCheck::disp_y, &g_menu_disp_y_item, "disp_y"},
        {MenuCheck::disp_z, &g_menu_disp_z_item, "disp_z"},
        {MenuCheck::disp_magnitude, &g_menu_disp_magnitude_item, "disp_magnitude"},
        {MenuCheck::stress_corner, &g_menu_stress_corner_item, "stress_corner"},
        {MenuCheck::stress_element, &g_menu_stress_element_item, "stress_element"},
        {MenuCheck::stress_gauss, &g_menu_stress_gauss_item, "stress_gauss"},
        {MenuCheck::force_x, &g_menu_force_x_item, "force_x"},
        {MenuCheck::force_y, &g_menu_force_y_item, "force_y"},
        {MenuCheck::force_z, &g_menu_force_z_item, "force_z"},
        {MenuCheck::force_magnitude, &g_menu_force_magnitude_item, "force_magnitude"},
    };
    // Bare items without handlers stand in the globals, so only the mapping acts.
    std::vector<GtkWidget*> kept;
    for (const auto& r : rows) {
        // Stored in the order of the rows, so the restoring loop can use the same index for both.
        kept.push_back(*r.slot);
        *r.slot = gtk_check_menu_item_new_with_label(r.name);
        // A new widget has a floating reference. As no container takes these items, the test takes
        // ownership here and gives it up with g_object_unref below.
        g_object_ref_sink(*r.slot);
    }
    // The comparison with FALSE turns GTK's integer gboolean into a bool, which EXPECT_EQ can then
    // compare with another bool.
    auto active = [](GtkWidget* item) { return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != FALSE; };
    for (const auto& chosen : rows) {
        user_interface().set_menu_check(chosen.item, true);
        // Exactly the chosen item may be active. With 30 rows this makes 30 x 30 = 900
        // comparisons, and the message names the chosen item first and the one looked at second.
        for (const auto& r : rows) EXPECT_EQ(active(*r.slot), r.slot == chosen.slot) << chosen.name << " / " << r.name;
        // Cleared before the next round; otherwise the items of earlier rounds would still be
        // active and count as wrong.
        user_interface().set_menu_check(chosen.item, false);
        EXPECT_FALSE(active(*chosen.slot)) << chosen.name;
    }
    // The items of the real menu go back into the globals before TearDown destroys the window.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Released before the slot is overwritten, as the slot holds the only pointer to the bare
        // item.
        g_object_unref(*rows[i].slot);
        *rows[i].slot = kept[i];
    }
    // Before the menus exist there is nothing to check, and nothing fails.
    GtkWidget* deflected = g_menu_deflected_item;
    g_menu_deflected_item = nullptr;
    // There is nothing to compare afterwards: the test is that the call returns with a null item
    // in the global.
    user_interface().set_menu_check(MenuCheck::deflected, true);
    // Put back so that the global again points to the item in the window.
    g_menu_deflected_item = deflected;
}

struct ExpectedButton {
    // Only the file name; the test puts "../../ico/" in front of it.
    const char* icon;
    const char* german;
    const char* english;
};

// The order is the order on the toolbar, and other tests rely on it:
// DefaultViewButtonsAlternateSides takes index 11, "X-Y-View", and click_quit_button takes the
// last button, "Quit".
const ExpectedButton expected_toolbar[] = {
    {"neu.png", "Neues Projekt", "New project"},
    {"folder16x16.png", "Projekt oeffnen", "Open project"},
    {"finish16x16.png", "Projekt schliessen", "Close project"},
    {"import_export_16.png", "Import/Export", "Import/Export"},
    {"pre_16.png", "Praeprozessor", "Preprocessor"},
    {"calc16x16.png", "Solver", "Solver"},
    {"post16x16.png", "Postprozessor", "Postprocessor"},
    {"schattiert_16.png", "Schattiert", "Shaded"},
    {"oberflaeche_16.png", "Oberflaechennetz", "Surface mesh"},
    {"vollnetz_16.png", "Netz", "Mesh"},
    {"picking.png", "Picking", "Picking"},
    {"x_y_view_16.png", "X-Y-Ansicht", "X-Y-View"},
    {"x_z_view_16.png", "X-Z-Ansicht", "X-Z-View"},
    {"y_z_view_16.png", "Y-Z-Ansicht", "Y-Z-View"},
    {"koord_16.png", "Koordinatensystem anzeigen", "Show coordinate system"},
    {"rbd_16.png", "Randbedingungen anzeigen", "Show constraints"},
    {"einpassen.png", "Autoscale", "Autoscale"},
    {"reset.png", "Fensterneuaufbau", "Refresh"},
    {"beleuchtung_16.png", "Projektinformationen", "Project information"},
    {"hilfe_16.png", "Hilfe", "Help"},
    {"exit16x16.png", "Beenden", "Quit"},
};

// The toolbar box has three rows, a separator above and one below; the middle row, index 1, holds
// the toolbar as its first child.
GtkWidget* main_toolbar() {
    const std::vector<GtkWidget*> rows = children_of(g_toolbar_box);
    return children_of(rows.at(1)).at(0);
}

std::vector<GtkWidget*> toolbar_buttons() { return children_of(main_toolbar()); }

// Adds the language as a parameter. WithParamInterface is mixed in rather than deriving from
// TestWithParam, because MainWindow already brings in ::testing::Test and a second copy of that
// base would clash.
class MainToolbar : public MainWindow, public ::testing::WithParamInterface<int> {};

TEST_P(MainToolbar, ButtonsIconsAndTooltips) {
    const int language = GetParam();
    build(language);
    GtkWidget* toolbar = main_toolbar();
    ASSERT_TRUE(GTK_IS_TOOLBAR(toolbar));
    EXPECT_EQ(gtk_toolbar_get_style(GTK_TOOLBAR(toolbar)), GTK_TOOLBAR_ICONS);
    const std::vector<GtkWidget*> buttons = toolbar_buttons();
    // Must hold before the loop, which uses the index of a button for expected_toolbar too.
    ASSERT_EQ(buttons.size(), std::size(expected_toolbar));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ExpectedButton& e = expected_toolbar[i];
        SCOPED_TRACE(e.english);
        GtkTooltipsData* tip = gtk_tooltips_data_get(buttons[i]);
        // A widget without a tooltip gives null, and the next lines read through the pointer.
        ASSERT_NE(tip, nullptr);
        EXPECT_STREQ(tip->tip_text, language == 1 ? e.german : e.english);
        EXPECT_STREQ(tip->tip_private, "Private");
        // A picture that did not load comes back as "<not loaded>" and a button without one as "",
        // so either fails here.
        EXPECT_EQ(image_file(find_image(buttons[i])), std::string("../../ico/") + e.icon);
    }
}

// The function names the two cases, so they run as ButtonsIconsAndTooltips/German and
// ButtonsIconsAndTooltips/English instead of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Languages, MainToolbar, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "German" : "English"; });

// Checks the window from the outside in: the rows of the main column, then the toolbar box, then
// the notebook down to the GL area. The helpers menu_bar and main_toolbar rely on this layout, so
// a changed order here has to be followed there.
TEST_F(MainWindow, LayoutAndStatusBars) {
    build(2);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(g_main_window)), "Vyk Orvane V1c");
    EXPECT_NE(gtk_window_get_icon(GTK_WINDOW(g_main_window)), nullptr);
    const std::vector<GtkWidget*> column = children_of(g_main_vbox);
    // The count is asserted first because the rows are then read by index.
    ASSERT_EQ(column.size(), 6u);
    EXPECT_TRUE(GTK_IS_MENU_BAR(column[0]));
    EXPECT_EQ(column[1], g_toolbar_box);
    EXPECT_EQ(column[2], g_notebook_scroller);
    EXPECT_TRUE(GTK_IS_HSEPARATOR(column[3]));
    EXPECT_EQ(column[4], g_path_status_bar);
    EXPECT_EQ(column[5], g_status_bar);

    const std::vector<GtkWidget*> toolbar_rows = children_of(g_toolbar_box);
    ASSERT_EQ(toolbar_rows.size(), 3u);
    EXPECT_TRUE(GTK_IS_HSEPARATOR(toolbar_rows[0]));
    EXPECT_TRUE(GTK_IS_HSEPARATOR(toolbar_rows[2]));

    ASSERT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), 1);
    EXPECT_EQ(gtk_notebook_get_nth_page(GTK_NOTEBOOK(g_main_notebook), 0), g_work_hbox);
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_main_notebook), g_work_hbox), "3D-view");
    // The page, the tool panel box and the GL widget are nested with a single child each;
    // comparing whole lists also fails on an additional child.
    EXPECT_EQ(children_of(g_work_hbox), std::vector<GtkWidget*>{g_tool_panel_box});
    EXPECT_EQ(children_of(g_tool_panel_box), std::vector<GtkWidget*>{g_main_gl_widget});

    EXPECT_EQ(status_text(g_path_status_bar), "Vyk Orvane V1c: Choose working-directory");
    EXPECT_EQ(status_text(g_status_bar), "");
    // Called directly in place of a signal, with null for both arguments, so the handler has to
    // work without its widget.
    on_not_implemented(nullptr, nullptr);
    EXPECT_EQ(status_text(g_status_bar), "this funktionality does not work at the moment");
}

TEST_F(MainWindow, GermanStatusTexts) {
    build(1);
    EXPECT_EQ(status_text(g_path_status_bar), "Vyk Orvane V1c: Projektmappe waehlen");
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_main_notebook), g_work_hbox), "3D-Darstellung");
    on_not_implemented(nullptr, nullptr);
    EXPECT_EQ(status_text(g_status_bar), "Dieses Funktionalitaet ist nicht implementiert");
}

// The colour in the middle of the GL area as the display shows it. Windows of other
// tests may share the display, so ours is raised first.
guint32 centre_pixel() {
    gdk_window_raise(gtk_widget_get_window(g_main_window));
    // Sends the raise to the server and waits until it is handled, so the pixel is not read while
    // another window may still lie on top.
    gdk_flush();
    GdkWindow* window = gtk_widget_get_window(g_main_gl_widget);
    GtkAllocation a;
    gtk_widget_get_allocation(g_main_gl_widget, &a);
    // Copies a single pixel into a new pixbuf. The source position counts from the corner of the
    // GL widget's own window: an area of 1000 x 600 is read at (500, 300).
    GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, window, gtk_widget_get_colormap(g_main_gl_widget),
                                                   a.width / 2, a.height / 2, 0, 0, 1, 1);
    // Lies above 0xFFFFFF, the largest colour the packing below can give, so a failed read equals
    // no expected colour and a waiting test tries again.
    if (!shot) return 0xFFFFFFFF;

    const guchar* p = gdk_pixbuf_get_pixels(shot);
    // Packs the three bytes as 0xRRGGBB: 255, 0, 0 gives 0xFF0000 and 255, 255, 0 gives 0xFFFF00.
    const guint32 rgb = (p[0] << 16) | (p[1] << 8) | p[2];
    // Only after the bytes are read, because p points into the pixbuf's own memory.
    g_object_unref(shot);
    return rgb;
}

TEST_F(MainWindow, GlAreaFollowsResizesAndRedrawsInTheBackgroundColour) {
    build(2);
    g_background_color[0] = 1.0f;
    g_background_color[1] = 0.0f;
    g_background_color[2] = 0.0f;
    g_background_color[3] = 1.0f;
    redraw_main_view();
    // Declared outside the lambda, which fills it by reference: after the wait it holds the very
    // size that matched the view.
    GtkAllocation a;
    ASSERT_TRUE(wait_for(
        [&] {
            gtk_widget_get_allocation(g_main_gl_widget, &a);
            // A widget that has not been laid out yet reports a width of 1, so a match at that
            // size does not count.
            return g_view_width == a.width && g_view_height == a.height && a.width > 1;
        },
        "the view to take the size of its widget"));
    // The upper edge follows the shape of the area: with a base of 10, an area of 1000 x 600 gives
    // 10 * 600 / 1000 = 6.
    EXPECT_DOUBLE_EQ(g_ortho_top, g_ortho_top_base * a.height / a.width);
    EXPECT_TRUE(wait_for([] { return centre_pixel() == 0xFF0000; }, "a red centre")) << std::hex << centre_pixel();

    const int old_width = g_view_width;
    // The width must be larger than the one the window starts with, since the wait below looks for
    // a view that has grown.
    gtk_window_resize(GTK_WINDOW(g_main_window), 1400, 900);
    ASSERT_TRUE(wait_for([&] { return g_view_width > old_width; }, "a wider view"));
    // Read again, as the allocation taken before the resize is out of date.
    gtk_widget_get_allocation(g_main_gl_widget, &a);
    EXPECT_EQ(g_view_width, a.width);
    EXPECT_EQ(g_view_height, a.height);
    // The cast keeps the division from being done in integers: 700 / 1400 would give 0 instead of
    // 0.5.
    EXPECT_DOUBLE_EQ(g_view_aspect, static_cast<double>(a.height) / a.width);

    // Red is still at 1 from above, so raising green alone turns the background from 0xFF0000 to
    // 0xFFFF00.
    g_background_color[1] = 1.0f;  // yellow
    redraw_main_view();
    EXPECT_TRUE(wait_for([] { return centre_pixel() == 0xFFFF00; }, "a yellow centre")) << std::hex << centre_pixel();
}

TEST_F(MainWindow, ADepthBufferTheDisplayCannotGiveBuildsNoWindowAroundAGreyPage) {
    // Does the steps of build by hand, because build asserts that the window could be made and
    // here it must not be.
    lay_out_installation(root.path(), VYK_ICON_DIR);
    reset_window_state(language_english);
    // The attribute list is global and would spoil the windows of later tests if the old value
    // were not put back.
    const int kept = g_gl_attributes[gl_depth_size_index];
    // No visual of the virtual display offers more than 32 depth bits.
    g_gl_attributes[gl_depth_size_index] = 64;
    // EXPECT and not ASSERT: the test has to go on to the last line, which restores the attribute,
    // even when a check fails.
    EXPECT_FALSE(build_main_window());
    EXPECT_EQ(g_main_gl_widget, nullptr);
    g_gl_attributes[gl_depth_size_index] = kept;
}

// Clicks the same button three times and expects the eye at z = 20, -20 and 20 again; the third
// click shows that the sides alternate rather than switch once.
TEST_F(MainWindow, DefaultViewButtonsAlternateSides) {
    build(2);
    // The side is remembered in a global, so it is set to a known start; from 0 the first click
    // leads to +20.
    g_view_xy_side = 0;
    // An arbitrary zoom that differs from 1; the last check shows that the clicks leave it alone.
    g_zoom_scale = 2.5;
    GtkWidget* xy = toolbar_buttons().at(11);
    const double expected_z[] = {20, -20, 20};
    for (double z : expected_z) {
        // Set back in each round, so that each click has to ask for a new extent itself and cannot
        // pass on the request of the one before.
        g_extent_state = extent_computed;
        gtk_button_clicked(GTK_BUTTON(xy));
        EXPECT_EQ(g_camera.eye[2], z);
        EXPECT_EQ(g_extent_state, extent_to_compute);
    }
    EXPECT_EQ(g_zoom_scale, 2.5);
}

// Each of these ends the main loop; the window goes with it.
struct LoopEnd {
    // Becomes part of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, because it travels through the single gpointer argument of
    // g_idle_add.
    void (*act)();
};

// Takes the last item of the first menu, which expected_menus lists as "Exit"; an item added after
// it would be activated instead.
void activate_file_exit() {
    GtkWidget* file_menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(children_of(menu_bar()).at(0)));
    gtk_menu_item_activate(GTK_MENU_ITEM(children_of(file_menu).back()));
}

void click_quit_button() { gtk_button_clicked(GTK_BUTTON(toolbar_buttons().back())); }

// Plays the close button of a window manager: the event goes through GTK's normal dispatch and
// reaches the window's delete handling.
void send_delete_event() {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free drops a reference to the event's window. The event therefore needs one of its
    // own, or the window would lose a reference that GTK still counts on.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(g_main_window)));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// GoogleTest finds this through the namespace of LoopEnd and prints the name for a parameter,
// where it would otherwise show the raw bytes of the struct.
void PrintTo(const LoopEnd& e, std::ostream* os) { *os << e.name; }

class MainLoopEnd : public MainWindow, public ::testing::WithParamInterface<LoopEnd> {};

TEST_P(MainLoopEnd, EndsTheMainLoop) {
    build(2);
    // Static, because a lambda passed as a C callback cannot capture, yet it can reach a static
    // variable.
    static bool timed_out;
    // The static variable is shared by the runs for all parameters, so each run clears it.
    timed_out = false;
    // Only a loop that never ends meets the guard, not a busy machine.
    const guint guard = g_timeout_add(
        60000,
        [](gpointer) -> gboolean {
            timed_out = true;
            gtk_main_quit();
            // FALSE removes the timer, which is why the g_source_remove below is left out after a
            // timeout.
            return FALSE;
        },
        nullptr);
    // The action waits as an idle callback until gtk_main runs; called before that, it would find
    // no main loop to end.
    g_idle_add(
        [](gpointer act) -> gboolean {
            reinterpret_cast<void (*)()>(act)();
            // FALSE makes the action run once and not again on the next idle turn.
            return FALSE;
        },
        reinterpret_cast<gpointer>(GetParam().act));
    // Returns only when the action, or after 60 seconds the guard, quits the loop.
    gtk_main();
    EXPECT_FALSE(timed_out);
    // A timer left behind would fire during a later test and call gtk_main_quit there.
    if (!timed_out) g_source_remove(guard);
    // TearDown relies on this null to know that there is no window left to destroy.
    EXPECT_EQ(g_main_window, nullptr) << "the window is destroyed as its main loop ends";
    EXPECT_EQ(g_main_gl_widget, nullptr);
}

// Three ways for a user to leave the program: the menu item, the toolbar button and the window's
// frame. Each runs as a test of its own with a newly built window.
INSTANTIATE_TEST_SUITE_P(Commands, MainLoopEnd,
                         ::testing::Values(LoopEnd{"FileExit", activate_file_exit},
                                           LoopEnd{"QuitButton", click_quit_button},
                                           LoopEnd{"DeleteEvent", send_delete_event}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
