// The Today screen as the device shows it, run headless: the theme under
// the items (the launcher's own background winning where it has one), the
// owner information dialog and its registry value, and the two soft keys;
// read from the state dump and the screen's pixels on both screens.
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "resources/resource_ids.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_device.h"
#include "tests/today/today_fixture.h"
#include "today/owner_info.h"
#include "today/today_screen.h"
#include "today/today_theme.h"

namespace {

using namespace today_test;
using kv::test::HeadlessRun;
using nlohmann::json;

// The colours differ from each other and from white, so one pixel is enough to tell which layer is
// on top there. They have no alpha byte, to match what Rgb returns.
const uint32_t ThemeColour = 0x208040;
const uint32_t WallColour = 0x3050C0;
const uint32_t OwnBackgroundColour = 0xC03020;
const uint32_t LauncherBarColour = 0xE0E4EC; // the launcher's own band

// Sets up a device whose launcher has a background picture for one group, and leaves the theme,
// the owner and the language to each test. The tests write pictures and registry values first and
// then run the Today screen, which finds them on the device. A first run usually gives the
// rectangles, and a second one taps there and takes dumps and shots. After a run, the owner tests
// mount the device again and read the registry themselves.
class TodayShellTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetLauncherConfig();
        // Group 1 is Tools. Group 0 gets no picture of its own, so the same screen can show the
        // theme in one group and this picture in the other. The path has to be set before the
        // settings are saved; the picture itself is written at the end.
        LauncherConfig.Groups[1].backbmpfile = u"\\My Documents\\own.bmp";
        device_.MakeFolder("\\Windows");
        ASSERT_EQ(SaveSettingsFile(), 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TodayItemKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        Picture("\\My Documents\\own.bmp", OwnBackgroundColour);
    }

    // The folder is the part before the last backslash, so \My Documents\own.bmp makes \My
    // Documents. The picture is one solid colour, so a pixel of it reads the same wherever it is
    // placed or however it is stretched.
    void Picture(const std::string& path, uint32_t rgb) {
        device_.MakeFolder(path.substr(0, path.rfind('\\')));
        kv::test::WriteHostFile(device_.Host(path),
                                kv::test::BmpFile(kv::test::SolidPixmap(8, 8, 0xFF000000 | rgb)));
    }

