// Free vibration as a user reaches it in a fresh installation whose environment file
// vykenviro writes: File > New offers the free-vibration type, a solid cantilever is
// imported from an ABAQUS deck by the real vykainp, steel of the material database is
// assigned, the clamp is applied in the condition panel, and RUN on the solver page,
// as it opens, starts the real add-on vykei with CalculiX. The frequencies are checked
// against beam theory, the first mode shape against the view, the processor count
// against the options. A beam cantilever and the portal frame of the linear road test,
// made in the rod and beam creation, take the same road. A project without a type opened after a linear one asks for its type
// through the same menus. A cantilever meshed by the real TetGen add-on and solved is
// meshed again finer: nothing of its old frequencies is offered until the next run.
#include "dialog_test_support.h"
#include "road_test_support.h"
#include "gl_test_window.h"
#include "stl_shapes.h"
#include "formats/vibration_results.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/mesh/free_mesher_run.h"
#include "vykorvane/mesh/gui/free_mesher_panel.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/structure/gui/element_parameter_page.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The cantilever: L = 1000 along x, b = 100 along y, h = 50 along z, steel of the
// database (E = 210000, rho = 7.85e-9), twenty 20-node hexahedra along its length.
constexpr double length = 1000, width = 100, height = 50, young = 210000, density = 7.85e-9;
constexpr int elements_along = 20;

// Euler-Bernoulli's first bending frequency of a cantilever `span` long whose section
// is `depth` deep in the direction it bends: (1.8751^2 / (2 pi)) sqrt(E I / (rho A
// L^4)), with I / A = depth^2 / 12.
double first_bending_frequency(double depth, double span = length) {
    const double beta = 1.8751040687;
    return beta * beta / (2 * M_PI) * std::sqrt(young * depth * depth / 12 / density) / (span * span);
}

// The ABAQUS deck of the cantilever: C3D20 elements on the grid of element corners
// and edge middles, node numbers in the order they are first needed; the nodes of
// the end x = 0 go into `clamped`.
std::string cantilever_deck(std::vector<int>& clamped) {
    std::map<std::tuple<int, int, int>, int> numbers;  // grid point in half elements
    std::ostringstream nodes, elements;
    auto node = [&](int i, int j, int k) {
        const auto key = std::make_tuple(i, j, k);
        auto found = numbers.find(key);
        if (found != numbers.end()) return found->second;
        const int number = static_cast<int>(numbers.size()) + 1;
        numbers[key] = number;
        nodes << number << ", " << length * i / (2 * elements_along) << ", " << width * j / 2 << ", " << height * k / 2
              << "\n";
        if (i == 0) clamped.push_back(number);
        return number;
    };
    for (int e = 0; e < elements_along; ++e) {
        const int x0 = 2 * e, x1 = 2 * e + 2, xm = 2 * e + 1;
        // Corners of the face z = 0 counter-clockwise, those of z = h, then the
        // middles of the edges of both faces and of the four edges between them.
        const int points[20][3] = {
            {x0, 0, 0}, {x1, 0, 0}, {x1, 2, 0}, {x0, 2, 0}, {x0, 0, 2}, {x1, 0, 2}, {x1, 2, 2},
            {x0, 2, 2}, {xm, 0, 0}, {x1, 1, 0}, {xm, 2, 0}, {x0, 1, 0}, {xm, 0, 2}, {x1, 1, 2},
            {xm, 2, 2}, {x0, 1, 2}, {x0, 0, 1}, {x1, 0, 1}, {x1, 2, 1}, {x0, 2, 1},
        };
        elements << e + 1;
        for (int p = 0; p < 20; ++p) {
            // Sixteen numbers a line at most: the line goes on after a trailing comma.
            elements << (p == 15 ? ",\n" : ", ") << node(points[p][0], points[p][1], points[p][2]);
        }
        elements << "\n";
    }
    // The deck's material has no density: the steel of the database brings it.
    return "*HEADING\nCantilever\n*NODE\n" + nodes.str() + "*ELEMENT, TYPE=C3D20, ELSET=BEAM\n" + elements.str() +
        "*SOLID SECTION, ELSET=BEAM, MATERIAL=STEEL\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n";
}

// The entry in the same table row as the label `label`.
GtkWidget* entry_beside(GtkWidget* root, const std::string& label) {
    for (GtkWidget* table : widgets_of(root, GTK_TYPE_TABLE)) {
        const std::vector<GtkWidget*> cells = reading_order(table);
        for (std::size_t i = 0; i + 1 < cells.size(); ++i)
            if (GTK_IS_LABEL(cells[i]) && gtk_label_get_text(GTK_LABEL(cells[i])) == label &&
                GTK_IS_ENTRY(cells[i + 1]))
                return cells[i + 1];
    }
    ADD_FAILURE() << "no entry beside " << label;
    return nullptr;
}

