/*
 * Picks each text from a table indexed by language, then by ShellText, so both language rows must
 * list their strings in the enum's order.
 */
#include "platform/shell/shell_texts.h"

#include "win32/device.h"

namespace kv::shell {

namespace {

// The device names the Today screen "Today" in both languages.
const LPCWSTR kTexts[2][int(ShellText::Count)] = {
    {
        u"Start",
        u"Today",
        u"Programs",
        u"Settings",
        u"Start",
        u"File: %s\r\nCommand line: %s\r\n(programs are not run on this host)",
    },
    {
        u"スタート",
        u"Today",
        u"プログラム",
        u"設定",
        u"起動",
        u"ファイル: %s\r\nコマンドライン: %s\r\n(このホストではプログラムを実行しません)",
    },
};

} // namespace

LPCWSTR Text(ShellText id) {
    int language = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_JAPANESE ? 1 : 0;
    int i = int(id);
    // Count and values outside the enum give an empty string, not null.
    return i >= 0 && i < int(ShellText::Count) ? kTexts[language][i] : u"";
}

} // namespace kv::shell
