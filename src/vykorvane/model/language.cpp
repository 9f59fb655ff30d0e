#include "vykorvane/model/language.h"

int g_language = 2;