// Every text the status bar showed since the window was built is one of a run that
// goes well: a check's complaint shown while the run goes on and then succeeds is a
// false alarm a user cannot tell from a real one.
void expect_no_complaint_shown() {
    for (const std::string& text : g_shell.status)
        for (const char* word : {"missing", "Error", "wrong", "failed", "annot", "problem"})
            EXPECT_EQ(text.find(word), std::string::npos) << "the status bar said \"" << text << "\"";
}

class VibrationRoad : public ::testing::Test {
protected:
    // Room for the 10-node tetrahedra of the remeshed cantilever (about 7,000 of them).
    static void SetUpTestSuite() { start_dialog_tests(100000); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        fs::create_directories(install.root() + "/addons/vykei");
        fs::copy_file(VYKEI_PROGRAM, install.root() + "/addons/vykei/vykei");
        ASSERT_NO_FATAL_FAILURE(install.install_fresh(VYKENVIRO_PROGRAM));
        ASSERT_NE(read_text_file("vykenviro.dyn").find("ADDONS   vykei   ../../addons/vykei/"), std::string::npos);
        ASSERT_EQ(read_display_settings_file(), 0);
        // The program folder is the working directory of the outside programs, as installed.
        set_solver_page_run_setup({install.program(), VYKR_PROGRAM, VYKH_PROGRAM, ""});
        set_free_mesher_setup({install.program(), VYK_TETGEN_ADAPTER, ""});
        ExchangeSetup exchange;
        exchange.working_folder = install.program();
        exchange.vykainp = VYKAINP_PROGRAM;
        set_exchange_setup(exchange);
        g_simulation_type = simulation_linear_strength;
        ASSERT_TRUE(build_main_window());
        process_events();
    }

    void TearDown() override {
        g_display_mode = display_shaded;
        g_structure_view_mode = view_undeformed;
        g_selected_loadcase = no_loadcase_chosen;
        close_road_window();
        set_free_mesher_setup({});
        g_side_panel_kind = side_panel_none;
        g_language = language_english;
    }

    // File > New on the empty folder `project`, the free-vibration type chosen in its
    // dialog.
    static void new_vibration_project(const std::string& project) {
        {
            ScriptedAnswers answers({[&](GtkDialog* dialog) {
                const std::vector<GtkWidget*> lists = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT);
                EXPECT_FALSE(lists.empty());
                if (lists.empty()) return static_cast<gint>(GTK_RESPONSE_CANCEL);
                choose_entry_text(lists.back(), "Free vibration analysis");
                return choose_folder(project)(dialog);
            }});
            activate(menu_item("New"));
            ASSERT_EQ(answers.unexpected(), 0);
        }
        ASSERT_EQ(g_project_dir, project);
        ASSERT_EQ(g_simulation_type, simulation_free_vibration);
    }

    // The main view drawn by its own pass and read back.
    Pixels render() {
        process_events();
        EXPECT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        const int w = g_main_gl_widget->allocation.width, h = g_main_gl_widget->allocation.height;
        EXPECT_TRUE(render_main_view(w, h));
        glFinish();
        return read_back_buffer(w, h);
    }

    InstallationFolder install;
};

