// The placeholder texts of a dialog's controls, replaced from UiText rows.
#pragma once

#include "app/texts/ui_text.h"
#include "win32.h"

struct ControlText {
    int control;
    UiTextRow text;
};

// Sets each control's text to its row in language, in table order.
void SetControlTexts(HWND dialog, int language, const ControlText* texts, int count);
template <int N> void SetControlTexts(HWND dialog, int language, const ControlText (&texts)[N]) {
    SetControlTexts(dialog, language, texts, N);
}
