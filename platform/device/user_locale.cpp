// The user's default language: the "Locale" value (hex digits, as
// "00000411") under HKEY_CURRENT_USER\Control Panel\International, English
// US when it is missing or not a locale.
#include "win32/device.h"

// Reads the user's locale text from the registry, parses it as hexadecimal and returns its low 16
// bits as the language, falling back to US English at each failure.
LANGID GetUserDefaultLangID() {
    const LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return kEnglishUs;
    WCHAR text[16] = {};
    // One character is held back from the size, so the zero-filled buffer stays terminated even if
    // the stored text is not.
    DWORD type = 0, size = sizeof text - sizeof(WCHAR);
    LONG status =
        RegQueryValueExW(key, u"Locale", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return kEnglishUs;
    uint32_t locale = 0;
    int digits = 0;
    for (const WCHAR* p = text; *p; ++p, ++digits) {
        int v = *p >= u'0' && *p <= u'9'   ? *p - u'0'
                : *p >= u'a' && *p <= u'f' ? *p - u'a' + 10
                : *p >= u'A' && *p <= u'F' ? *p - u'A' + 10
                                           : -1;
        // More than eight digits would push bits out of the 32-bit value.
        if (v < 0 || digits >= 8)
            return kEnglishUs;
        locale = locale << 4 | uint32_t(v);
    }
    // "00000411" gives 0x0411. An empty text or a neutral primary language counts as no locale.
    LANGID language = LANGID(locale & 0xFFFF);
    return digits > 0 && PRIMARYLANGID(language) != LANG_NEUTRAL ? language : kEnglishUs;
}
