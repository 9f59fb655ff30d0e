// What the model core asks of the user interface. The GUI installs its GTK
// implementation at start; without it (console runs, tests, the start-up steps
// before the toolkit exists) every box is written to standard error instead.
#pragma once

enum class MessageBoxKind { error, information, warning };

// The check items of the menus that commands elsewhere (the view commands, the
// postprocessor panel, the colour scale) keep in step with what they show.
enum class MenuCheck {
    constraints_all,
    constraints_u1,
    constraints_u2,
    constraints_u3,
    constraints_u4,
    constraints_u5,
    constraints_u6,
    constraints_u_given,
    constraints_surface_loads,
    constraints_forces_x,
    constraints_forces_y,
    constraints_forces_z,
    no_labels,
    label_pick_nodes,
    label_nodes,
    label_elements,
    label_all,
    deflected,
    range_of_results,
    disp_x,
    disp_y,
    disp_z,
    disp_magnitude,
    stress_corner,
    stress_element,
    stress_gauss,
    force_x,
    force_y,
    force_z,
    force_magnitude,
};

struct UserInterface {
    // A modal box with one OK button; returns when the user has closed it.
    void (*show_message_box)(MessageBoxKind kind, const char* title, const char* text);
    // Leaves the toolkit's main loop when one runs.
    void (*quit_main_loop)();
    // The options dialog opened on a page; returns when the user has closed it.
    int (*show_options_dialog)(unsigned page);
    // Removes the main notebook, so the 3-D view and every page disappear.
    void (*destroy_main_notebook)();
    // The welcome dialog of the first start: 1 when the user pressed OK.
    int (*show_first_start_dialog)();
    // A line on the message status bar under the context "START".
    void (*push_status_text)(const char* text);
    // true once the GL area of the main window exists.
    bool (*main_view_exists)();
    // Shows the main window again with all its children and asks for a redraw.
    void (*show_main_window_again)();
    // A line on the path status bar (the project folder) under the context "START".
    void (*push_path_status_text)(const char* text);
    // Asks for a redraw of the main view; the drawing happens in its expose handler.
    void (*redraw_main_view)();
    // Closing a project: removes the side panel and the statistics, second-view and
    // extra notebook pages that are shown, and switches the labels and the deformed
    // view off.
    void (*remove_project_pages)();
    // Sets the zoom factor back to 1, resets the camera and redraws.
    void (*reset_zoom)();
    // The box that asks whether a solver run may start: true for OK. After OK the box
    // stays on the screen, without function, until close_solver_start_box, which the
    // box of the first program the run starts calls when it takes its place.
    bool (*ask_solver_start)(const char* text);
    // The same box for a run that deletes project data before it starts, with Cancel
    // beside OK: the text names what goes. true for OK, and the box stays as above.
    bool (*ask_run_start_with_cancel)(const char* text);
    // Takes the box of either question away when the run ends, whichever way.
    void (*close_solver_start_box)();
    // Shows the boxes that were held back while the view drew; end_program calls it,
    // so a box that comes before the end is seen.
    void (*show_pending_boxes)();
    // Checks or unchecks a menu item; its "toggled" or "activate" handler runs as
    // when the user chose it. Nothing happens before the menu exists.
    void (*set_menu_check)(MenuCheck item, bool active);
    // The statistics page of a stress display: removed when shown and built anew for
    // the current display mode, the chosen load case kept.
    void (*rebuild_statistics_page)();
    // The results of the project are gone: the postprocessor's (or the topology's)
    // side panel, the statistics page and the second view go, and the Deflected item
    // is unchecked.
    void (*remove_result_displays)();
    // Shows the main window with all its children, without a redraw of the view.
    void (*show_main_window)();
    // The same, but the empty frame of the side-panel place stays hidden.
    void (*show_main_window_without_side_frame)();
    // Calls `poll` from the main loop every few tenths of a second until it returns
    // false; without a main loop nothing is watched.
    void (*watch_until_done)(bool (*poll)());
};

// The interface in use: the console one until the GUI installs its own.
const UserInterface& user_interface();

// Replaces the interface in use; the GUI calls it once after the toolkit starts.
void install_user_interface(const UserInterface& ui);

// The console interface, for tests that install it again.
UserInterface console_user_interface();

// Ends the program with the exit code (standard streams are flushed).
[[noreturn]] void end_program(int exit_code);
