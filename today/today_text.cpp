#include "today/today_text.h"

#include "win32/device.h"

namespace {

// The device's own name of the Today screen is "Today" in both languages
// (the Japanese interface texts call it so as well).
const LPCWSTR Texts[2][TT_COUNT] = {
    {
        u"Today",
        u"dddd, MMMM d, yyyy",
        u"Tap here to set owner information",
        u"The launcher is not registered on this device.",
        u"The settings program could not be started.",
        u"Owner Information",
        u"Name:",
        u"Company:",
        u"Telephone:",
        u"The owner information could not be saved.",
    },
    {
        u"Today",
        u"yyyy'年'M'月'd'日'",
        u"ここをタップして所有者情報を設定",
        u"ランチャーはこのデバイスに未登録です。",
        u"設定プログラムを起動できませんでした。",
        u"所有者情報",
        u"名前:",
        u"会社名:",
        u"電話番号:",
        u"所有者情報を保存できませんでした。",
    },
};

} // namespace

LPCWSTR TodayText(int language, TodayTextId id) {
    if (id < 0 || id >= TT_COUNT)
        return u"";
    return Texts[language == 1 ? 1 : 0][id];
}

int ShellLanguage() {
    return PRIMARYLANGID(GetUserDefaultLangID()) == LANG_JAPANESE ? 1 : 0;
}
