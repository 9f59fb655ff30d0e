// The language of every user-visible text: 1 German, 2 English (the default).
#pragma once

extern int g_language;

inline bool is_german() { return g_language == 1; }

// Chooses the German or the English text by the current language.
inline const char* in_language(const char* german, const char* english) {
    return g_language == 1 ? german : english;
}
