// The plain records that the model arrays hold. They are zero-filled at start and
// zeroed in place when a project closes, so they hold no owning members.
#pragma once

#include <cstdint>

// Conditions of one node: per degree of freedom 1 to 6 the kind (0 none, 1 force,
// 2 prescribed displacement) and the value, and a pressure.
struct NodeConditionRecord {
    std::int32_t kind[7];  // entries 1 to 6
    std::int32_t pressure_flag;
    double value[7];  // entries 1 to 6
    double pressure;
};

// Thermal conditions of one node.
struct NodeThermalRecord {
    std::int32_t kind;
    double value;
};

// Face loads of one element: up to eight faces, each with up to eight nodes.
struct ElementFaceLoadRecord {
    std::int32_t loaded[8];
    std::int32_t face_nodes[8][8];
    double pressure[8];
};

// One row of the material database.
struct MaterialRecord {
    std::int32_t number;
    char name[256];  // in the current language
    char short_name[64];
    char designation[256];
    char notice[256];
};

// One line of the project's "vykmat.txt", with the material's name from the database.
struct MaterialAssignmentRow {
    std::int32_t first_element;
    std::int32_t last_element;
    std::int32_t integration_order;
    std::int32_t part;
    std::int32_t material_law;
    char material_file[256];
    char material_name[256];
};

// One row of the element-parameter table: an element range and its section values.
struct ElementParameterRow {
    std::int32_t from;
    std::int32_t to;
    double QPARA, Iyy, ymax, Izz, zmax, It, Wt;
};

// One rule of the mapped mesher: an element range, the target type, and per
// direction x, y, z a division count and kind ('E', 'L' or 'l').
struct MeshRule {
    std::int32_t from;
    std::int32_t till;
    std::int32_t target_type;
    std::int32_t divisions[3];
    char division_kind[3];
};

// A record with no reader; allocated and zeroed only.
struct XepmatRecord {
    double value[2];
};

// One vertex or facet record of the STL import.
struct StlRecord {
    std::int32_t number;
    std::int32_t index;
    float xyz[3];
};

// A load-case combination: how many cases, and the text listing them.
struct LoadCombinationRecord {
    std::int32_t case_count;
    char cases[256];
};

struct Text32 {
    char text[32];
};

struct Text256 {
    char text[256];
};
