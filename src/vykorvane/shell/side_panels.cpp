/*
 * Builds and swaps the panels beside the main view, along with the notebook pages that accompany
 * them. One side panel is up at a time: begin_side_panel clears the place, records the new kind
 * and hands out an empty box, the caller fills it, and finish_side_panel packs it into the work
 * area. Asking for the kind that is already recorded removes it and yields null, which is how a
 * second press closes a panel. g_side_panel_kind and g_side_panel_box carry the state between
 * these steps, so their order must be kept.
 */
#include "vykorvane/shell/side_panels.h"

#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/conditions/gui/loadcase_dialogs.h"
#include "vykorvane/conditions/gui/loadcase_list.h"
#include "vykorvane/exchange/gui/exchange_dialogs.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/mesh/gui/free_mesher_panel.h"
#include "vykorvane/mesh/gui/mapped_mesher_panel.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/gui/postprocessor_panel.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/gui/statistics_page.h"
#include "vykorvane/post/gui/temperature_page.h"
#include "vykorvane/post/gui/topology_panel.h"
#include "vykorvane/post/topology_view.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/material_commands.h"
#include "vykorvane/shell/structure_commands.h"
#include "vykorvane/shell/text_viewers.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/structure/gui/creation_panels.h"
#include "vykorvane/structure/gui/element_parameter_page.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/status_bars.h"
#include "vykorvane/widgets/panel_parts.h"

// Tells what holds the side place. It can be set without a box: show_solver_page records a kind
// while it prepares and keeps it when no page follows. Code that needs the widget must therefore
// test g_side_panel_box as well.
int g_side_panel_kind = side_panel_none;
// The stage whose command was called last. It is set before the command decides between opening
// and closing, so it does not show that the stage's panel is up.
int g_active_main_panel = stage_none;
// On from suspend_preprocessor_panel until the next resume_preprocessor_panel, which then knows
// that it was the preprocessor panel that had to make room.
int g_preprocessor_panel_suspended = flag_off;
GtkWidget* g_statistics_page = nullptr;
int g_statistics_page_shown = flag_off;