    // Returns nothing because ASSERT needs a void function; a failure here ends this helper, not
    // the test that called it.
    void SetString(HKEY root, LPCWSTR path, LPCWSTR name, LPCWSTR value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // lstrlenW leaves out the terminating null, so one unit is added: 00000411 is stored as 9
        // units, 18 bytes.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       DWORD((lstrlenW(value) + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    // Changes the device for the runs that follow, and nothing sets it back within a test, so
    // English checks have to come first.
    void Japanese() {
        SetString(HKEY_CURRENT_USER, u"Control Panel\\International", u"Locale", u"00000411");
    }

    HeadlessRun Run(const std::string& script, const Screen& screen) {
        return RunToday(device_.Dir(), script, screen);
    }

    kv::test::TempDevice device_;
};

// A missing launcher window comes back as null, so callers have one value to check before they
// index into it.
json LauncherOf(const HeadlessRun& run, const std::string& name) {
    json item = Window(run, name, "KvLauncherItem", IDC_TODAY_LAUNCHER);
    return item.is_null() ? item : item["launcher"];
}

// Drops the alpha byte so that a pixel compares directly with the colours above.
uint32_t Rgb(const Shot& shot, int x, int y) {
    return shot.At(x, y) & 0xFFFFFF;
}

TEST_F(TodayShellTest, TheThemeIsUnderTheItemsAndTheLaunchersOwnBackgroundWins) {
    Picture("\\Windows\\tdywater.bmp", ThemeColour);
    for (const Screen& s : Screens) {
        HeadlessRun first = Run("dump s\n", s);
        json l = LauncherOf(first, "s");
        ASSERT_FALSE(l.is_null()) << first.output;
        EXPECT_EQ(Window(first, "s", "KvTodayWin")["theme"], "\\Windows\\tdywater.bmp");
        // The first shot shows the group the launcher starts with. The tap on the second tab then
        // brings up Tools for the other shot.
        std::string script = "shot main.png\n" + TapAt(l["tabs"][1]["rect"]) + "shot tools.png\n";
        HeadlessRun run = Run(script, s);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Shot main = Decode(run.dumps["main.png"]);
        Shot tools = Decode(run.dumps["tools.png"]);
        // Stops before pixels are read from a shot that didn't decode, whose width would be 0.
        ASSERT_EQ(main.width, s.width);
        json date = Window(first, "s", "KvTodayLine", IDC_TODAY_DATE)["rect"];
        json area = l["background"]["rect"];
        json bar = l["menuBar"];
        // Four pixels under the owner line's lower edge, in the part of the screen that the lines
        // leave empty.
        int belowOwner =
            Window(first, "s", "KvTodayLine", IDC_TODAY_OWNER)["rect"][3].get<int>() + 4;
        // Beside the date's text, in the launcher's empty icon space and
        // under the owner line: the theme; the launcher's band stays its own.
        EXPECT_EQ(Rgb(main, s.width - 3, (date[1].get<int>() + date[3].get<int>()) / 2),
                  ThemeColour);
        // Right and bottom edges lie just outside a rectangle, so three less is a point inside its
        // corner, away from the icons: an area ending at 240, 180 is read at 237, 177.
        EXPECT_EQ(Rgb(main, area[2].get<int>() - 3, area[3].get<int>() - 3), ThemeColour);
        EXPECT_EQ(Rgb(main, s.width / 2, belowOwner), ThemeColour);
        EXPECT_EQ(Rgb(main, bar[0].get<int>(), bar[1].get<int>() + 3), LauncherBarColour);
        // The Tools group's own background covers its icon area.
        EXPECT_EQ(Rgb(tools, area[2].get<int>() - 3, area[3].get<int>() - 3), OwnBackgroundColour);
        // The group's picture has to stay within the launcher, so the same point under the owner
        // line still shows the theme.
        EXPECT_EQ(Rgb(tools, s.width / 2, belowOwner), ThemeColour);
    }
}

TEST_F(TodayShellTest, ThePictureTheRegistryNamesWinsAndWithoutAnyTheScreenIsWhite) {
    Picture("\\Windows\\tdywater.bmp", ThemeColour);
    Picture("\\My Documents\\wall.bmp", WallColour);
    // Both pictures exist at this point, so the result shows which one wins and not merely which
    // one was found.
    SetString(HKEY_CURRENT_USER, TodayThemeKey, TodayWallValue, u"\\My Documents\\wall.bmp");
    const Screen& s = Screens[1];
    HeadlessRun named = Run("dump s\nshot s.png\n", s);
    EXPECT_EQ(Window(named, "s", "KvTodayWin")["theme"], "\\My Documents\\wall.bmp");
    // On this 240 by 320 screen the point is 120, 280, in the empty part above the soft keys. The
    // checks below read the same point.
    EXPECT_EQ(Rgb(Decode(named.dumps["s.png"]), s.width / 2, s.height - 40), WallColour);

    // A name that loads nothing falls back to the theme's own picture; with
    // neither the screen stays white.
    SetString(HKEY_CURRENT_USER, TodayThemeKey, TodayWallValue, u"\\My Documents\\none.bmp");
    HeadlessRun fallback = Run("shot s.png\n", s);
    EXPECT_EQ(Rgb(Decode(fallback.dumps["s.png"]), s.width / 2, s.height - 40), ThemeColour);
    // The registry still names a picture that doesn't exist, so with this file gone both sources
    // fail.
    std::filesystem::remove(device_.Host("\\Windows\\tdywater.bmp"));
    HeadlessRun none = Run("dump s\nshot s.png\n", s);
    EXPECT_EQ(Window(none, "s", "KvTodayWin")["theme"], "");
    EXPECT_EQ(Rgb(Decode(none.dumps["s.png"]), s.width / 2, s.height - 40), 0xFFFFFFu);
}

// The Owner value as the test reads it back from the device's registry.
std::vector<uint8_t> OwnerValueBytes() {
    HKEY key = nullptr;
    // The buffer has room to spare for the 638 bytes the tests expect. The query is told its size
    // and puts the number of bytes it stored in the same variable.
    std::vector<uint8_t> bytes(2048);
    DWORD type = 0, size = DWORD(bytes.size());
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OwnerKey, 0, 0, &key) != ERROR_SUCCESS)
        return {};
    LONG status = RegQueryValueExW(key, OwnerValue, nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    // A value of another type counts as none. A missing key, a missing value and one too big for
    // the buffer also end in an empty result, which a test can read as nothing stored.
    if (status != ERROR_SUCCESS || type != REG_BINARY)
        return {};
    bytes.resize(size);
    return bytes;
}

