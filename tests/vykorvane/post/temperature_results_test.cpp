// The temperature results of the model: the unit conversion, the bands of each kind,
// the colours and legend of the thermal conditions, nodes outside the model, and a
// thermal condition file that cannot be read.
#include "result_test_support.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/temperature_results.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string node_lines(long count, const std::string& rest) {
    std::string text;
    for (long i = 1; i <= count; ++i) text += std::to_string(i) + " " + rest + "\n";
    return text;
}

}  // namespace

class TemperatureResults : public LoadedModel {
protected:
    void write_results() {
        std::string temperatures = "h\nh\nh\nh\nh\n1 300\n";
        for (long i = 2; i <= g_node_count; ++i)
            temperatures += std::to_string(i) + " " + std::to_string(280 + i) + "\n";
        write_text_file(folder.file("vykto0.txt"), temperatures);
        // Node 99 lies outside the 12-node model.
        write_text_file(folder.file("vykto1.txt"), "2 1\n3 0 1.5e-4\n99 0 1\n");
        write_text_file(folder.file("vykto2.txt"), "0 0\n" + node_lines(g_node_count - 1, "0 1 2 3") + "500 0 9 9 9\n");
    }
};

TEST_F(TemperatureResults, ShowCelsiusFirstAndKelvinBack) {
    write_results();
    ASSERT_EQ(read_thermal_results(folder.path()), 0);
    EXPECT_EQ(g_node_temperature[1], 300);
    EXPECT_EQ(g_node_thermal_value[3], 1.5e-4);
    EXPECT_EQ(g_node_thermal_vector_z[11], 3);
    EXPECT_EQ(g_node_thermal_vector_x[12], 0);  // its line named node 500

    g_temperature_unit = unit_celsius;
    convert_temperature_unit();
    EXPECT_NEAR(g_node_temperature[1], 26.85, 1e-12);
    convert_temperature_unit();  // already Celsius: unchanged
    EXPECT_NEAR(g_node_temperature[1], 26.85, 1e-12);
    g_temperature_unit = unit_kelvin;
    convert_temperature_unit();
    EXPECT_NEAR(g_node_temperature[1], 300, 1e-12);
    EXPECT_EQ(g_temperatures_in_celsius, flag_off);

    // A missing file: 1, nothing read.
    std::remove(folder.file("vykto2.txt").c_str());
    EXPECT_EQ(read_thermal_results(folder.path()), 1);
}

TEST_F(TemperatureResults, NodesOutsideTheModelAreSkippedWithALogLine) {
    write_results();
    g_log_file = std::fopen(folder.file("vyko.log").c_str(), "w");
    g_language = language_english;
    ASSERT_EQ(read_thermal_results(folder.path()), 0);
    write_text_file(folder.file("vykti1.txt"), "2\n0 12 5 zero\n4 12 7 four\n");
    std::vector<ThermalConditionLine> conditions;
    ASSERT_EQ(read_model_thermal_conditions(folder.file("vykti1.txt"), conditions), ThermalConditionsRead::read);
    close_program_log();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].node, 4);
    const std::string log = read_text_file(folder.file("vyko.log"));
    EXPECT_NE(log.find("Node 99 of vykto1.txt is not in the model and is skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("Node 500 of vykto2.txt is not in the model and is skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("Node 0 of vykti1.txt is not in the model and is skipped"), std::string::npos) << log;
    EXPECT_EQ(read_model_thermal_conditions(folder.file("missing.txt"), conditions), ThermalConditionsRead::missing);
    g_language = language_german;
}