namespace {

constexpr int side_panel_width = 300;

GtkWidget* new_button_table(guint rows, guint columns) { return new_table(rows, columns, 3, 3); }

// One button of a panel. A command that this build does not hold yet leaves its
// button without a handler: it is shown and does nothing.
struct PanelButton {
    // Both languages are kept, and in_language picks one when the button is built. The constants
    // below therefore hold for either language, and a panel built after a change of language gets
    // the new texts.
    const char* german;
    const char* english;
    const char* icon;
    const char* german_tooltip;
    const char* english_tooltip;
    // G_CALLBACK casts the function's type away, so the compiler checks neither parameters nor
    // result. The function has to suit the "clicked" signal, which passes the button and, as
    // connected below, null as user data.
    GCallback handler;
};

GtkWidget* new_panel_button(const PanelButton& b) {
    GtkWidget* button = new_icon_label_button(b.icon, in_language(b.german, b.english));
    gtk_widget_set_tooltip_text(button, in_language(b.german_tooltip, b.english_tooltip));
    // A command that this build does not hold yet says so on the status bar.
    g_signal_connect(G_OBJECT(button), "clicked", b.handler ? b.handler : G_CALLBACK(on_not_implemented), nullptr);
    return button;
}

// --- Import/Export ---

const PanelButton step_import = {"STEP-Datei",
                                 "STEP-File",
                                 "../../ico/stp.png",
                                 "STEP-Datei angeben: \n   -*.STEP/*.STP",
                                 "Choose STEP-file: \n   -*.STEP/*.STP",
                                 G_CALLBACK(on_menu_import_step_iges)};
const PanelButton stl_import = {"STL-Datei",
                                "STL-File",
                                "../../ico/stl.png",
                                "STL-Datei angeben: \n   -*.STL",
                                "Choose STL file: \n   -*.STL",
                                G_CALLBACK(on_menu_import_stl)};
const PanelButton dxf_import = {"DXF-Datei",
                                "DXF-File",
                                "../../ico/dxf.png",
                                "DXF-Datei angeben: \n   -*.DXF",
                                "Choose DXF file: \n   -*.DXF",
                                G_CALLBACK(on_menu_import_dxf)};
const PanelButton nastran_import = {
    "Nastran-Datei",
    "Nastran-File",
    "../../ico/msc.png",
    "Nastran-Datei angeben:\n   -Tetraeder\n   -Scheiben\n   -Platten\n   -Tori\n   -Schalen",
    "Choose Nastran file: \n   -tetrahedrons\n   -planes\n   -plates\n   -torus\n   -shells",
    G_CALLBACK(on_menu_import_nastran)};
const PanelButton abaqus_import = {"Abaqus-Datei",
                                   "Abaqus-File",
                                   "../../ico/abaqus.png",
                                   "Abaqus-Datei angeben:\n   -Tetraeder\n   -Hexaeder",
                                   "Choose Abaqus file: \n   -tetrahedorns\n   -hexaedrons",
                                   G_CALLBACK(on_menu_import_abaqus)};
const PanelButton ansys_import = {"Ansys-Datei",
                                  "Ansys-File",
                                  "../../ico/ansys_16.png",
                                  "Ansys-Datei angeben: \n   -Tetraeder",
                                  "Choose Ansys file: \n   -tetrahedron",
                                  G_CALLBACK(on_menu_import_ansys)};
const PanelButton cosmos_import = {"Cosmos-Datei",
                                   "Cosmos-File",
                                   "../../ico/cosmos.png",
                                   "Cosmos-Datei angeben:\n   -Tetraeder\n   -Scheiben\n   -Platten\n   -Tori",
                                   "Choose Cosmos file: \n   -tetrahedrons\n   -planes\n   -plates\n   -torus",
                                   G_CALLBACK(on_menu_import_cosmos)};
const PanelButton structure_import = {"Vyk-Datei",
                                      "Vyk-File",
                                      "../../ico/orvane_16.png",
                                      "VYKI1.TXT angeben",
                                      "Choose VYKI1.TXT file",
                                      G_CALLBACK(on_menu_import_input_file)};
const PanelButton abaqus_export = {"Abaqus INP",
                                   "Abaqus INP",
                                   "../../ico/abaqus.png",
                                   "Abaqus INP schreiben, aus: \n   -Tetraeder",
                                   "write Abaqus input, from: \n   -Tetrahedron ",
                                   G_CALLBACK(on_menu_export_abaqus)};
const PanelButton stl_export = {"STL erzeugen",
                                "Export STL",
                                "../../ico/stl.png",
                                "STL-Datei exportieren, aus: \n   -Tetraeder",
                                "Export STL file, from: \n   -Tetrahedron ",
                                G_CALLBACK(on_menu_export_stl)};
const PanelButton dxf_export = {"DXF erzeugen",          "Export DXF",      "../../ico/dxf.png",
                                "DXF-Datei exportieren", "Export DXF file", G_CALLBACK(on_menu_export_dxf)};

// Takes row 0 of both columns, so the callers start their buttons in row 1 and ask for one row
// more than the longest column has buttons: five structure formats make 6 rows.
void add_column_labels(GtkWidget* table) {
    attach_cell(table, gtk_label_new(in_language("Geometrie:", "Geometry:")), 0, 0);
    attach_cell(table, gtk_label_new(in_language("FE-Struktur:", "FE-structure:")), 1, 0);
}

void fill_import_export_panel(GtkWidget* panel) {
    pack(panel, gtk_label_new("Import:"));
    GtkWidget* imports = new_button_table(6, 2);
    add_column_labels(imports);
    // The position in the array decides the row: entry i goes to row i + 1, so stl_import, entry
    // 1, lands in row 2. The loop bounds 3 and 5 repeat the array lengths and must change with
    // them.
    const PanelButton* geometry[] = {&step_import, &stl_import, &dxf_import};
    const PanelButton* structures[] = {&nastran_import, &abaqus_import, &ansys_import, &cosmos_import,
                                       &structure_import};
    for (guint i = 0; i < 3; ++i) attach_cell(imports, new_panel_button(*geometry[i]), 0, i + 1);
    for (guint i = 0; i < 5; ++i) attach_cell(imports, new_panel_button(*structures[i]), 1, i + 1);
    pack(panel, imports);
    pack(panel, gtk_hseparator_new());

    pack(panel, gtk_label_new("Export:"));
    GtkWidget* exports = new_button_table(3, 2);
    add_column_labels(exports);
    attach_cell(exports, new_panel_button(stl_export), 0, 1);
    attach_cell(exports, new_panel_button(dxf_export), 0, 2);
    attach_cell(exports, new_panel_button(abaqus_export), 1, 1);
    pack(panel, exports);
    pack(panel, gtk_hseparator_new());
}

// --- Preprocessor ---

const PanelButton rods_and_beams = {"Staebe/Balken",
                                    "beams/trusses",
                                    "../../ico/staebe.png",
                                    "Erstellung von Balken und Staeben",
                                    "Create beams and trusses",
                                    G_CALLBACK(open_rod_beam_creation)};
const PanelButton tetrahedron = {"Tetraeder",
                                 "tetrahedron",
                                 "../../ico/tet.png",
                                 "Netz mit TETGEN oder NETGEN erzeugen",
                                 "Mesh generation using TETGEN or NETGEN",
                                 G_CALLBACK(start_free_mesher)};
const PanelButton superelement = {"Superelemente",
                                  "super elements",
                                  "../../ico/superelemente.png",
                                  "Netz mit VYKN erzeugen",
                                  "Mesh generation using VYKN",
                                  G_CALLBACK(start_mapped_mesher)};
const PanelButton element_parameters = {"Zuweisen",
                                        "Define",
                                        "../../ico/elp.png",
                                        "Zuweisen der Elementparameter",
                                        "Apply parameters of elements",
                                        G_CALLBACK(on_open_element_parameter_page)};
const PanelButton material_database = {"Datenbank",         "Database",          "../../ico/zugstaebe.png",
                                       "Materialdatenbank", "Material database", G_CALLBACK(on_show_material_database)};
const PanelButton material_assignment = {"Zuweisen",
                                         "Define",
                                         "../../ico/mat_zuw.png",
                                         "Zuweisen des Materials",
                                         "Apply the material",
                                         G_CALLBACK(on_show_material_assignment)};
const PanelButton conditions = {"Randbedingungen aufgeben", "Apply constraints",
                                "../../ico/rbd_16.png",     "Randbedingungen editieren",
                                "Edit constraints",         G_CALLBACK(show_boundary_condition_panel)};
const PanelButton add_loadcase = {"Hinzufuegen",           "Add",
                                  "../../ico/plus_16.png", "Lastfall hinzufuegen",
                                  "Add constraint",        G_CALLBACK(on_add_loadcase_clicked)};
const PanelButton remove_loadcase = {"Entfernen",
                                     "Remove",
                                     "../../ico/minus_16.png",
                                     "Lastfall entfernen",
                                     "Remove constraint",
                                     G_CALLBACK(on_delete_loadcase_clicked)};
const PanelButton manage_loadcases = {"seperat",
                                      "seperate",
                                      "../../ico/separieren.png",
                                      "Lastfallverwaltung",
                                      "Manage loadcases",
                                      G_CALLBACK(show_loadcase_manager)};

// The sections appear in the order in which they are packed. The load cases come last because the
// function returns before them for the other simulation types; a section added after that return
// would be missing there too. The type is read while filling, so a panel already open does not
// follow a later change of type.
void fill_preprocessor_panel(GtkWidget* panel) {
    pack(panel, gtk_label_new(in_language("FE-Stukturerstellung:", "Create FE-structure:")));
    GtkWidget* creation = new_button_table(1, 1);
    attach_cell(creation, new_panel_button(rods_and_beams), 0, 0);
    pack(panel, creation);
    pack(panel, gtk_hseparator_new());

    pack(panel, gtk_label_new(in_language("Vernetzung:", "Mesh generation:")));
    GtkWidget* meshers = new_button_table(2, 2);
    attach_cell(meshers, gtk_label_new("free-mesher:"), 0, 0);
    attach_cell(meshers, gtk_label_new("mapped-mesher:"), 1, 0);
    attach_cell(meshers, new_panel_button(tetrahedron), 0, 1);
    attach_cell(meshers, new_panel_button(superelement), 1, 1);
    pack(panel, meshers);
    pack(panel, gtk_hseparator_new());

    GtkWidget* parameters = new_button_table(2, 1);
    attach_cell(parameters, gtk_label_new(in_language("Elementparameter:", "Parameters of elements:")), 0, 0);
    attach_cell(parameters, new_panel_button(element_parameters), 0, 1);
    pack(panel, parameters);
    pack(panel, gtk_hseparator_new());

    pack(panel, gtk_label_new("Material:"));
    GtkWidget* materials = new_button_table(2, 1);
    attach_cell(materials, new_panel_button(material_database), 0, 0);
    attach_cell(materials, new_panel_button(material_assignment), 0, 1);
    pack(panel, materials);
    pack(panel, gtk_hseparator_new());

    pack(panel, gtk_label_new(in_language("Randbedingungen:", "Constraints:")));
    pack(panel, new_panel_button(conditions));

    // Load cases belong to the linear strength analysis only.
    if (g_simulation_type != simulation_linear_strength) return;
    pack(panel, gtk_label_new(in_language("Lastfaelle:", "Loadcases:")));
    // Two buttons a row: the three German faces side by side are wider than the panel.
    GtkWidget* loadcases = new_button_table(2, 2);
    attach_cell(loadcases, new_panel_button(add_loadcase), 0, 0);
    attach_cell(loadcases, new_panel_button(remove_loadcase), 1, 0);
    attach_cell(loadcases, new_panel_button(manage_loadcases), 0, 1);
    pack(panel, loadcases);
    build_loadcase_list(panel, 1, 1);
}

// Opens the panel of `kind` for stage `stage`, or closes it when it is shown.
int toggle_panel(int kind, int stage, void (*fill)(GtkWidget*)) {
    g_active_main_panel = stage;
    GtkWidget* panel = begin_side_panel(kind);
    // Null means that this kind was up and has just been removed. The display mode, the view codes
    // and the constraint symbols then stay as they are; they are reset only on opening.
    if (!panel) return 0;
    g_display_mode = display_shaded;
    fill(panel);
    finish_side_panel();
    g_structure_view_mode = view_undeformed;
    g_constraints_shown = constraints_hidden;
    // GTK creates widgets hidden, so this must follow the filling and packing: a button added
    // afterwards would stay invisible until the next show.
    show_main_window_without_side_frame();
    redraw_main_view();
    return 0;
}

}  // namespace