TEST_F(VibrationRoad, ANewSolidCantileverRunsFromThePageAsItOpensAndMatchesBeamTheory) {
    // Two processors in the options: the count vykei must hand to CalculiX.
    {
        ScriptedAnswers answers({[](GtkDialog* dialog) {
                                     GtkWidget* cpus = entry_beside(GTK_WIDGET(dialog), "Number of CPUs: ");
                                     if (cpus) gtk_entry_set_text(GTK_ENTRY(cpus), "2");
                                     return static_cast<gint>(GTK_RESPONSE_OK);
                                 },
                                 respond(GTK_RESPONSE_OK)});
        activate(menu_item("Options", "Help"));
        ASSERT_EQ(answers.unexpected(), 0);
    }

    // File > New on an empty folder, with free vibration chosen in the dialog's list.
    const std::string project = install.make_folder("vibrating cantilever");
    std::vector<std::string> offered;
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            const std::vector<GtkWidget*> lists = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT);
            EXPECT_FALSE(lists.empty());
            if (lists.empty()) return static_cast<gint>(GTK_RESPONSE_CANCEL);
            offered = list_entries(lists.back());
            gtk_combo_box_set_active(GTK_COMBO_BOX(lists.back()), 1);
            return choose_folder(project)(dialog);
        }});
        activate(menu_item("New"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Linear strength determination", "Free vibration analysis"}));
    ASSERT_EQ(g_project_dir, project);
    ASSERT_EQ(g_simulation_type, simulation_free_vibration);
    EXPECT_NE(read_text_file(project + "/vykmanage.txt").find("   SIMCASE         3\n"), std::string::npos);

    // The solid cantilever from an ABAQUS deck.
    std::vector<int> clamped;
    const std::string deck = install.root() + "/cantilever.inp";
    write_text_file(deck, cantilever_deck(clamped));
    ASSERT_EQ(clamped.size(), 8u);
    {
        ScriptedAnswers answers({choose_file(deck), respond(GTK_RESPONSE_OK)});
        activate(menu_item("ABAQUS-files (*.INP)", "Import"));
    }
    ASSERT_EQ(g_structure_loaded, flag_on) << last_status() << read_text_file(install.program() + "/vykainp.log")
                                           << read_text_file(project + "/vykainp.log");
    ASSERT_EQ(g_element_count, elements_along);

    // Steel of the database, with its density, for every element.
    activate(menu_item("Select material"));
    const MaterialAssignmentPageWidgets& materials = material_assignment_page_widgets();
    ASSERT_NE(materials.page, nullptr);
    // The deck's own material, without a density, goes first.
    ASSERT_EQ(tree_rows(materials.assignment_list).size(), 1u);
    select_tree_row(materials.assignment_list, 0);
    click(materials.remove);
    ASSERT_EQ(last_status(), "Material deleted.");
    select_tree_row(materials.database_list, "S235JR");
    click(materials.add);
    ASSERT_EQ(last_status(), "Material added!");
    click(materials.save);
    ASSERT_EQ(last_status(), "Material saved");
    click(materials.close);

    // The clamp on the end face x = 0, node by node through the condition panel.
    ASSERT_EQ(show_preprocessor_panel(), 0);
    std::vector<NodeCondition> clamps;
    for (int node : clamped) clamps.push_back({node, "Constraint (all directions)", "0"});
    ASSERT_NO_FATAL_FAILURE(apply_node_conditions(clamps));

    // The solver page as it opens: RUN, OK in the start box.
    click(main_toolbar_button("Solver"));
    ASSERT_EQ(g_side_panel_kind, side_panel_solver);
    ASSERT_NE(find_button(g_side_panel_box, "RUN"), nullptr);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    expect_no_complaint_shown();
    ASSERT_EQ(last_status(), "Solver for free vibration analysis finished")
        << read_text_file(install.program() + "/vykei.log");

    // The options' processor count reached the project and CalculiX.
    std::string icore;
    ASSERT_EQ(get_manage_value("ICORE", icore), 0);
    EXPECT_EQ(icore, "2");
    EXPECT_NE(read_text_file(install.program() + "/vykei.log").find("processors for CalculiX: 2 (ICORE 2)"),
              std::string::npos)
        << read_text_file(install.program() + "/vykei.log");

    // The postprocessor lists the frequencies: the first bends across the thin side,
    // the second across the wide one; both within 1 % of Euler-Bernoulli (the
    // beams are 20 and 10 times as long as deep, so shear and rotary inertia lower
    // them by a few tenths of a percent at most).
    click(main_toolbar_button("Postprocessor"));
    ASSERT_EQ(g_side_panel_kind, side_panel_postprocessor);
    std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    ASSERT_EQ(lists.size(), 3u);
    const std::vector<std::string> shown = tree_rows(lists[0], 1);
    ASSERT_GE(shown.size(), 2u);
    // The numbers stand under a heading that says what they are and in which unit.
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(lists[0]), 0)),
                 "Natural frequency");
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(lists[0]), 1)),
                 "Frequency [Hz]");
    const double f1 = std::stod(shown[0]), f2 = std::stod(shown[1]);
    const double f1_theory = first_bending_frequency(height), f2_theory = first_bending_frequency(width);
    EXPECT_NEAR(f1_theory, 41.78, 0.01);
    EXPECT_NEAR(f1 / f1_theory, 1.0, 0.01) << f1 << " Hz against " << f1_theory;
    EXPECT_NEAR(f2 / f2_theory, 1.0, 0.01) << f2 << " Hz against " << f2_theory;
    std::printf("f1 = %.3f Hz (Euler-Bernoulli %.3f), f2 = %.3f Hz (Euler-Bernoulli %.3f)\n", f1, f1_theory, f2,
                f2_theory);

    // The first mode bends along z: seen from the side, drawn at the default
    // magnification, it stays inside the view and differs from the shape at rest.
    activate(menu_item("X-Z-View"));
    select_tree_row(lists[0], "frequency 1");
    select_tree_row(lists[1], "undeflected");
    const Pixels at_rest = render();
    const int view_width = g_main_gl_widget->allocation.width, view_height = g_main_gl_widget->allocation.height;
    // The horizontal and vertical pixel spans of the nodes as the last pass drew them,
    // each node inside the view.
    auto drawn_spans = [&](double& across, double& up) {
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (int n = 1; n <= g_node_count; ++n) {
            double x = 0, y = 0;
            drawn_node_pixel(n, x, y);
            EXPECT_TRUE(x >= 0 && x < view_width && y >= 0 && y < view_height)
                << "node " << n << " drawn at " << x << ", " << y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        across = right - left;
        up = bottom - top;
    };
    double rest_across = 0, rest_up = 0;
    drawn_spans(rest_across, rest_up);
    select_tree_row(lists[1], "deflected");
    ASSERT_EQ(g_structure_view_mode, view_deformed);
    for (double m : g_magnification) ASSERT_EQ(m, default_magnification);
    const Pixels bent = render();
    int differing = 0;
    for (std::size_t i = 0; i < bent.size(); i += 3)
        differing += bent[i] != at_rest[i] || bent[i + 1] != at_rest[i + 1] || bent[i + 2] != at_rest[i + 2];
    EXPECT_GT(differing, 500) << "the first mode shape is drawn";
    double bent_across = 0, bent_up = 0;
    drawn_spans(bent_across, bent_up);
    // The tip moves a tenth of the length across the beam: the drawn shape grows by
    // about a tenth of the beam's drawn length.
    double largest = 0;
    for (int n = 1; n <= g_node_count; ++n) largest = std::max(largest, g_disp_magnitude[n]);
    EXPECT_NEAR(largest * g_mode_shape_scale * default_magnification, mode_shape_fraction * length, 1e-6 * length);
    std::printf("view %d x %d pixels; beam at rest %.1f x %.1f, first mode %.1f x %.1f\n", view_width, view_height,
                rest_across, rest_up, bent_across, bent_up);
    EXPECT_NEAR((bent_up - rest_up) / rest_across, mode_shape_fraction, 0.2 * mode_shape_fraction)
        << "at rest " << rest_across << " x " << rest_up << " pixels, bent " << bent_across << " x " << bent_up;
}

