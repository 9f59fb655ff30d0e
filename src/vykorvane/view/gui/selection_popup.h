// The selection popup of the main view (F6 or the dead circumflex key): it clears the
// node and element selections, derives element marks from the selected nodes, grows
// the node selection, turns label ranges into selections, masks marked elements and
// numbers the selection.
#pragma once

#include "vykorvane/view/selection_rules.h"
#include "vykorvane/view/view_state_commands.h"

#include <gtk/gtk.h>

// Builds the popup anew for the model as it is now and pops it up at the pointer.
int show_selection_popup(GdkEventKey* event);
// The menu of the last popup, or nullptr.
GtkWidget* selection_popup_menu();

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