// Reads a text field of UTF-16 units, low byte first: the bytes 54 00 give 0x0054, the letter T.
// The offset is in bytes but the length is in units. Reading stops at a null, at the field's end
// or at the end of the data, so a short value can't be read past its end.
std::string FieldAt(const std::vector<uint8_t>& bytes, size_t offset, size_t units) {
    std::string out;
    for (size_t i = 0; i < units && offset + 2 * i + 1 < bytes.size(); i++) {
        char16_t c = char16_t(bytes[offset + 2 * i] | bytes[offset + 2 * i + 1] << 8);
        if (c == 0)
            break;
        out += kv::test::U8(std::u16string(1, c));
    }
    return out;
}

TEST_F(TodayShellTest, TheOwnerLineOpensTheOwnerDialogWhoseValuesLiveInTheRegistry) {
    // An address the dialog does not show, kept in its place.
    std::vector<uint8_t> seeded(638, 0);
    const char16_t address[] = u"1 Main Street";
    // The text is plain ASCII, so writing the low bytes is enough; the high bytes are already 0.
    // The digit 1 goes to byte 144 and the space after it to 146.
    for (size_t i = 0; address[i]; i++)
        seeded[144 + 2 * i] = uint8_t(address[i]);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, OwnerKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, OwnerValue, 0, REG_BINARY, seeded.data(), DWORD(seeded.size()));
    RegCloseKey(key);

    // Both screens use one device, so the second round opens the dialog with the first round's
    // owner in it. A different name each time shows that typing replaced the old text and that the
    // value was written again.
    for (const Screen& s : Screens) {
        HeadlessRun first = Run("dump s\n", s);
        json owner = Window(first, "s", "KvTodayLine", IDC_TODAY_OWNER);
        ASSERT_FALSE(owner.is_null()) << first.output;
        std::string name = s.width == 480 ? "Taro Yamada" : "Hanako Sato";
        std::string script = TapAt(owner["rect"]) + "dump dialog\nshot dialog.png\ntype " + name +
                             "\nkey Tab\ntype Example Co.\nkey Tab\ntype 03-1234-5678\n";
        // This run types the same text but ends without a tap on done: it is there to find that
        // button. The next run starts over and presses it.
        HeadlessRun opened = Run(script + "dump typed\n", s);
        json done = Window(opened, "dialog", "KvNavigationBar")["doneRect"];
        ASSERT_FALSE(done.is_null()) << opened.output;
        HeadlessRun run = Run(script + TapAt(done) + "dump stored\n", s);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        json dialog = Window(run, "dialog", "#32770");
        ASSERT_FALSE(dialog.is_null());
        EXPECT_EQ(dialog["text"], "Owner Information");
        EXPECT_EQ(Window(run, "dialog", "STATIC", IDC_OWNER_COMPANY_LABEL)["text"], "Company:");
        // Full screen between the bars, its edit boxes drawn.
        EXPECT_EQ(dialog["rect"][2], s.width);
        Shot shot = Decode(run.dumps["dialog.png"]);
        json edit = Window(run, "dialog", "Edit", IDC_OWNER_NAME)["rect"];
        ASSERT_FALSE(edit.is_null());
        EXPECT_EQ(Rgb(shot, edit[0].get<int>(), (edit[1].get<int>() + edit[3].get<int>()) / 2), 0u)
            << "the edit box's frame";

        // The Today line joins the three fields with commas, in the order in which they were
        // typed.
        EXPECT_EQ(Window(run, "stored", "KvTodayLine", IDC_TODAY_OWNER)["text"],
                  name + ", Example Co., 03-1234-5678");
        // The run changed the registry on the device, so the device is mounted again before this
        // process reads the value.
        device_.Remount();
        std::vector<uint8_t> stored = OwnerValueBytes();
        ASSERT_EQ(stored.size(), 638u);
        // The offsets follow from the field lengths: 36 units for the name take 72 bytes, the
        // company's 36 lead to 144, and the 186 of the address, 372 bytes, lead to 516, where the
        // telephone number begins.
        EXPECT_EQ(FieldAt(stored, 0, 36), name);
        EXPECT_EQ(FieldAt(stored, 72, 36), "Example Co.");
        EXPECT_EQ(FieldAt(stored, 516, 24), "03-1234-5678");
        // The dialog has to change its own fields inside the stored value; building a new value
        // from the three boxes would lose the address.
        EXPECT_EQ(FieldAt(stored, 144, 186), "1 Main Street");
    }
}

