// The selection popup of the main view (F6 or the dead circumflex key): it clears the
// node and element selections, derives element marks from the selected nodes, grows
// the node selection, turns label ranges into selections, masks marked elements and
// numbers the selection.
#pragma once

#include "vykorvane/view/selection_rules.h"

#include <gtk/gtk.h>

// 1 once an element rule ran; the popup then offers the two mask items.
extern int g_element_selection_active;

// The search of "Nodes onto a surface ..." belongs to the conditions
// (select_surface_nodes_by_angle in conditions/node_selection.h); the shell installs it,
// so the view does not depend on them. Called only when set: without it the item asks
// for the angle and redraws, selecting nothing.
extern int (*g_select_surface_nodes_by_angle)(double angle);

// Builds the popup anew for the model as it is now and pops it up at the pointer.
int show_selection_popup(GdkEventKey* event);
// The menu of the last popup, or nullptr.
GtkWidget* selection_popup_menu();

// The selection channels of the model in memory, for the rules.
SelectionModel current_selection_model();

int on_popup_deselect_nodes();
int on_popup_deselect_elements();
int on_popup_deselect_all();
int mark_elements_rule_a();
int mark_elements_rule_b();
int mark_elements_rule_c();
int grow_nodes_rule_a();
int grow_nodes_rule_b();
int on_popup_choose_surface_nodes();
// Asks for an angle, then selects the surface region around the first selected node.
int on_popup_nodes_onto_surface();
int on_popup_node_labels_to_picking();
int on_popup_element_labels_to_picking();
int on_popup_mask_selected();
int on_popup_mask_unselected();
int on_popup_label_nodes();
int on_popup_label_elements();
// The string-of-nodes search on the model in memory.
int on_popup_node_string_start();
int on_popup_node_string_change();
