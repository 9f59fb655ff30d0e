// The results of a static temperature analysis as the temperature page shows them:
// node temperatures (kelvin in the file, shown in Celsius or Kelvin), thermal strains
// and resultant thermal forces in x, y and z, each classified into the eleven colour
// bands, and the thermal conditions with a legend of their distinct values.
#pragma once

#include "formats/thermal_conditions_file.h"
#include "formats/thermal_results.h"

#include <cstdint>
#include <string>
#include <vector>

// What the page shows.
constexpr int thermal_kind_none = 10000;
constexpr int thermal_kind_temperature = 10001;
constexpr int thermal_kind_strain = 10002;
constexpr int thermal_kind_force_x = 10003;
constexpr int thermal_kind_force_y = 10004;
constexpr int thermal_kind_force_z = 10005;

constexpr int unit_celsius = 0;
constexpr int unit_kelvin = 1;
constexpr double kelvin_offset = 273.15;

extern std::int32_t g_thermal_result_kind;
// The unit the page's choice asks for; a variable of its own, so no other panel's
// choice changes it.
extern std::int32_t g_temperature_unit;
// 1 while g_node_temperature holds Celsius values, 0 while it holds the file's kelvin.
extern std::int32_t g_temperatures_in_celsius;

// The three readers of the page, each 0, or 1 (nothing filled) when its file of the
// project folder cannot be read:
// file_name::temperatures into g_node_temperature (kelvin; g_temperatures_in_celsius becomes 0),
// file_name::thermal_strains into g_node_thermal_value (strains),
// file_name::thermal_forces into g_node_thermal_vector_x/y/z (resultant forces).
// Strain and force lines of nodes outside the model are skipped, each with a line in
// the program log.
int read_node_temperatures(const std::string& project_dir);
int read_thermal_strains(const std::string& project_dir);
int read_thermal_forces(const std::string& project_dir);
// The three in this order; the first that reports 1 ends the read with 1.
int read_thermal_results(const std::string& project_dir);

// Brings g_node_temperature into g_temperature_unit. Returns 0.
int convert_temperature_unit();

// The bands of the node values of `kind` (10001 to 10005) in g_node_band and
// g_band_limits by the band rule of the result bands, without a user range: the
// bands of nodes 1 to the node count are cleared, eleven equal steps from the
// smallest to the largest value, a value on an inner limit in the upper band, the
// largest in band 11, a value that is no number in no band (0). Band colour 0 stays
// as it is. 1 for any other kind (nothing classified), else 0.
int classify_thermal_bands(int kind);
// The five members of the family, one per kind.
int classify_temperature_bands();      // 10001
int classify_thermal_strain_bands();   // 10002
int classify_thermal_force_x_bands();  // 10003
int classify_thermal_force_y_bands();  // 10004
int classify_thermal_force_z_bands();  // 10005

// The legend title of a kind ("" for the forces in y and z).
std::string thermal_legend_title(int kind, int unit);

// The colours of the condition values: equal values (within a relative 1e-9) share
// a colour and a legend line. The first value gets band colour 1, each new one the
// next of 11, 9, 7, 5, 3, 1, 10, 8, 6, 4, 2, 10, ...; the legend holds at most 11
// lines, later new values get a colour but no line.
struct ThermalLegendLine {
    double value = 0.0;
    int colour = 0;
};
struct ThermalConditionColours {
    std::vector<int> colours;               // one per value
    std::vector<ThermalLegendLine> legend;  // at most 11
};
constexpr std::size_t thermal_legend_capacity = 11;
ThermalConditionColours assign_condition_colours(const std::vector<double>& values);

// What a read of the thermal conditions found.
enum class ThermalConditionsRead {
    read,     // the file's conditions
    missing,  // no file: none saved yet, no conditions and no word said
    damaged,  // a file that cannot be read: no conditions, and a box says why
};

// The conditions of the thermal condition file at `path` whose node lies in the model
// (others are skipped with a log line). A file that is there but cannot be read is
// named with its line and what is wrong in an error box and the program log: shown
// without a word, an empty legend would pass for a project without conditions.
ThermalConditionsRead read_model_thermal_conditions(const std::string& path,
                                                    std::vector<ThermalConditionLine>& conditions);