// A cantilever of one plane beam in the x-y plane, made in Create Rods/Beams of a new
// free-vibration project, with a rectangle from the cross-section calculator: the
// plane beam bends in its plane with Izz = B H^3 / 12, so the height H is the depth
// that counts and a section turned the other way would be off by the factor H / B.
// Its first two frequencies are Euler-Bernoulli's first two bending modes.
TEST_F(VibrationRoad, ABeamCantileverMadeInTheProgramVibratesAsEulerBernoulliSays) {
    constexpr double beam_length = 1000, section_width = 20, section_height = 40;
    const std::string project = install.make_folder("vibrating beam");
    ASSERT_NO_FATAL_FAILURE(new_vibration_project(project));

    // Root and tip along x, one plane beam between them.
    ASSERT_NO_FATAL_FAILURE(create_beam_chain({{0, 0, 0}, {beam_length, 0, 0}}, 3));
    // The section from the calculator's rectangle B x H.
    ASSERT_NO_FATAL_FAILURE(section_from_calculator(
        1, 13, "Rectangle", {{2, std::to_string(section_width)}, {4, std::to_string(section_height)}}));
    // Steel of the database, whose density gives the beam its mass.
    ASSERT_NO_FATAL_FAILURE(assign_database_material("S235JR"));
    // The root clamped through the condition panel.
    ASSERT_EQ(show_preprocessor_panel(), 0);
    ASSERT_NO_FATAL_FAILURE(apply_node_conditions({{1, "Constraint (all directions)", "0"}}));

    // The solver page as it opens: RUN, OK in the start box.
    click(main_toolbar_button("Solver"));
    ASSERT_EQ(g_side_panel_kind, side_panel_solver);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    expect_no_complaint_shown();
    ASSERT_EQ(last_status(), "Solver for free vibration analysis finished")
        << read_text_file(install.program() + "/vykei.log");

    // f_n = (beta_n L)^2 / (2 pi L^2) sqrt(E I / (rho A)) with I / A = H^2 / 12; the
    // beam is 25 times as long as deep, so shear and rotary inertia lower the second
    // mode by well under a percent.
    click(main_toolbar_button("Postprocessor"));
    ASSERT_EQ(g_side_panel_kind, side_panel_postprocessor);
    const std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    ASSERT_FALSE(lists.empty());
    const std::vector<std::string> shown = tree_rows(lists[0], 1);
    ASSERT_GE(shown.size(), 2u);
    // The numbers stand under a heading that says what they are and in which unit.
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(lists[0]), 0)),
                 "Natural frequency");
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(lists[0]), 1)),
                 "Frequency [Hz]");
    const double f1 = std::stod(shown[0]), f2 = std::stod(shown[1]);
    const double inertia = section_width * std::pow(section_height, 3) / 12, area = section_width * section_height;
    const double stiffness = std::sqrt(young * inertia / (density * area)) / (2 * M_PI * beam_length * beam_length);
    const double f1_theory = std::pow(1.87510407, 2) * stiffness, f2_theory = std::pow(4.69409113, 2) * stiffness;
    EXPECT_NEAR(f1 / f1_theory, 1.0, 0.02) << f1 << " Hz against " << f1_theory;
    EXPECT_NEAR(f2 / f2_theory, 1.0, 0.02) << f2 << " Hz against " << f2_theory;
    std::printf("beam: f1 = %.3f Hz (Euler-Bernoulli %.3f, %+.2f %%), f2 = %.3f Hz (Euler-Bernoulli %.3f, %+.2f %%)\n",
                f1, f1_theory, 100 * (f1 / f1_theory - 1), f2, f2_theory, 100 * (f2 / f2_theory - 1));
}