// Destroying the box takes its children with it. The box may already be gone when its parent was
// destroyed, as the weak pointer then has cleared the global; the kind is reset in that case too,
// so the place counts as free again.
void remove_side_panel() {
    if (g_side_panel_kind == side_panel_none) return;
    if (g_side_panel_box) gtk_widget_destroy(g_side_panel_box);
    g_side_panel_box = nullptr;
    g_side_panel_kind = side_panel_none;
}

void remove_statistics_page() {
    if (g_statistics_page_shown != flag_on) return;
    if (g_main_notebook && g_statistics_page) {
        // The page number is looked up at the moment of removal because it shifts when other pages
        // come or go. A result of -1 means that the widget is not in this notebook, and nothing is
        // removed.
        const gint page = gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_statistics_page);
        if (page >= 0) gtk_notebook_remove_page(GTK_NOTEBOOK(g_main_notebook), page);
    }
    g_statistics_page = nullptr;
    g_statistics_page_shown = flag_off;
}

// Appends without looking for an earlier page, so the old one has to be removed first; otherwise
// the notebook would hold two and the global would know only the newer. rebuild_statistics_page
// removes it directly, show_postprocessor_panel through begin_side_panel. The result is 0 whether
// or not a page was added.
int show_statistics_panel() {
    if (!g_main_notebook) return 0;
    GtkWidget* page = build_statistics_page();
    if (!page) return 0;
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), page,
                             gtk_label_new(in_language("Statistik", "Statistics")));
    g_statistics_page = page;
    // The notebook owns the page. If the page is destroyed together with it, the weak pointer sets
    // the global to null while g_statistics_page_shown stays on, which is why
    // remove_statistics_page tests both.
    g_object_add_weak_pointer(G_OBJECT(page), reinterpret_cast<gpointer*>(&g_statistics_page));
    g_statistics_page_shown = flag_on;
    if (g_main_window) gtk_widget_show_all(g_main_window);
    redraw_stats_view();
    return 0;
}

