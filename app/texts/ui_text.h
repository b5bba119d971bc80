// The constant interface texts in English (language 0) and Japanese (1).
#pragma once

#include "win32/types.h"

#define UI_TEXT_ROWS 84
#define UI_LANGUAGES 2

// Text of row index (0..83) in language; a language other than 0 and 1
// gives English, an index outside the table the empty text.
LPCWSTR UiText(int language, int index);
// Label of a language's radio button: "English", "Japanese".
LPCWSTR LanguageNames(int language);
// The help and credits text of the Help page (the same English text for
// every language), CR LF line breaks.
LPCWSTR HelpText(int language);