// No file: no conditions saved yet, nothing said. A file that cannot be read leaves no
// conditions and is named with its line in a box and in the log, in the window's language.
TEST_F(TemperatureResults, AThermalConditionFileThatCannotBeReadIsNamedWithItsLine) {
    static std::vector<std::string> boxes;
    UserInterface ui = console_user_interface();
    ui.show_message_box = [](MessageBoxKind, const char*, const char* text) { boxes.emplace_back(text); };
    install_user_interface(ui);
    struct Row {
        const char* name;
        int language;
        const char* file;  // nullptr: no file
        ThermalConditionsRead read;
        std::size_t conditions;
        const char* said;  // the box's first line and the error's place, "" for no box
    };
    const Row rows[] = {
        {"no file", language_english, nullptr, ThermalConditionsRead::missing, 0, ""},
        {"the panel's lines", language_english, "2\n3 12 20 Rand\n5 12 20.5\n", ThermalConditionsRead::read, 2, ""},
        {"a line of five fields, English", language_english, "2\n3 12 20 Rand\n5 1 0 20 Rand\n",
         ThermalConditionsRead::damaged, 0, "The thermal conditions are not shown, their file cannot be read:\n@:3: "},
        {"cut short, German", language_german, "3\n3 12 20 Rand\n", ThermalConditionsRead::damaged, 0,
         "Die Temperatur-Randbedingungen werden nicht dargestellt, ihre Datei ist nicht lesbar:\n@:2: "},
    };
    for (const Row& r : rows) {
        boxes.clear();
        g_language = r.language;
        const std::string path = folder.file("vykti1.txt");
        std::remove(path.c_str());
        if (r.file) write_text_file(path, r.file);
        g_log_file = std::fopen(folder.file("vyko.log").c_str(), "w");
        std::vector<ThermalConditionLine> conditions{{7, 1.0, "old"}};
        EXPECT_EQ(read_model_thermal_conditions(path, conditions), r.read) << r.name;
        close_program_log();
        EXPECT_EQ(conditions.size(), r.conditions) << r.name;
        std::string said = r.said;
        if (const std::size_t at = said.find('@'); at != std::string::npos) said.replace(at, 1, path);
        if (said.empty()) {
            EXPECT_TRUE(boxes.empty()) << r.name;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << r.name;
        EXPECT_EQ(boxes[0].rfind(said, 0), 0u) << r.name << ": " << boxes[0];
        const std::string place = said.substr(said.find('\n') + 1);
        EXPECT_NE(read_text_file(folder.file("vyko.log")).find(place), std::string::npos) << r.name;
    }
    g_language = language_german;
}

TEST_F(TemperatureResults, BandsOfEachKindSpanTheirValues) {
    for (long i = 1; i <= g_node_count; ++i) {
        g_node_temperature[i] = 10.0 * i;
        g_node_thermal_vector_y[i] = -1.0 * i;
    }
    g_band_color_red[0] = 0.5f;
    const std::uint64_t bands = band_generation();
    ASSERT_EQ(classify_thermal_bands(thermal_kind_temperature), 0);
    // The main view's bands were overwritten: it must sort its own again.
    EXPECT_GT(band_generation(), bands);
    EXPECT_EQ(g_band_limits[1], 10);
    EXPECT_EQ(g_band_limits[12], 120);
    EXPECT_EQ(g_node_band[1], 1);
    EXPECT_EQ(g_node_band[12], 11);
    EXPECT_EQ(g_band_color_red[0], 0.5f);
    ASSERT_EQ(classify_thermal_bands(thermal_kind_force_y), 0);
    EXPECT_EQ(g_node_band[1], 11);
    EXPECT_EQ(g_node_band[12], 1);
    EXPECT_EQ(classify_thermal_bands(thermal_kind_none), 1);
    g_language = language_english;
    EXPECT_EQ(thermal_legend_title(thermal_kind_temperature, unit_celsius), "temperature [C]");
    EXPECT_EQ(thermal_legend_title(thermal_kind_temperature, unit_kelvin), "temperature [K]");
    EXPECT_EQ(thermal_legend_title(thermal_kind_strain, unit_celsius), "thermal strain");
    g_language = language_german;
}

TEST(ThermalConditionColours, DistinctValuesTakeTheColoursInTurn) {
    struct Row {
        const char* name;
        std::vector<double> values;
        std::vector<int> colours;
        std::size_t legend_lines;
    };
    const Row rows[] = {
        {"-20 and 20 apart", {-20, 20}, {1, 11}, 2},
        {"equal values share", {20, 20, 20.0000000000001}, {1, 1, 1}, 1},
        {"20 and 20.01 apart", {20, 20.01}, {1, 11}, 2},
        {"zeros share", {0, 0, 5}, {1, 1, 11}, 2},
        {"the sequence",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2},
         {1, 11, 9, 7, 5, 3, 1, 10, 8, 6, 4, 2, 10, 11},
         11},
        {"nothing", {}, {}, 0},
    };
    for (const Row& r : rows) {
        const ThermalConditionColours c = assign_condition_colours(r.values);
        EXPECT_EQ(c.colours, r.colours) << r.name;
        EXPECT_EQ(c.legend.size(), r.legend_lines) << r.name;
    }
    const ThermalConditionColours two = assign_condition_colours({-20, 20});
    EXPECT_EQ(two.legend[0].value, -20);
    EXPECT_EQ(two.legend[1].value, 20);
    EXPECT_EQ(two.legend[1].colour, 11);
}

