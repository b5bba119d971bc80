// Resources by language: the language asked, then the user's default
// language, then a neutral one, then the first; a string table block comes
// whole from one language. The fixture is compiled by each resource
// compiler the build found, since they order the records apart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_device.h"
#include "win32/device.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace {

// MAKELANGID puts the sublanguage above the ten bits of the primary language: Japanese is 1 << 10
// | 0x11 = 0x0411, the number the locale text "00000411" spells in hex. English US is 0x0409 in
// the same way.
const LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
const LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID kGerman = 0x0407, kFrench = 0x040C;

// Splits the comma-separated list the build defines. An empty list gives no files and would let a
// loop over them pass without testing, hence the check for emptiness in the first test.
std::vector<std::string> FixtureFiles() {
    std::vector<std::string> files;
    std::stringstream list(KV_LANGUAGES_RES);
    for (std::string file; std::getline(list, file, ',');)
        files.push_back(file);
    return files;
}

// A file that cannot be opened yields no bytes, and an empty image is refused, so the callers'
// null check covers a missing file too.
HINSTANCE Register(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return kv::res::RegisterModule(bytes);
}

// Returns void because the ASSERT macros need it. They leave only this helper: a failed write is
// recorded, but the calling test carries on.
void SetUserLocale(const char16_t* locale) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::u16string text = locale;
    // The size is in bytes and counts the terminator: eight digits take (8 + 1) * 2 = 18, and the
    // empty string takes 2.
    ASSERT_EQ(RegSetValueExW(key, u"Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The RCDATA resource's two letters as found in language (0: none asked).
std::string Found(HINSTANCE module, int id, LANGID language) {
    // FindResourceExW takes the type before the name, the reverse of FindResourceW.
    HRSRC found = FindResourceExW(module, RT_RCDATA, MAKEINTRESOURCEW(id), language);
    if (found == nullptr)
        return "none";
    auto* p = static_cast<const char*>(LockResource(LoadResource(module, found)));
    // The length comes from the resource record, since raw data need not end in a zero.
    return std::string(p, SizeofResource(module, found));
}

std::string String(HINSTANCE module, UINT id) {
    WCHAR text[64];
    int length = LoadStringW(module, id, text, 64);
    // Built from the returned length, so a string that is not found becomes "".
    return kv::test::U8(std::u16string(text, size_t(length)));
}

TEST(ResLanguages, FoundInTheLanguageAskedThenTheUsersThenNeutralThenTheFirst) {
    kv::test::TempDevice device; // the user's language lives in its registry
    std::vector<std::string> files = FixtureFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        HINSTANCE module = Register(file);
        ASSERT_NE(module, nullptr);
        struct Case {
            const char16_t* userLocale; // nullptr: not set (English US)
            int id;
            LANGID asked;
            const char* found;
        };
        // The rows walk down the fallback order. Resource 50 asked in German has no such version
        // and falls to the user's English. Resource 51 has no English, so an English user gets the
        // neutral "nt". Resource 52 has neither the language asked, the user's, nor a neutral one,
        // so its first version, "de", is used. A locale that does not parse counts as English US.
        const Case cases[] = {
            {nullptr, 50, 0, "en"},
            {nullptr, 50, kJapanese, "ja"},
            {nullptr, 50, kGerman, "en"},
            {nullptr, 51, 0, "nt"},
            {nullptr, 51, kJapanese, "ja"},
            {nullptr, 52, 0, "de"},
            {nullptr, 52, kFrench, "de"},
            {nullptr, 53, 0, "none"},
            {u"00000411", 50, 0, "ja"},
            {u"00000411", 50, kEnglishUs, "en"},
            {u"00000411", 51, 0, "ja"},
            {u"00000407", 51, 0, "nt"},
            {u"0000040C", 52, 0, "de"} /* no French: the first */,
            {u"bogus", 50, 0, "en"},
        };
        for (const Case& c : cases) {
            // A null locale is written as an empty value, not deleted; the lookup must treat that
            // as unset.
            SetUserLocale(c.userLocale ? c.userLocale : u"");
            EXPECT_EQ(Found(module, c.id, c.asked), c.found)
                << "resource " << c.id << " asked " << std::hex << c.asked << " user "
                << (c.userLocale ? kv::test::U8(c.userLocale) : "unset");
        }
        // The last row left "bogus" behind. With the locale cleared, a search that names no
        // language must return the very same handle as one that asks for English US.
        SetUserLocale(u"");
        EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(50), RT_RCDATA),
                  FindResourceExW(module, RT_RCDATA, MAKEINTRESOURCEW(50), kEnglishUs));
        kv::res::UnregisterModule(module);
    }
}

TEST(ResLanguages, AStringTableBlockComesWholeFromOneLanguage) {
    kv::test::TempDevice device;
    for (const std::string& file : FixtureFiles()) {
        SCOPED_TRACE(file);
        HINSTANCE module = Register(file);
        ASSERT_NE(module, nullptr);
        SetUserLocale(u"");
        EXPECT_EQ(GetUserDefaultLangID(), kEnglishUs);
        // Strings are stored sixteen to a block, so 1, 2 and 3 share one block, while 17 and 33
        // each fall in a later one. The language is chosen per block: string 2 stays empty for an
        // English user although the Japanese block has it.
        EXPECT_EQ(String(module, 1), "one");
        EXPECT_EQ(String(module, 2), "") << "English has no string 2 in that block";
        EXPECT_EQ(String(module, 3), "three");
        EXPECT_EQ(String(module, 17), "neutral");
        EXPECT_EQ(String(module, 33), "deutsch") << "the first block of that number";
        // The module stays registered across the change, so the language must be looked up at each
        // load and not fixed at registration.
        SetUserLocale(u"00000411");
        EXPECT_EQ(GetUserDefaultLangID(), kJapanese);
        EXPECT_EQ(String(module, 1), "ichi");
        EXPECT_EQ(String(module, 2), "ni");
        EXPECT_EQ(String(module, 3), "") << "Japanese has no string 3 in that block";
        EXPECT_EQ(String(module, 17), "neutral");
        SetUserLocale(u"");
        kv::res::UnregisterModule(module);
    }
}

} // namespace
