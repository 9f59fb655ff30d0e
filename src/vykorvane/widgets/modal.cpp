#include "vykorvane/widgets/modal.h"

namespace {
ModalAnswerer g_answerer_for_tests = nullptr;
}

gint run_modal_dialog(GtkDialog* dialog) {
    if (g_answerer_for_tests) return g_answerer_for_tests(dialog);
    return gtk_dialog_run(dialog);
}

void set_modal_answerer(ModalAnswerer answerer) { g_answerer_for_tests = answerer; }
