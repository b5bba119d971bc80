// The property that ties korvane-dat's commands together, on random valid
// and mutated settings files: the JSON that show prints builds back to the
// bytes that convert writes, and what convert writes loads whole and
// converts to itself. The commands' own steps run in process: load, JSON,
// JSON read, save.
#ifdef KV_HAS_DAT_LIBRARY

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/support/settings_file/settings_fixture.h"
#include "tools/korvane-dat/config_from_json.h"
#include "tools/korvane-dat/config_json.h"

namespace {

// Cases of each kind, from a fixed seed: the same files in every run.
const int kCases = 600;
const unsigned kSeed = 20250104;

// Bytes written to an in-memory stream by write(stream).
template <typename Write> std::string Written(Write write) {
    char* bytes = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&bytes, &length);
    EXPECT_NE(out, nullptr);
    bool ok = write(out);
    std::fclose(out);
    std::string result(bytes, length);
    std::free(bytes);
    EXPECT_TRUE(ok);
    return result;
}

int Load(const std::string& file) {
    ResetLauncherConfig();
    FILE* in = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
    if (in == nullptr) // fmemopen refuses an empty buffer
        return 0;
    int result = LoadSettingsStream(in);
    std::fclose(in);
    return result;
}

std::string Saved() {
    return Written([](FILE* out) { return WriteSettingsStream(out) == 1; });
}

class Generator {
  public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    int Number() {
        const int edges[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX, 8, 1855, 19};
        return Below(3) == 0 ? edges[Below(9)]
                             : std::uniform_int_distribution<int>(-100000, 100000)(random_);
    }

    // A text the file can hold: no LF or NUL, at most 253 units; CRs,
    // surrogates (paired and lone) and units holding the byte 0A included.
    std::u16string Text() {
        const char16_t units[] = {u'a',   u'Z',   u' ',  u'\r', u'\t',  0xD800,
                                  0x0A0A, 0x010A, u'\\', u'"',  0xFF7D, 0xFEFF};
        size_t length = Below(8) == 0 ? 240 + Below(14) : Below(12);
        std::u16string text;
        while (text.size() < length) {
            if (Below(10) == 0 && text.size() + 2 <= length)
                text += u"\U0001F600";
            else
                text += units[Below(12)];
        }
        return text;
    }

    // A settings file as the writer writes it of a random model, read back
    // as an older version would hold it when old.
    std::string ValidFile() {
        ResetLauncherConfig();
        for (const GlobalSettingField& f : GlobalSettingFields) {
            if (f.number != nullptr)
                LauncherConfig.*f.number = Number();
            else
                LauncherConfig.*f.text = Text().c_str();
        }
        for (int g = 0; g < GROUP_COUNT; ++g) {
            for (const GroupSettingField& f : GroupSettingFields) {
                if (f.number != nullptr)
                    LauncherConfig.Groups[g].*f.number = Number();
                else
                    LauncherConfig.Groups[g].*f.text = Text().c_str();
            }
            int count = Below(3) == 0 ? Below(6) : 0;
            EXPECT_EQ(ReplaceShortcutList(g, count), 1);
            for (int i = 0; i < count; ++i) {
                ShortcutItem& item = LauncherConfig.Items[g][i];
                for (CompactText* t :
                     {&item.Name, &item.FilePath, &item.CommandLine, &item.IconPath}) {
                    std::u16string text = Text();
                    t->Assign(text.data(), text.size());
                }
                item.IconIndex = Number();
            }
        }
        std::vector<std::u16string> lines = SplitLines(Saved());
        int version = 1200 + Below(7);
        if (version < 1205) {
            lines[2] = std::u16string(u"12") + char16_t(u'0' + version % 100 / 10) +
                       char16_t(u'0' + version % 10) + u"\r\n";
            // The header values after the version's last, and (1200) each
            // group's ImportPath.
            int kept = 15 + (version - 1201 > 0 ? version - 1201 : 0);
            lines.erase(lines.begin() + 4 + kept, lines.begin() + 4 + 21);
            if (version == 1200) {
                size_t line = 4 + static_cast<size_t>(kept) + 3;
                for (int g = 0; g < GROUP_COUNT; ++g) {
                    lines.erase(lines.begin() + static_cast<long>(line) + 19);
                    line += 20 + 5 * static_cast<size_t>(LauncherConfig.ItemCount[g]);
                }
            }
        }
        std::u16string text;
        for (const std::u16string& line : lines)
            text += line;
        return Utf16Bytes(text);
    }

