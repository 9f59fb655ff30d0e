// The modal start dialog: the user opens or creates a project, or leaves.
#pragma once

// 1 while a project folder is open.
extern int g_project_open;

// Runs the start dialog; returns when the user has opened or created a project or has
// closed the dialog.
void show_start_dialog();
