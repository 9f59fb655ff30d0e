// "vykni.txt", the input of the mapped mesher vykn: the superelement structure file
// byte for byte, then for each element in number order and each mesh rule whose range
// holds it, in the order of the rules, two lines: "element target-type" and the count
// and division kind ("E" equal, "L" ascending, "l" descending) of x, y and z.
#pragma once

#include "formats/format_error.h"
#include "formats/structure_file.h"

#include <cstdint>
#include <string>
#include <vector>

// A mesh rule as the panel collects it: texts, as the user entered them.
struct MeshRuleText {
    std::string from, till, target_type;
    std::string count[3];
    std::string division[3];
};

// The rule lines for elements 1 to `element_count`.
std::string mapped_mesher_rule_lines(const std::vector<MeshRuleText>& rules, long element_count);

// The whole input: the structure text, a line break when its last line has none (so
// the first rule line never continues it), then the rule lines.
std::string mapped_mesher_input_text(const std::string& structure_text, const std::vector<MeshRuleText>& rules,
                                     long element_count);

// Writes the input whole through a temporary file: false when it cannot be written.
bool write_mapped_mesher_input(const std::string& path, const std::string& structure_text,
                               const std::vector<MeshRuleText>& rules, long element_count);

// Why a rule cannot go on its element, as vykn says it and the window before starting
// vykn: "element 3 of type 1 cannot be meshed into elements of type 19".
std::string unfit_rule_text(long element, int super_type, int target, bool german);

// One rule pair of the file, as vykn reads it.
struct MeshRuleLine {
    std::int32_t element = 0;
    std::int32_t target_type = 0;
    std::int32_t count[3] = {0, 0, 0};
    char division[3] = {'E', 'E', 'E'};
};

struct MappedMesherInput {
    StructureFile structure;
    std::vector<MeshRuleLine> rules;  // in file order
};

// Reads the structure (as many lines as its header counts) and the rule pairs behind
// it. A pair with a count below 1, a division other than E, L and l, or an element
// out of range is an error that names its line.
ReadResult<MappedMesherInput> read_mapped_mesher_input(const std::string& path);
ReadResult<MappedMesherInput> parse_mapped_mesher_input(const std::string& text, const std::string& name);