// The natural frequencies of a plane frame of Euler-Bernoulli beams, worked out here
// apart from the program: each member of `members` (pairs of corner indices into
// `corners`) is cut into `pieces` elements with the consistent mass matrix of
// axial and bending motion, the corners in `clamped` are held, and K x = w^2 M x is
// solved through M's Cholesky factor and Jacobi rotations. Rising, in Hz.
std::vector<double> plane_frame_frequencies(const std::vector<std::array<double, 2>>& corners,
                                            const std::vector<std::array<int, 2>>& members,
                                            const std::vector<int>& clamped, int pieces, double young, double density,
                                            double area, double inertia) {
    // Nodes: the corners, then the inner nodes of each member.
    std::vector<std::array<double, 2>> nodes = corners;
    std::vector<std::array<int, 2>> elements;
    for (const auto& m : members) {
        const auto a = corners[static_cast<std::size_t>(m[0])], b = corners[static_cast<std::size_t>(m[1])];
        int previous = m[0];
        for (int k = 1; k <= pieces; ++k) {
            int next = m[1];
            if (k < pieces) {
                const double t = static_cast<double>(k) / pieces;
                nodes.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
                next = static_cast<int>(nodes.size()) - 1;
            }
            elements.push_back({previous, next});
            previous = next;
        }
    }
    // Unknowns x, y and the turn of every node that is not clamped.
    std::vector<int> first(nodes.size(), -1);
    int n = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (std::find(clamped.begin(), clamped.end(), static_cast<int>(i)) != clamped.end()) continue;
        first[i] = n;
        n += 3;
    }
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<double> K(size * size, 0.0), M(size * size, 0.0);
    for (const auto& el : elements) {
        const auto a = nodes[static_cast<std::size_t>(el[0])], b = nodes[static_cast<std::size_t>(el[1])];
        const double L = std::hypot(b[0] - a[0], b[1] - a[1]), c = (b[0] - a[0]) / L, s = (b[1] - a[1]) / L;
        // Local order u1, v1, turn1, u2, v2, turn2.
        double k[6][6] = {}, m[6][6] = {};
        const double axial = young * area / L, bend = young * inertia / (L * L * L);
        const double mass = density * area * L;
        const int u[2] = {0, 3};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                k[u[i]][u[j]] = i == j ? axial : -axial;
                m[u[i]][u[j]] = mass / 6 * (i == j ? 2 : 1);
            }
        const int w[4] = {1, 2, 4, 5};
        const double kb[4][4] = {{12, 6 * L, -12, 6 * L},
                                 {6 * L, 4 * L * L, -6 * L, 2 * L * L},
                                 {-12, -6 * L, 12, -6 * L},
                                 {6 * L, 2 * L * L, -6 * L, 4 * L * L}};
        const double mb[4][4] = {{156, 22 * L, 54, -13 * L},
                                 {22 * L, 4 * L * L, 13 * L, -3 * L * L},
                                 {54, 13 * L, 156, -22 * L},
                                 {-13 * L, -3 * L * L, -22 * L, 4 * L * L}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                k[w[i]][w[j]] = bend * kb[i][j];
                m[w[i]][w[j]] = mass / 420 * mb[i][j];
            }
        // Global = T^T local T, T turning x, y into the member's u, v.
        double T[6][6] = {};
        for (int node = 0; node < 2; ++node) {
            const int o = 3 * node;
            T[o][o] = c;
            T[o][o + 1] = s;
            T[o + 1][o] = -s;
            T[o + 1][o + 1] = c;
            T[o + 2][o + 2] = 1;
        }
        int index[6];
        for (int node = 0; node < 2; ++node)
            for (int d = 0; d < 3; ++d) {
                const int f = first[static_cast<std::size_t>(el[node])];
                index[3 * node + d] = f < 0 ? -1 : f + d;
            }
        for (int i = 0; i < 6; ++i) {
            if (index[i] < 0) continue;
            for (int j = 0; j < 6; ++j) {
                if (index[j] < 0) continue;
                double kg = 0, mg = 0;
                for (int p = 0; p < 6; ++p)
                    for (int q = 0; q < 6; ++q) {
                        kg += T[p][i] * k[p][q] * T[q][j];
                        mg += T[p][i] * m[p][q] * T[q][j];
                    }
                K[static_cast<std::size_t>(index[i]) * size + static_cast<std::size_t>(index[j])] += kg;
                M[static_cast<std::size_t>(index[i]) * size + static_cast<std::size_t>(index[j])] += mg;
            }
        }
    }
    // M = L L^T (L into M's lower triangle), then A = L^-1 K L^-T.
    auto at = [size](std::vector<double>& a, std::size_t i, std::size_t j) -> double& { return a[i * size + j]; };
    for (std::size_t j = 0; j < size; ++j) {
        for (std::size_t p = 0; p < j; ++p) at(M, j, j) -= at(M, j, p) * at(M, j, p);
        at(M, j, j) = std::sqrt(at(M, j, j));
        for (std::size_t i = j + 1; i < size; ++i) {
            for (std::size_t p = 0; p < j; ++p) at(M, i, j) -= at(M, i, p) * at(M, j, p);
            at(M, i, j) /= at(M, j, j);
        }
    }
    // Columns of K: forward substitution (L^-1 K), then the rows the same way.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t col = 0; col < size; ++col)
            for (std::size_t i = 0; i < size; ++i) {
                for (std::size_t p = 0; p < i; ++p) at(K, i, col) -= at(M, i, p) * at(K, p, col);
                at(K, i, col) /= at(M, i, i);
            }
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t j = i + 1; j < size; ++j) std::swap(at(K, i, j), at(K, j, i));
    }
    // Cyclic Jacobi rotations until the off-diagonal part is gone.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0, diagonal = 0;
        for (std::size_t i = 0; i < size; ++i) {
            diagonal += at(K, i, i) * at(K, i, i);
            for (std::size_t j = i + 1; j < size; ++j) off += at(K, i, j) * at(K, i, j);
        }
        if (off < 1e-28 * diagonal) break;
        for (std::size_t p = 0; p < size; ++p)
            for (std::size_t q = p + 1; q < size; ++q) {
                const double apq = at(K, p, q);
                if (apq == 0.0) continue;
                const double theta = (at(K, q, q) - at(K, p, p)) / (2 * apq);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (std::size_t r = 0; r < size; ++r) {
                    const double rp = at(K, r, p), rq = at(K, r, q);
                    at(K, r, p) = c * rp - s * rq;
                    at(K, r, q) = s * rp + c * rq;
                }
                for (std::size_t r = 0; r < size; ++r) {
                    const double pr = at(K, p, r), qr = at(K, q, r);
                    at(K, p, r) = c * pr - s * qr;
                    at(K, q, r) = s * pr + c * qr;
                }
            }
    }
    std::vector<double> frequencies;
    for (std::size_t i = 0; i < size; ++i) frequencies.push_back(std::sqrt(at(K, i, i)) / (2 * M_PI));
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