TEST_F(TodayShellTest, EscapeLeavesTheOwnerAsItWasAndTheDialogSpeaksTheDevicesLanguage) {
    Japanese();
    const Screen& s = Screens[0];
    HeadlessRun first = Run("dump s\n", s);
    json owner = Window(first, "s", "KvTodayLine", IDC_TODAY_OWNER);
    ASSERT_FALSE(owner.is_null()) << first.output;
    // No owner has been stored on this device, so the line shows its prompt, in the device's
    // language.
    EXPECT_EQ(owner["text"], "ここをタップして所有者情報を設定");
    HeadlessRun run =
        Run(TapAt(owner["rect"]) + "dump dialog\ntype Someone\nkey Escape\ndump after\n", s);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Window(run, "dialog", "#32770")["text"], "所有者情報");
    EXPECT_EQ(Window(run, "dialog", "STATIC", IDC_OWNER_NAME_LABEL)["text"], "名前:");
    EXPECT_EQ(Window(run, "dialog", "STATIC", IDC_OWNER_TELEPHONE_LABEL)["text"], "電話番号:");
    // Escape has to close the dialog and drop the typed name: the line shows the prompt again, and
    // the registry is then checked as well.
    EXPECT_TRUE(Window(run, "after", "#32770").is_null());
    EXPECT_EQ(Window(run, "after", "KvTodayLine", IDC_TODAY_OWNER)["text"],
              "ここをタップして所有者情報を設定");
    device_.Remount();
    EXPECT_TRUE(OwnerValueBytes().empty()) << "nothing stored";
}

TEST_F(TodayShellTest, AnOwnerKeptOnlyAsANameIsShown) {
    // Only this text value is written, without the binary one, so the line has to get its name
    // from here.
    SetString(HKEY_CURRENT_USER, OwnerKey, u"Name", u"Old Device Owner");
    HeadlessRun run = Run("dump s\n", Screens[1]);
    EXPECT_EQ(Window(run, "s", "KvTodayLine", IDC_TODAY_OWNER)["text"], "Old Device Owner");
}

