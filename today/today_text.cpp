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
    },
    {
        u"Today",
        u"yyyy'年'M'月'd'日'",
        u"ここをタップして所有者情報を設定",
        u"ランチャーはこのデバイスに未登録です。",
        u"設定プログラムを起動できませんでした。",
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
