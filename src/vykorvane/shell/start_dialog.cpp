#include "vykorvane/shell/start_dialog.h"

int g_project_open = 0;

// The project dialogs are not in this build yet: the dialog ends at once, without a
// project, so the start ends as if the user had closed it.
void show_start_dialog() {}