// Also adds a page when none was up, since the removal then does nothing. The caller has to decide
// whether a page is wanted at all.
void rebuild_statistics_page() {
    remove_statistics_page();
    // Building the page chooses the first load case of its list; the view keeps its own.
    const std::int32_t chosen = g_selected_loadcase;
    show_statistics_panel();
    g_selected_loadcase = chosen;
    if (g_main_window) gtk_widget_show_all(g_main_window);
}

// The open flag keeps a repeated call from appending a second page. It is raised only after the
// page has been built and added, so a failed build can be tried again.
int show_temperature_window() {
    if (!g_main_notebook || g_second_view_open == flag_on) return 0;
    GtkWidget* page = build_temperature_page();
    if (!page) return 0;
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), page,
                             gtk_label_new(in_language("3D-Temperatur", "Thermo")));
    g_second_view_open = flag_on;
    if (g_main_window) gtk_widget_show_all(g_main_window);
    redraw_second_view();
    return 0;
}

// The step count is read before anything is removed: if that fails, the panel on screen stays.
// Otherwise this toggles like the other panels, but leaves g_display_mode and g_active_main_panel
// alone.
int show_topology_panel() {
    if (!read_topology_step_count()) return 0;
    GtkWidget* panel = begin_side_panel(side_panel_topology);
    if (!panel) return 0;
    fill_topology_panel(panel);
    finish_side_panel();
    g_structure_view_mode = view_undeformed;
    g_constraints_shown = constraints_hidden;
    show_main_window_without_side_frame();
    redraw_main_view();
    return 0;
}