// The five members of the family follow the band rule of the result bands: a value on
// an inner limit in the upper band, the largest in band 11, a value that is no number
// in no band; each reads the values of its own kind.
TEST_F(TemperatureResults, EachClassifierFollowsTheBandRule) {
    struct Member {
        int (*classify)();
        double* values;
    };
    const Member members[] = {{classify_temperature_bands, g_node_temperature},
                              {classify_thermal_strain_bands, g_node_thermal_value},
                              {classify_thermal_force_x_bands, g_node_thermal_vector_x},
                              {classify_thermal_force_y_bands, g_node_thermal_vector_y},
                              {classify_thermal_force_z_bands, g_node_thermal_vector_z}};
    for (const Member& m : members) {
        for (const Member& other : members)
            for (long i = 1; i <= g_node_count; ++i) other.values[i] = -5.0;
        // 0 to 11 over nodes 1 to 12: step 1.
        for (long i = 1; i <= g_node_count; ++i) m.values[i] = static_cast<double>(i - 1);
        m.values[4] = 5.5;
        m.values[7] = std::nan("");
        for (long i = 1; i <= g_node_count; ++i) g_node_band[i] = 9;
        ASSERT_EQ(m.classify(), 0);
        EXPECT_EQ(g_band_limits[1], 0);
        EXPECT_EQ(g_band_limits[2], 1);
        EXPECT_EQ(g_band_limits[12], 11);
        EXPECT_EQ(g_node_band[1], 1);    // 0
        EXPECT_EQ(g_node_band[2], 2);    // 1: on the limit of bands 1 and 2
        EXPECT_EQ(g_node_band[4], 6);    // 5.5
        EXPECT_EQ(g_node_band[7], 0);    // no number: in no band
        EXPECT_EQ(g_node_band[11], 11);  // 10
        EXPECT_EQ(g_node_band[12], 11);  // 11, the largest
    }
}

// Each reader fills only its own arrays; a missing file gives 1 and ends the read of
// the three.
TEST_F(TemperatureResults, EachReaderFillsItsOwnArrays) {
    write_results();
    for (long i = 1; i <= g_node_count; ++i)
        g_node_temperature[i] = g_node_thermal_value[i] = g_node_thermal_vector_x[i] = 0;
    ASSERT_EQ(read_node_temperatures(folder.path()), 0);
    EXPECT_EQ(g_node_temperature[1], 300);
    EXPECT_EQ(g_node_thermal_value[3], 0);
    EXPECT_EQ(g_temperatures_in_celsius, flag_off);
    ASSERT_EQ(read_thermal_strains(folder.path()), 0);
    EXPECT_EQ(g_node_thermal_value[3], 1.5e-4);
    EXPECT_EQ(g_node_thermal_vector_x[2], 0);
    ASSERT_EQ(read_thermal_forces(folder.path()), 0);
    EXPECT_EQ(g_node_thermal_vector_x[2], 1);

    // Without the strain file the forces are not read.
    std::remove(folder.file("vykto1.txt").c_str());
    for (long i = 1; i <= g_node_count; ++i) g_node_thermal_vector_x[i] = 0;
    EXPECT_EQ(read_thermal_strains(folder.path()), 1);
    EXPECT_EQ(read_thermal_results(folder.path()), 1);
    EXPECT_EQ(g_node_thermal_vector_x[2], 0);
    std::remove(folder.file("vykto0.txt").c_str());
    EXPECT_EQ(read_node_temperatures(folder.path()), 1);
}