TEST_F(TodayShellTest, TheSoftKeysNameWhatTheDeviceWouldOpen) {
    struct Case {
        bool japanese;
        const char* calendar;
        const char* contacts;
    };
    // English comes first because Japanese() can't be undone on this device.
    for (const Case& c : {Case{false, "Calendar", "Contacts"}, Case{true, "予定表", "連絡先"}}) {
        if (c.japanese)
            Japanese();
        for (const Screen& s : Screens) {
            HeadlessRun first = Run("dump s\n", s);
            json bar = Window(first, "s", "KvMenuBar");
            ASSERT_FALSE(bar.is_null()) << first.output;
            // Stops the test before the two buttons are indexed if the bar has another number of
            // them.
            ASSERT_EQ(bar["buttons"].size(), 2u);
            EXPECT_EQ(bar["buttons"][0]["text"], c.calendar);
            EXPECT_EQ(bar["buttons"][1]["text"], c.contacts);
            // The first box is answered before the second key is tapped, since it would otherwise
            // still be open over the bar.
            HeadlessRun run =
                Run(TapAt(bar["buttons"][0]["rect"]) + "dump calendar\nanswer ok\n" +
                        TapAt(bar["buttons"][1]["rect"]) + "dump contacts\nanswer ok\n",
                    s);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            std::string calendar = kv::test::ParsedDump(run, "calendar")["messageBox"]["text"];
            std::string contacts = kv::test::ParsedDump(run, "contacts")["messageBox"]["text"];
            EXPECT_NE(calendar.find("\\Windows\\calendar.exe"), std::string::npos) << calendar;
            EXPECT_NE(contacts.find("\\Windows\\poutlook.exe"), std::string::npos) << contacts;
            // The search minds case, so the label Contacts would not match: the notice has to hold
            // the lower-case word beside the program's path, in both languages.
            EXPECT_NE(contacts.find("contacts"), std::string::npos) << contacts;
        }
    }
}

} // namespace

namespace {

std::string SampleSettingsFile() {
    // Without the variable the path starts at the current directory. Slurp gives an empty string
    // for a file it can't open, which is why the test checks for that first.
    const char* source = std::getenv("KV_SOURCE_DIR");
    return Slurp(std::string(source ? source : ".") + "/sample-device/root/Windows/Korvane.dat");
}

// Each shown group in turn (the right arrow), on both screens: every tab
// on the strip reads whole.
TEST_F(TodayShellTest, TheSampleDevicesTabsReadWholeOnBothScreens) {
    std::string sample = SampleSettingsFile();
    ASSERT_FALSE(sample.empty());
    // The reference is to an element of Screens, which outlives the cases.
    struct Case {
        const Screen& screen;
        int tabWidth; // 0: as the sample's file has it
    };
    for (const Case& c : {Case{Screens[0], 0}, Case{Screens[1], 0}, Case{Screens[1], 39}}) {
        // Written again for each case, so a tab width saved by an earlier one is gone. It also
        // replaces the file that SetUp saved.
        device_.WriteFile("\\Windows\\Korvane.dat", sample);
        if (c.tabWidth) {
            // Cleared first, because SetUp left a background path in the global configuration. The
            // sample is then loaded, one field changed and the whole saved, so the tab width is
            // the one difference from the sample.
            ResetLauncherConfig();
            ASSERT_EQ(LoadSettingsFile(), 1);
            LauncherConfig.TabWidth = c.tabWidth;
            ASSERT_EQ(SaveSettingsFile(), 1);
        }
        json first = LauncherOf(Run("dump s\n", c.screen), "s");
        ASSERT_FALSE(first.is_null());
        std::string script;
        // The dump comes before the tap, so g0 is the group shown at the start and each later dump
        // is one tap further on. The tap after g3 has no dump of its own. The arrow's place is
        // taken from the first run and used for all the taps.
        for (int g = 0; g < 4; g++)
            script += "dump g" + std::to_string(g) + "\n" + TapAt(first["arrows"][0]["rect"]);
        HeadlessRun run = Run(script, c.screen);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (int g = 0; g < 4; g++) {
            json l = LauncherOf(run, "g" + std::to_string(g));
            ASSERT_FALSE(l.is_null());
            // Shows that each tap moved on by exactly one group; otherwise the tabs of one group
            // might be checked twice and another's not at all.
            EXPECT_EQ(l["group"], g);
            // Four tabs of 39 take 156 of the 240 pixels, so none may be missing. At the sample's
            // own width the number of tabs isn't checked, only that those on the strip fit.
            if (c.tabWidth) {
                EXPECT_EQ(l["tabs"].size(), 4u) << "all four tabs fit at " << c.tabWidth;
            }
            for (const json& tab : l["tabs"])
                EXPECT_TRUE(tab["fits"]) << c.screen.width << " group " << g << ": " << tab;
        }
    }
}

} // namespace
