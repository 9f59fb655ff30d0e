// The two material pages of the main notebook: "Material", where the database is
// listed, added to, edited and deleted and one material's values are shown and
// edited, and "Apply material" ("Material zuweisen"), where database materials are
// assigned to element ranges of the project and the assignment is saved. The rules
// live in the GTK-free files beside this one; the handlers here read their widgets,
// call one rule and show what it returns.
#pragma once

#include <gtk/gtk.h>

// Opens the page in `notebook` (the main notebook), or switches to it when it is open.
void show_material_database_page(GtkWidget* notebook);
void show_material_assignment_page(GtkWidget* notebook);

// Takes both pages out of their notebook (a project closes).
void close_material_pages();

// The widgets of the open pages; nullptr while a page is closed. For the tests,
// which press the buttons and read the lists as a user would.
struct MaterialDatabasePageWidgets {
    GtkWidget* page = nullptr;
    GtkWidget* list = nullptr;  // the database list (four text columns)
    GtkWidget* add = nullptr;
    GtkWidget* edit = nullptr;
    GtkWidget* remove = nullptr;
    GtkWidget* law_combo = nullptr;
    // Built with the law row but placed in no container: the page shows neither.
    GtkWidget* law_go = nullptr;    // takes the combo's law into the nonlinear frame
    GtkWidget* law_help = nullptr;  // the overview of the material laws
    GtkWidget* linear_frame = nullptr;
    GtkWidget* thermal_frame = nullptr;
    GtkWidget* nonlinear_frame = nullptr;
    GtkWidget* thermal_add = nullptr;
    GtkWidget* thermal_delete = nullptr;
    GtkWidget* law_add = nullptr;
    GtkWidget* law_delete = nullptr;
    GtkWidget* close = nullptr;
};
const MaterialDatabasePageWidgets& material_database_page_widgets();

struct MaterialAssignmentPageWidgets {
    GtkWidget* page = nullptr;
    GtkWidget* database_list = nullptr;
    GtkWidget* assignment_list = nullptr;  // name, part, from, through, order, law
    GtkWidget* integration_order = nullptr;
    GtkWidget* from = nullptr;
    GtkWidget* through = nullptr;
    GtkWidget* all_elements = nullptr;
    GtkWidget* law_combo = nullptr;
    GtkWidget* add = nullptr;
    GtkWidget* remove = nullptr;
    GtkWidget* save = nullptr;
    GtkWidget* close = nullptr;
    GtkWidget* info = nullptr;  // the information panel while one is shown
};
const MaterialAssignmentPageWidgets& material_assignment_page_widgets();
