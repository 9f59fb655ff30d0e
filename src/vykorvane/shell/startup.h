// The start-up of vykorvane: settings, limits and model memory first (these steps
// work without a display), then the toolkit, the environment and the views.
#pragma once

// Runs the program and returns its exit code.
int run_vykorvane(int argc, char** argv);
