// The mapped mesher's panel in the tool-panel place: the element list, the range and
// divisions of the rule being edited, the collected rules, and Add, Delete, Create
// mesh and Close.
#pragma once

#include "vykorvane/mesh/mapped_mesher_run.h"
#include "vykorvane/mesh/mesh_commands.h"

#include <gtk/gtk.h>

// Preprocessor > "Mesh: Superelements", the side toolbar's and the Preprocessor
// panel's buttons.
void start_mapped_mesher(GtkWidget* widget, gpointer data);

void on_mesh_rule_all_elements(GtkWidget* widget, gpointer data);
void on_mesh_rule_add(GtkWidget* widget, gpointer data);
void on_mesh_rule_selected(GtkTreeSelection* selection, gpointer data);
void on_mesh_rule_delete(GtkWidget* widget, gpointer data);
void on_mapped_mesh_create(GtkWidget* widget, gpointer data);
void on_mapped_mesher_close(GtkWidget* widget, gpointer data);

// Where "Create mesh" works and which vykn it starts (tests point it elsewhere).
void set_mapped_mesher_setup(const MappedMesherSetup& setup);

// The refusal of the opening for a structure of `elements` elements: "" when the
// mapped mesher can take it.
std::string mapped_mesher_size_refusal(long elements);

// The panel's widgets and the collected rules, for the tests.
struct MappedMesherWidgets {
    GtkWidget* from = nullptr;
    GtkWidget* till = nullptr;
    GtkWidget* target = nullptr;
    GtkWidget* count[3] = {nullptr, nullptr, nullptr};
    GtkWidget* division[3] = {nullptr, nullptr, nullptr};
    GtkWidget* rule_table = nullptr;
    GtkWidget* element_list = nullptr;
};
const MappedMesherWidgets& mapped_mesher_widgets();
const std::vector<MeshRuleText>& collected_mesh_rules();