// The portal frame of the linear road test, columns 6 m high and a beam 4 m wide, one
// plane beam per member from Create Rods/Beams, the calculator's circle D = 10 and
// steel of the database, in a new free-vibration project with both feet clamped.
// Its frequencies are those of the frame of Euler-Bernoulli beams: a member too stiff
// or too light by 4 % moves them by 2 %, and a corner that let the members turn apart
// would take the sway frequency far below.
TEST_F(VibrationRoad, ThePortalFrameBuiltInTheProgramVibratesAsTheFrameTheorySays) {
    constexpr double frame_height = 6000, frame_width = 4000, diameter = 10;
    const std::string project = install.make_folder("vibrating portal");
    ASSERT_NO_FATAL_FAILURE(new_vibration_project(project));

    // The feet, the corners at the top, and a plane beam along each member.
    const std::vector<std::array<double, 2>> corners = {
        {0, 0}, {0, frame_height}, {frame_width, frame_height}, {frame_width, 0}};
    // The section of all three from the calculator's circle.
    ASSERT_NO_FATAL_FAILURE(make_portal_frame(frame_width, frame_height, 3, 13, diameter));
    // Both feet clamped through the condition panel.
    ASSERT_EQ(show_preprocessor_panel(), 0);
    ASSERT_NO_FATAL_FAILURE(
        apply_node_conditions({{1, "Constraint (all directions)", "0"}, {4, "Constraint (all directions)", "0"}}));

    click(main_toolbar_button("Solver"));
    ASSERT_EQ(g_side_panel_kind, side_panel_solver);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    expect_no_complaint_shown();
    ASSERT_EQ(last_status(), "Solver for free vibration analysis finished")
        << read_text_file(install.program() + "/vykei.log");

    click(main_toolbar_button("Postprocessor"));
    ASSERT_EQ(g_side_panel_kind, side_panel_postprocessor);
    const std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    ASSERT_FALSE(lists.empty());
    const std::vector<std::string> shown = tree_rows(lists[0], 1);
    // The calculator's circle with its pi 3.141593.
    const double pi = 3.141593, area = pi * diameter * diameter / 4, inertia = pi * std::pow(diameter, 4) / 64;
    const std::vector<double> theory =
        plane_frame_frequencies(corners, {{0, 1}, {1, 2}, {2, 3}}, {0, 3}, 16, young, density, area, inertia);
    ASSERT_GE(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double f = std::stod(shown[i]);
        std::printf("portal frame: f%zu = %.5g Hz (frame theory %.5g, %+.2f %%)\n", i + 1, f, theory[i],
                    100 * (f / theory[i] - 1));
        EXPECT_NEAR(f / theory[i], 1.0, 0.02) << "frequency " << i + 1 << ": " << f << " Hz against " << theory[i];
    }
}

