#include "vykorvane/view/gui/colour_dialogs.h"

#include "vykorvane/model/language.h"
#include "vykorvane/view/colour_schemes.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/view_state_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/modal.h"

#include <GL/gl.h>

#include <array>
#include <vector>

namespace {

GtkWidget* g_background_dialog = nullptr;
GdkColor g_background_gdk_color{};
guint16 g_background_gdk_alpha = 65535;

GdkColor to_gdk(const float c[3]) {
    GdkColor colour{};
    colour.red = colour_to_16(c[0]);
    colour.green = colour_to_16(c[1]);
    colour.blue = colour_to_16(c[2]);
    return colour;
}

void from_gdk(const GdkColor& colour, float c[3]) {
    c[0] = colour_from_16(colour.red);
    c[1] = colour_from_16(colour.green);
    c[2] = colour_from_16(colour.blue);
}

void show_colour_help() {
    GtkWidget* box = gtk_dialog_new_with_buttons(in_language("Farb-Hilfe", "Color-Help"), dialog_parent(),
                                                 GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    GtkWidget* vbox = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(vbox),
                       gtk_label_new(in_language("\n   Bitte wenden Sie sich an das Benutzer-Handbuch.   \n\n",
                                                 "\n   Plaese refer to the user-manual.   \n\n")),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(box)->vbox), vbox, FALSE, FALSE, 0);
    gtk_widget_show_all(box);
    run_modal_dialog(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

}  // namespace

GtkWidget* background_color_dialog() { return g_background_dialog; }

void on_menu_background_color(GtkWidget* /*widget*/, gpointer /*data*/) {
    const std::array<float, 4> background = background_colour();
    g_background_gdk_color = to_gdk(background.data());
    g_background_gdk_alpha = colour_to_16(background[3]);
    if (g_background_dialog) gtk_widget_destroy(g_background_dialog);
    GtkWidget* dialog = gtk_color_selection_dialog_new(in_language("Farbe wechseln", "Change color"));
    track_widget(dialog, &g_background_dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (dialog_parent()) gtk_window_set_transient_for(GTK_WINDOW(dialog), dialog_parent());
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    set_window_icon(dialog, "../../ico/orvane.png");
    GtkColorSelection* selection = GTK_COLOR_SELECTION(GTK_COLOR_SELECTION_DIALOG(dialog)->colorsel);
    gtk_color_selection_set_has_opacity_control(selection, TRUE);
    gtk_color_selection_set_current_color(selection, &g_background_gdk_color);
    gtk_color_selection_set_current_alpha(selection, g_background_gdk_alpha);
    g_signal_connect(G_OBJECT(dialog), "response", G_CALLBACK(on_background_color_response), nullptr);
    gtk_widget_show_all(dialog);
    redraw_main_view();
    glFlush();
}

void on_background_color_response(GtkDialog* dialog, gint response, gpointer /*data*/) {
    if (response == GTK_RESPONSE_HELP) {
        show_colour_help();
        return;
    }
    if (response == GTK_RESPONSE_OK) {
        GtkColorSelection* selection = GTK_COLOR_SELECTION(GTK_COLOR_SELECTION_DIALOG(dialog)->colorsel);
        gtk_color_selection_get_current_color(selection, &g_background_gdk_color);
        g_background_gdk_alpha = gtk_color_selection_get_current_alpha(selection);
        std::array<float, 4> background{};
        from_gdk(g_background_gdk_color, background.data());
        background[3] = colour_from_16(g_background_gdk_alpha);
        set_background_colour(background);
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_menu_legend_colors(GtkWidget* /*widget*/, gpointer /*data*/) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(in_language("Systemfarben waehlen", "choose system color"),
                                                    dialog_parent(), GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    SystemColours colours = current_system_colours();

    GtkWidget* table = new_table(11, 4, 5, 5);
    // The buttons in the order their colours are taken back.
    std::vector<std::pair<GtkWidget*, float*>> buttons;
    auto add = [&](float* colour, const std::string& title, const std::string& label, guint column, guint row) {
        const GdkColor gdk = to_gdk(colour);
        GtkWidget* button = gtk_color_button_new_with_color(&gdk);
        gtk_color_button_set_title(GTK_COLOR_BUTTON(button), title.c_str());
        gtk_table_attach_defaults(GTK_TABLE(table), button, column, column + 1, row, row + 1);
        gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(label.c_str()), column + 1, column + 2, row, row + 1);
        buttons.emplace_back(button, colour);
    };
    for (guint b = 0; b < 11; ++b) {
        const std::string text = std::string(in_language("Farbe ", "color ")) + std::to_string(b + 1);
        add(colours.band[b], text, text, 0, b);
    }
    add(colours.legend_text, in_language("Beschriftung", "caption"),
        in_language("Legendenbeschriftung", "legend caption"), 2, 0);
    const char* same[][2] = {{"Beschriftung Elemente", "label elements"},
                             {"Beschriftung Knoten", "label nodes"},
                             {"Kanten", "edges"},
                             {"X-Koordinate", "X-coordinate"},
                             {"Y-Koordinate", "Y-coordinate"},
                             {"Z-Koordinate", "Z-coordinate"}};
    float* targets[] = {colours.element_label, colours.node_label, colours.edges,
                        colours.axis[0],       colours.axis[1],    colours.axis[2]};
    for (guint k = 0; k < 6; ++k) {
        const char* text = in_language(same[k][0], same[k][1]);
        add(targets[k], text, text, 2, k + 1);
    }

    GtkWidget* scheme_table = new_table(1, 2, 5, 5);
    GtkWidget* combo =
        new_text_combo({"--", in_language("Standard", "standard"), in_language("Weiss/Schwarz", "white/black"),
                        in_language("Schwarz/Weiss", "black/white")});
    gtk_table_attach_defaults(GTK_TABLE(scheme_table), gtk_label_new(in_language("Farbschema: ", "color sheme: ")), 0,
                              1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(scheme_table), combo, 1, 2, 0, 1);

    GtkWidget* area = GTK_DIALOG(dialog)->vbox;
    gtk_box_pack_start(GTK_BOX(area), table, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), gtk_hseparator_new(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), scheme_table, FALSE, FALSE, 0);
    gtk_widget_show_all(dialog);

    if (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        for (auto& [button, colour] : buttons) {
            GdkColor gdk{};
            gtk_color_button_get_color(GTK_COLOR_BUTTON(button), &gdk);
            from_gdk(gdk, colour);
        }
        const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
        const ColourScheme scheme = active >= 1 && active <= 3 ? static_cast<ColourScheme>(active) : ColourScheme::none;
        take_system_colours(colours, scheme);
    }
    gtk_widget_destroy(dialog);
    redraw_main_view();
}
