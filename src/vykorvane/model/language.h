// The language of every user-visible text: 1 German, 2 English (the default).
#pragma once

#include "formats/dimension_file.h"

// language_german or language_english, as the dimension file stores them;
// language_unset before that file is read.
extern int g_language;

inline bool is_german() { return g_language == language_german; }

// Chooses the German or the English text by the current language.
inline const char* in_language(const char* german, const char* english) {
    return g_language == language_german ? german : english;
}