// gtk_widget_show_all also shows children that were hidden on purpose, so the frame must be hidden
// after it. In the reverse order a frame inside the window would reappear.
void show_main_window_without_side_frame() {
    if (g_main_window) gtk_widget_show_all(g_main_window);
    if (g_side_panel_frame) gtk_widget_hide(g_side_panel_frame);
}

// A null result tells the caller to stop, as the panel was closed; otherwise the box is new, empty
// and still without a parent. With the load-case list up, asking for the preprocessor replaces it
// and returns a box; asking again returns null and leaves the kind at none. The closing path does
// not touch the result pages, so a caller that wants them gone removes them itself.
GtkWidget* begin_side_panel(int kind) {
    if (g_side_panel_kind == kind) {
        remove_side_panel();
        return nullptr;
    }
    remove_side_panel();
    // The result pages of the notebook give way to the new panel.
    remove_statistics_page();
    remove_second_view_page();
    g_side_panel_kind = kind;
    g_side_panel_box = gtk_vbox_new(FALSE, 0);
    // Whoever destroys the panel with its parent leaves no dangling global.
    g_object_add_weak_pointer(G_OBJECT(g_side_panel_box), reinterpret_cast<gpointer*>(&g_side_panel_box));
    return g_side_panel_box;
}

// Packing hands the box to g_work_hbox, which owns it from then on. The test covers a box that was
// destroyed while it was being filled, as the weak pointer has then cleared the global.
void finish_side_panel() {
    if (!g_side_panel_box) return;
    gtk_box_pack_start(GTK_BOX(g_work_hbox), g_side_panel_box, FALSE, FALSE, 3);
    // The width is a minimum request in pixels, and wider content still widens the panel. The
    // height of -1 leaves that direction to the content.
    gtk_widget_set_size_request(g_side_panel_box, side_panel_width, -1);
}

int show_import_export_panel() { return toggle_panel(side_panel_import_export, 1, fill_import_export_panel); }

int show_preprocessor_panel() { return toggle_panel(side_panel_preprocessor, 2, fill_preprocessor_panel); }

// The toolbar handlers only drop the signal's arguments and the result, so that the same commands
// can be called from code that has no widget at hand.
void on_toolbar_import_export(GtkWidget*, gpointer) { show_import_export_panel(); }

void on_toolbar_preprocessor(GtkWidget*, gpointer) { show_preprocessor_panel(); }

// Leaves g_active_main_panel alone, so the list can be opened without changing the active stage.
// It still takes the one side place, and opening it removes whatever panel and result pages were
// there.
void on_toolbar_constraints_panel(GtkWidget* /*widget*/, gpointer /*data*/) {
    // Only the linear analysis has load cases to choose from.
    if (g_simulation_type != simulation_linear_strength) {
        toggle_constraint_symbols();
        return;
    }
    // Shown: the second press removes it. The display mode and view codes stay.
    GtkWidget* panel = begin_side_panel(side_panel_loadcases);
    if (!panel) {
        redraw_main_view();
        return;
    }
    build_loadcase_list(panel, 1, 1);
    finish_side_panel();
    user_interface().show_main_window();
    redraw_main_view();
}

int show_postprocessor_panel() {
    g_active_main_panel = stage_postprocessor;
    // Tested first, also while the panel is up: without results it stays as it is.
    if (!postprocessor_results_available()) return 0;
    // Closing is handled here and not left to begin_side_panel, because the statistics page has to
    // go with the panel and begin_side_panel keeps the pages when it closes.
    if (g_side_panel_kind == side_panel_postprocessor) {
        // Closing leaves the display mode, the view codes and the load markers as they are.
        remove_side_panel();
        remove_statistics_page();
        return 0;
    }
    GtkWidget* panel = begin_side_panel(side_panel_postprocessor);
    if (!panel) return 0;
    fill_postprocessor_panel(panel);
    finish_side_panel();
    // Must come after begin_side_panel, which would remove the page again. Linear, nonlinear and
    // temperature analyses get statistics; free vibration, topology and contact open the side
    // panel alone.
    if (g_simulation_type == simulation_linear_strength || g_simulation_type == simulation_nonlinear_strength ||
        g_simulation_type == simulation_static_temperature)
        show_statistics_panel();
    show_main_window_without_side_frame();
    redraw_main_view();
    return 0;
}