    // The valid file with a few units changed, put in or taken out: line
    // ends, NULs and CRs among them, whole lines doubled, an end cut off.
    std::string MutatedFile() {
        std::string bytes = ValidFile();
        std::u16string units;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += char16_t(static_cast<unsigned char>(bytes[i]) |
                              static_cast<unsigned char>(bytes[i + 1]) << 8);
        const char16_t specials[] = {u'\n', u'\r', 0, u'0', u'-', u'x', 0x0A0A};
        int mutations = 1 + Below(3);
        for (int m = 0; m < mutations && !units.empty(); ++m) {
            size_t at = static_cast<size_t>(Below(static_cast<int>(units.size())));
            switch (Below(6)) {
            case 0: units[at] = specials[Below(7)]; break;
            case 1: units.insert(at, 1, specials[Below(7)]); break;
            case 2: units.erase(at, 1 + static_cast<size_t>(Below(8))); break;
            case 3: units.insert(at, std::u16string(250 + Below(12), u'L')); break;
            case 4: {
                size_t start = units.rfind(u'\n', at);
                start = start == std::u16string::npos ? 0 : start + 1;
                size_t end = units.find(u'\n', at);
                if (end != std::u16string::npos)
                    units.insert(start, units.substr(start, end + 1 - start));
                break;
            }
            default: units.resize(at); break;
            }
        }
        std::string out = Utf16Bytes(units);
        if (Below(20) == 0)
            out += 'x'; // an odd last byte
        return out;
    }

  private:
    std::mt19937 random_;
};

// show, then build of its JSON, against convert; then what convert wrote,
// loaded again.
void CheckShowBuildConvert(const std::string& file) {
    int result = Load(file);
    ASSERT_EQ(SettingsLoadShortfall(), NO_LOAD_SHORTFALL);
    std::string json = "{\"result\":" + std::to_string(result) +
                       ",\"config\":" + Written([](FILE* out) { return WriteConfigJson(out); }) +
                       "}\n";
    std::string converted = Saved();
    std::string error, notes;
    ASSERT_TRUE(ConfigFromJson(json.data(), json.size(), &error, &notes)) << error;
    ASSERT_TRUE(Saved() == converted) << "build of show's JSON differs from convert";
    ASSERT_EQ(Load(converted), 1) << "convert wrote a file that does not load whole";
    ASSERT_TRUE(Saved() == converted) << "convert of convert's file differs from it";
}

TEST(KorvaneDatProperty, ShowThenBuildWritesTheBytesOfConvert) {
    Generator generator(kSeed);
    int incomplete = 0;
    for (int n = 0; n < kCases; ++n) {
        SCOPED_TRACE("valid case " + std::to_string(n));
        std::string file = generator.ValidFile();
        ASSERT_EQ(Load(file), 1) << "a file as the writer writes it loads whole";
        CheckShowBuildConvert(file);
    }
    for (int n = 0; n < kCases; ++n) {
        SCOPED_TRACE("mutated case " + std::to_string(n));
        std::string file = generator.MutatedFile();
        incomplete += Load(file) == 0;
        CheckShowBuildConvert(file);
        if (testing::Test::HasFatalFailure())
            return;
    }
    // The mutations reach the loader's faults, not only the texts.
    EXPECT_GT(incomplete, kCases / 4);
    ResetLauncherConfig();
}

} // namespace

#endif
