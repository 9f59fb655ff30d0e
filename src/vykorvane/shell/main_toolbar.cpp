// The main toolbar below the menu bar. Buttons whose command is not part of this
// build yet carry their handler's name in a comment and do nothing until it is
// filled in.
#include "vykorvane/model/language.h"
#include "vykorvane/post/gui/postprocessor_panel.h"
#include "vykorvane/shell/help_dialogs.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/project_dialogs.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/view_commands.h"

#include <string>

namespace {

// The toolkit calls a click handler with the widget and the user data; this wrapper gives the
// argument-free redraw that signature.
void on_refresh_clicked(GtkWidget* /*widget*/, gpointer /*data*/) { redraw_main_view(); }

// Quitting takes the same route as closing the window, but the delete handler gets the button
// instead of the window and a null event, so it must not rely on either. Its result is dropped
// here, whereas after a real delete_event the toolkit would destroy the window on FALSE.
void on_quit_clicked(GtkWidget* widget, gpointer data) { on_main_window_delete(widget, nullptr, data); }

struct ToolbarButton {
    const char* icon;    // file name in the icon folder
    const char* german;  // tooltip
    const char* english;
    GCallback handler;  // nullptr: the command is not part of this build yet
    // Sets a gap behind the button, which closes a group.
    bool space_after;
};

// The rows stand in display order: new, open and close project form the first group because only
// the third sets space_after. G_CALLBACK casts the signature away, so the compiler does not notice
// a handler that takes something other than (GtkWidget*, gpointer).
const ToolbarButton main_toolbar_buttons[] = {
    {"neu.png", "Neues Projekt", "New project", G_CALLBACK(on_menu_new_project), false},
    {"folder16x16.png", "Projekt oeffnen", "Open project", G_CALLBACK(on_menu_open_project), false},
    {"finish16x16.png", "Projekt schliessen", "Close project", G_CALLBACK(on_menu_close_project), true},
    {"import_export_16.png", "Import/Export", "Import/Export", G_CALLBACK(on_toolbar_import_export), false},
    {"pre_16.png", "Praeprozessor", "Preprocessor", G_CALLBACK(on_toolbar_preprocessor), false},
    {"calc16x16.png", "Solver", "Solver", G_CALLBACK(on_menu_solver), false},
    {"post16x16.png", "Postprozessor", "Postprocessor", G_CALLBACK(on_toolbar_postprocessor), true},
    {"schattiert_16.png", "Schattiert", "Shaded", G_CALLBACK(on_menu_shaded), false},
    {"oberflaeche_16.png", "Oberflaechennetz", "Surface mesh", G_CALLBACK(on_menu_surface_mesh), false},
    {"vollnetz_16.png", "Netz", "Mesh", G_CALLBACK(on_menu_mesh), false},
    {"picking.png", "Picking", "Picking", G_CALLBACK(on_menu_picking), true},
    {"x_y_view_16.png", "X-Y-Ansicht", "X-Y-View", G_CALLBACK(on_menu_view_xy), false},
    {"x_z_view_16.png", "X-Z-Ansicht", "X-Z-View", G_CALLBACK(on_menu_view_xz), false},
    {"y_z_view_16.png", "Y-Z-Ansicht", "Y-Z-View", G_CALLBACK(on_menu_view_yz), true},
    {"koord_16.png", "Koordinatensystem anzeigen", "Show coordinate system", G_CALLBACK(on_menu_coordinate_system),
     false},
    {"rbd_16.png", "Randbedingungen anzeigen", "Show constraints", G_CALLBACK(on_toolbar_constraints_panel), true},
    {"einpassen.png", "Autoscale", "Autoscale", G_CALLBACK(on_menu_autoscale), false},
    {"reset.png", "Fensterneuaufbau", "Refresh", G_CALLBACK(on_refresh_clicked), true},
    {"beleuchtung_16.png", "Projektinformationen", "Project information", G_CALLBACK(on_menu_project_information),
     false},
    {"hilfe_16.png", "Hilfe", "Help", G_CALLBACK(on_toolbar_help), true},
    {"exit16x16.png", "Beenden", "Quit", G_CALLBACK(on_quit_clicked), true},
};

}  // namespace

// The tooltips are chosen while the toolbar is built, so a later change of language does not reach
// an existing one. The caller packs the returned widget; build_main_window puts it into the main
// toolbar's box.
GtkWidget* build_main_toolbar() {
    GtkWidget* toolbar = gtk_toolbar_new();
    gtk_toolbar_set_orientation(GTK_TOOLBAR(toolbar), GTK_ORIENTATION_HORIZONTAL);
    // With icons only, the text "Projekt" that each item gets below is not displayed; the tooltip
    // tells the buttons apart.
    gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), GTK_TOOLBAR_ICONS);
    gtk_container_set_border_width(GTK_CONTAINER(toolbar), 0);
    for (const ToolbarButton& button : main_toolbar_buttons) {
        // A missing icon file leaves the button without its picture.
        const std::string file = std::string("../../ico/") + button.icon;
        // The icon path is relative to the working directory, not to the program file. The last
        // argument is the user data, so each handler receives a null data pointer.
        gtk_toolbar_append_item(GTK_TOOLBAR(toolbar), "Projekt", in_language(button.german, button.english), "Private",
                                gtk_image_new_from_file(file.c_str()), button.handler, nullptr);
        if (button.space_after) gtk_toolbar_append_space(GTK_TOOLBAR(toolbar));
    }
    return toolbar;
}
