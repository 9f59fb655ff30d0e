// A German locale (decimal comma) for tests of texts that must keep the decimal
// point whatever locale the program runs in. The locale is compiled from the
// system's locale sources into a folder of the test run, so no locale has to be
// installed on the machine.
#pragma once

#include <string>

// Compiles de_DE.UTF-8 once per process and makes LC_NUMERIC use it: true when
// printf now writes 25.5 as "25,5". The previous LC_NUMERIC is kept for
// restore_numeric_locale.
bool use_german_numeric_locale();

// LC_NUMERIC back to what it was before use_german_numeric_locale.
void restore_numeric_locale();