void on_toolbar_postprocessor(GtkWidget*, gpointer) { show_postprocessor_panel(); }

// Not a toggle: with the solver panel up, it is removed and built afresh, because the kind is
// reset before begin_side_panel compares it. The result is 1 only when prepare_solver_page reports
// asked_again, and 0 on the other ways out.
int show_solver_page() {
    g_active_main_panel = stage_solver;
    // An open condition panel gives way unsaved: its edits are neither written nor
    // dropped from the tables.
    if (g_bc_panel_open == flag_on) close_tool_panel();
    remove_side_panel();
    // The notebook pages of the results give way to the page of the next run.
    remove_statistics_page();
    remove_second_view_page();
    // While the question for a simulation type is open, the place stands for the page.
    g_side_panel_kind = side_panel_solver_page;
    const SolverPageStep step = prepare_solver_page();
    // Both early returns below leave this kind recorded without a box. remove_side_panel copes
    // with that, and the next panel of another kind clears it through begin_side_panel.
    g_side_panel_kind = side_panel_solver;
    if (step == SolverPageStep::asked_again) return 1;
    if (step == SolverPageStep::no_page) {
        show_main_window_without_side_frame();
        return 0;
    }
    // The place is empty now: the protocol hands out a fresh panel box.
    g_side_panel_kind = side_panel_none;
    // Without the reset just above, begin_side_panel would find side_panel_solver already
    // recorded, take the call for a second press and return null instead of a box.
    GtkWidget* panel = begin_side_panel(side_panel_solver);
    if (!panel) return 0;
    fill_solver_page(panel);
    finish_side_panel();
    show_main_window_without_side_frame();
    focus_solver_page();
    return 0;
}

void on_menu_solver(GtkWidget*, gpointer) { show_solver_page(); }

// Destroys the panel and does not merely hide it; resuming builds a new one from the state of that
// moment. A false result means that another kind, or nothing, was up and that neither the place
// nor the flag was touched.
bool suspend_preprocessor_panel() {
    if (g_side_panel_kind != side_panel_preprocessor) return false;
    remove_side_panel();
    g_preprocessor_panel_suspended = flag_on;
    return true;
}

void resume_preprocessor_panel() {
    if (g_preprocessor_panel_suspended != flag_on) return;
    // Cleared before the rebuild and also when no rebuild follows, so one suspension leads to one
    // resume at most. If another panel has taken the place meanwhile, it stays and the request
    // lapses.
    g_preprocessor_panel_suspended = flag_off;
    // The test for an empty place also guards against the toggle: with the preprocessor panel
    // already up, show_preprocessor_panel would close it.
    if (g_side_panel_kind == side_panel_none) show_preprocessor_panel();
}

// Takes down only the side panels that show results. A preprocessor, load-case or solver panel
// stays, while the two result pages go whatever panel is up.
void remove_result_displays() {
    if (g_side_panel_kind == side_panel_postprocessor || g_side_panel_kind == side_panel_topology) remove_side_panel();
    remove_statistics_page();
    remove_second_view_page();
    // Unchecking runs the item's handler, which flips the switch: set it afterwards.
    user_interface().set_menu_check(MenuCheck::deflected, false);
    g_deflected_on = flag_off;
}

// Unlike remove_result_displays, this removes the side panel whatever its kind: the preprocessor
// panel too was filled for the closed project's simulation type.
void remove_project_side_panel() {
    // An open condition panel edits the closed project's tables: it goes unsaved. Any
    // other tool panel (a mesher's statistics among them) shows the closed project too.
    if (g_bc_panel_open == flag_on || current_tool_panel()) close_tool_panel();
    close_text_viewers();
    remove_side_panel();
    remove_statistics_page();
    remove_second_view_page();
    close_material_pages();
    close_element_parameter_page();
    end_rod_beam_creation();
    reset_project_view_switches();
}

// Passes on whether the side place is taken. That is judged by the kind and not by the box, so it
// is also true after show_solver_page has ended without a page.
void on_menu_export_picture(GtkWidget*, gpointer) { export_picture(g_side_panel_kind != side_panel_none); }
