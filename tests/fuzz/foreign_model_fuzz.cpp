// vykGeoCon's foreign models: a NASTRAN or COSMOS file read as the converter reads it,
// turned into the program's files for one kind of elements and written into the
// scratch folder. The first byte chooses the format (its lowest bit) and the kind.
#include "fuzz_input.h"
#include "vykg/model_conversion.h"
#include "vykg/nastran_reader.h"
#include "vykg/cosmos_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool nastran = (data[0] & 1) == 0;
    const vykg::Kind kinds[] = {vykg::Kind::tetra, vykg::Kind::plane_stress, vykg::Kind::plate, vykg::Kind::torus,
                                vykg::Kind::shell};
    const vykg::Kind kind = kinds[(data[0] >> 1) % 5];
    const std::string path = vykfuzz::write_input(data + 1, size - 1, nastran ? "model.nas" : "model.cos");
    vykg::ForeignModel model;
    const bool read = nastran ? vykg::read_nastran_file(path, model) : vykg::read_cosmos_file(path, model);
    if (!read) return 0;
    const vykg::Conversion conversion = vykg::convert_model(model, kind, nastran ? "NASTRAN" : "COSMOS");
    if (conversion.ok) (void)vykg::write_conversion(vykfuzz::scratch_folder(), conversion);
    return 0;
}
