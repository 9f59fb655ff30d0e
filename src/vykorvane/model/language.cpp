/*
 * Defines the current language, which is English until something assigns another.
 */
#include "vykorvane/model/language.h"

int g_language = language_english;
