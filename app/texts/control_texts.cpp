/*
 * Fills a dialog's controls from a table pairing control ids with text rows.
 */
#include "app/texts/control_texts.h"

void SetControlTexts(HWND dialog, int language, const ControlText* texts, int count) {
    for (int i = 0; i < count; i++)
        SetDlgItemTextW(dialog, texts[i].control, UiText(language, texts[i].text));
}