// The cantilever of the remesh: L = 200 along x, 20 wide along y, 10 deep along z,
// meshed by TetGen into 10-node tetrahedra, first with edges of 10, then of 6.
constexpr double remesh_length = 200, remesh_width = 20, remesh_depth = 10;

// Meshes the project's geometry with TetGen into quadratic tetrahedra of edge
// `edge` through the panel: `confirm` answers the question before the run.
void mesh_with_tetgen(const char* edge, const DialogAnswer& confirm) {
    activate(menu_item("Mesh: Tetrahedrons"));
    ASSERT_NE(current_tool_panel(), nullptr) << last_status();
    const FreeMesherWidgets& mesher = free_mesher_widgets();
    select_tree_row(mesher.list, "Tetgen");
    gtk_entry_set_text(GTK_ENTRY(mesher.size_entry), edge);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(mesher.quadratic), TRUE);
    {
        ScriptedAnswers answers({confirm});
        click(find_button(current_tool_panel(), "Create mesh"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(last_status(), "meshing successfull");
    click(find_button(current_tool_panel(), "close"));
    ASSERT_EQ(g_element_types[1], 16) << "10-node tetrahedra";
}

// Steel of the database, the end x = 0 clamped node by node, RUN on the solver page:
// the frequencies the postprocessor then lists, in Hz.
std::vector<double> solve_clamped_cantilever(const std::string& log) {
    std::vector<double> none;
    assign_database_material("S235JR");
    std::vector<NodeCondition> clamps;
    for (int n = 1; n <= g_node_count; ++n)
        if (std::fabs(g_node_x[n]) < 1e-9) clamps.push_back({n, "Constraint (all directions)", "0"});
    EXPECT_GT(clamps.size(), 8u);
    if (show_preprocessor_panel() != 0 || g_side_panel_kind != side_panel_preprocessor) return none;
    apply_node_conditions(clamps);
    click(main_toolbar_button("Solver"));
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(last_status(), "Solver for free vibration analysis finished") << read_text_file(log);
    click(main_toolbar_button("Postprocessor"));
    if (g_side_panel_kind != side_panel_postprocessor) return none;
    const std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    if (lists.empty()) return none;
    std::vector<double> frequencies;
    for (const std::string& shown : tree_rows(lists[0], 1)) frequencies.push_back(std::stod(shown));
    return frequencies;
}

// A free-vibration cantilever from New, meshed, solved and shown in the postprocessor,
// then meshed finer with the postprocessor still open. The question before the new
// mesh names the frequencies, the mode shapes and the log that go with the old one and
// offers Cancel; afterwards the postprocessor offers no frequency until the next run,
// and that run's frequencies are those of the new mesh: read from its own files, its
// mode shapes of the new node count, nearer to beam theory than the coarse mesh's.
TEST_F(VibrationRoad, ARemeshedCantileverOffersNoFrequencyUntilItsOwnRunHasTheNewMeshs) {
    const std::string project = install.make_folder("remeshed cantilever");
    ASSERT_NO_FATAL_FAILURE(new_vibration_project(project));
    const std::string stl = install.root() + "/cantilever.stl";
    write_text_file(stl, box_stl(remesh_length, remesh_width, remesh_depth));
    {
        ScriptedAnswers answers({choose_file(stl)});
        activate(menu_item("stl-files (*.STL)", "Import"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(g_geometry_loaded, flag_on) << last_status();
    ASSERT_NO_FATAL_FAILURE(mesh_with_tetgen("10", respond(GTK_RESPONSE_OK)));
    const int coarse_nodes = g_node_count;
    const std::string log = install.program() + "/vykei.log";
    const std::vector<double> coarse = solve_clamped_cantilever(log);
    ASSERT_FALSE(coarse.empty());
    ASSERT_EQ(g_side_panel_kind, side_panel_postprocessor);

    std::string question;
    bool cancel_offered = false, frequencies_shown = false;
    ASSERT_NO_FATAL_FAILURE(mesh_with_tetgen("6", [&](GtkDialog* dialog) {
        for (const std::string& text : label_texts(GTK_WIDGET(dialog))) question += text + "\n";
        cancel_offered = find_button(GTK_WIDGET(dialog), "Cancel") != nullptr;
        frequencies_shown = g_side_panel_kind == side_panel_postprocessor;
        return static_cast<gint>(GTK_RESPONSE_OK);
    }));
    EXPECT_TRUE(cancel_offered);
    EXPECT_TRUE(frequencies_shown) << "the postprocessor lists the old frequencies while the mesher asks";
    EXPECT_NE(question.find("- the results of the last solver run (vykeio0.txt, vyko6.bny)\n"), std::string::npos)
        << question;
    EXPECT_NE(question.find("- the logs of the last solver run (vykei.log)\n"), std::string::npos) << question;
    EXPECT_GT(g_node_count, coarse_nodes);

    // Nothing of the old frequencies is offered: the panel is gone and does not open again.
    EXPECT_NE(g_side_panel_kind, side_panel_postprocessor);
    for (const char* name : {"vykeio0.txt", "vyko6.bny", "vykei.log"})
        EXPECT_FALSE(fs::exists(project + "/" + name)) << name;
    click(main_toolbar_button("Postprocessor"));
    EXPECT_EQ(last_status(), "No results were found");
    EXPECT_NE(g_side_panel_kind, side_panel_postprocessor);

    const std::vector<double> fine = solve_clamped_cantilever(log);
    ASSERT_FALSE(fine.empty());
    const ReadResult<EigenfrequencyFile> file = read_eigenfrequency_file(project + "/vykeio0.txt");
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(fine.size(), file->frequencies.size());
    // The list shows "%lg" of each: six digits.
    for (std::size_t i = 0; i < fine.size(); ++i)
        EXPECT_NEAR(fine[i] / file->frequencies[i], 1.0, 1e-5) << "frequency " << i + 1;
    const ReadResult<std::vector<ModeShape>> shapes = read_mode_shape_file(project + "/vyko6.bny", g_node_count);
    ASSERT_TRUE(shapes.ok()) << "the mode shapes of the new mesh, " << g_node_count << " nodes";
    EXPECT_EQ(shapes->size(), fine.size());

    // A finer mesh of displacement elements is softer: its first frequency is lower and
    // nearer to Euler-Bernoulli's (the beam is 20 times as long as deep, so shear and
    // rotary inertia lower it by a few tenths of a percent).
    const double theory = first_bending_frequency(remesh_depth, remesh_length);
    std::printf("remesh: f1 = %.4g Hz on %d nodes, %.4g Hz on %d nodes, Euler-Bernoulli %.4g Hz\n", coarse[0],
                coarse_nodes, fine[0], static_cast<int>(g_node_count), theory);
    EXPECT_LT(fine[0], coarse[0]);
    EXPECT_LT(std::fabs(fine[0] / theory - 1), std::fabs(coarse[0] / theory - 1));
    EXPECT_NEAR(fine[0] / theory, 1.0, 0.01) << fine[0] << " Hz against " << theory;
}

// A project whose management file says SIMCASE 0, opened after a linear project,
// gets the question for its type at Solver instead of the linear page.
TEST_F(VibrationRoad, AProjectWithoutATypeOpenedAfterALinearProjectAsksForItsType) {
    const std::string linear = install.make_folder("linear", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
    const std::string untyped = install.make_folder("untyped", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
    std::string manage = read_text_file(untyped + "/vykmanage.txt");
    const auto at = manage.find("SIMCASE");
    ASSERT_NE(at, std::string::npos);
    const auto value = manage.find_first_of("0123456789", at);
    manage[value] = '0';
    write_text_file(untyped + "/vykmanage.txt", manage);

    {
        ScriptedAnswers answers({choose_folder(linear)});
        activate(menu_item("Open project"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(g_simulation_type, simulation_linear_strength);
    {
        ScriptedAnswers answers({});
        click(main_toolbar_button("Solver"));
        EXPECT_TRUE(answers.titles().empty()) << "a linear project is not asked";
    }
    EXPECT_NE(g_stress_criterion_combo, nullptr);

    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK), respond(GTK_RESPONSE_OK)});
        activate(menu_item("Close project"));
    }
    ASSERT_EQ(g_project_open, flag_off);
    {
        ScriptedAnswers answers({choose_folder(untyped)});
        activate(menu_item("Open project"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(g_simulation_type, simulation_not_chosen);

    std::vector<std::string> offered;
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            const std::vector<GtkWidget*> lists = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT);
            if (!lists.empty()) offered = list_entries(lists.back());
            if (!lists.empty()) gtk_combo_box_set_active(GTK_COMBO_BOX(lists.back()), 2);
            return static_cast<gint>(GTK_RESPONSE_OK);
        }});
        click(main_toolbar_button("Solver"));
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Solver - parameters"});
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"--", "Linear strengh determination", "Free vibration analysis"}));
    EXPECT_EQ(g_simulation_type, simulation_free_vibration);
    EXPECT_EQ(g_stress_criterion_combo, nullptr);
    EXPECT_NE(g_solver_param_entries[0], nullptr);
    EXPECT_TRUE(pushed("No simulationtype chosen -> check solver parameter "));
}

}  // namespace
