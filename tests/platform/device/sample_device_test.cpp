// The sample device: prepared once into the default place, with its hidden
// files, its registry and its settings file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_device.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/default_device.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_faults.h"

using kv::test::TempDevice;
using kv::test::U16;
using kv::test::U8;

namespace {

// The environment variable wins over the default compiled in, so one test binary can be run
// against a source tree in another place. Callers append /sample-device to the result.
std::string SourceDir() {
    const char* dir = std::getenv("KV_SOURCE_DIR");
    return dir != nullptr ? dir : KV_SOURCE_DIR_DEFAULT;
}

// Reads through the mounted device, so a mount must come first. A file that cannot be opened fails
// the running test but still returns an empty string, which is why callers assert a size or a
// found position before they index into the bytes.
std::string ReadDeviceFile(const char16_t* path) {
    FILE* f = _wfopen(path, u"rb");
    EXPECT_NE(f, nullptr) << U8(path);
    std::string bytes;
    if (f == nullptr)
        return bytes;
    char buffer[4096];
    size_t n;
    // Only a count of 0 ends the loop: 5000 bytes come as 4096, then 904, then 0. Appending by
    // count keeps zero bytes, which the programs and pictures contain.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

DWORD Attributes(const char16_t* path) {
    return GetFileAttributesW(path);
}

} // namespace

TEST(SampleDevice, IsPreparedOnceWithItsHiddenFiles) {
    TempDevice scratch; // a folder on the build tree's file system
    // Hidden marks need user extended attributes on the host file system. Without them the test
    // stops here with an explanation instead of failing at the attribute checks below.
    ASSERT_TRUE(kv::test::XattrSupported(scratch.Dir()))
        << kv::test::XattrMissingMessage(scratch.Dir());
    // A path of its own below the scratch folder, because a device that already exists would be
    // left as it is and nothing would be copied.
    std::string dir = scratch.Dir() + "/prepared/device";
    ASSERT_TRUE(kv::device::PrepareDefaultDevice(dir, SourceDir() + "/sample-device"));
    ASSERT_TRUE(kv::device::Mount(dir));

    EXPECT_EQ(Attributes(u"\\Windows\\Start Menu\\Programs\\desktop.ini"),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    // Asked for in lower case, so this also checks that names are found whatever their case. A
    // folder reports its directory bit together with the hidden one.
    EXPECT_EQ(Attributes(u"\\windows\\start menu\\programs\\hidden tools"),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    // NORMAL is reported only when no other attribute is set, so this shows that the hidden mark
    // is not put on every file.
    EXPECT_EQ(Attributes(u"\\Windows\\calc.exe"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

    // Shortcut files: NN#"target" with NN counting what follows '#'.
    std::string lnk = ReadDeviceFile(u"\\Windows\\Start Menu\\Calculator.lnk");
    // The count includes both quotes: \Windows\calc.exe has 17 characters, and 17 + 2 = 19.
    EXPECT_EQ(lnk, "19#\"\\Windows\\calc.exe\"");
    std::string withArgs = ReadDeviceFile(u"\\Windows\\Start Menu\\Settings\\Control Panel.lnk");
    size_t hash = withArgs.find('#');
    ASSERT_NE(hash, std::string::npos);
    // What follows '#' is the size less the digits and the '#' itself; for the calculator link
    // above that is 22 - 2 - 1 = 19.
    EXPECT_EQ(std::stoul(withArgs.substr(0, hash)), withArgs.size() - hash - 1);

    // Programs are ARM PE files.
    std::string exe = ReadDeviceFile(u"\\Program Files\\Notes\\notes.exe");
    ASSERT_GT(exe.size(), 0x100u);
    EXPECT_EQ(exe.substr(0, 2), "MZ");
    // The explicit length 4 is needed because the signature ends in two zero bytes; from the
    // pointer alone the string would stop after "PE". The signature is expected at a fixed 0x80,
    // not looked up through the header's own offset field.
    EXPECT_EQ(exe.substr(0x80, 4), std::string("PE\0\0", 4));
    // The machine field is little-endian: bytes C0 01 give 0xC0 | 0x01 << 8 = 0x01C0. Without the
    // casts a signed char would turn 0xC0 into a negative number and spoil the result.
    EXPECT_EQ(static_cast<unsigned char>(exe[0x84]) | static_cast<unsigned char>(exe[0x85]) << 8,
              0x01C0);

    // The settings file in the version-1205 form, in English.
    std::string dat = ReadDeviceFile(u"\\Windows\\Korvane.dat");
    std::u16string text;
    // Joins byte pairs, low byte first, so FF FE at the start becomes the U+FEFF that head begins
    // with. The i + 1 bound leaves out an odd last byte and copes with an empty file.
    for (size_t i = 0; i + 1 < dat.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(dat[i]) |
                                      static_cast<unsigned char>(dat[i + 1]) << 8);
    const std::u16string head = u"\uFEFF\r\nKorvane\r\n1205\r\n1855\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The line ends on both sides pin whole lines, so a 160 inside a longer number does not match.
    EXPECT_NE(text.find(u"\r\n160\r\n2\r\n0\r\n0\r\n"), std::u16string::npos); // Language 0
    EXPECT_NE(text.find(u"\r\n1855\r\n8\r\n19\r\nMain\r\n"), std::u16string::npos);

    // The Today screen's theme picture, one screenful of the small screen.
    std::string theme = ReadDeviceFile(u"\\Windows\\tdywater.bmp");
    ASSERT_GT(theme.size(), 26u);
    EXPECT_EQ(theme.substr(0, 2), "BM");
    // Width and height are four-byte little-endian fields at 18 and 22. Their low two bytes are
    // enough here: 268 is 0x010C, stored as 0C 01.
    auto word = [&](size_t at) {
        return static_cast<unsigned char>(theme[at]) | static_cast<unsigned char>(theme[at + 1])
                                                           << 8;
    };
    EXPECT_EQ(word(18), 240);
    EXPECT_EQ(word(22), 268);

    // The registry of the launcher.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Korvane", 0, 0,
                            &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList1", 0, 0, &key),
              ERROR_SUCCESS);
    // Starts at 0, so a query that stores no count fails the comparison with 2.
    DWORD subKeys = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    EXPECT_EQ(subKeys, 2u);
    RegCloseKey(key);

    // A device that exists is left as it is.
    std::filesystem::remove(dir + "/root/Windows/calc.exe");
    // The removed calc.exe is the probe: copying the sample a second time would bring it back.
    EXPECT_TRUE(kv::device::PrepareDefaultDevice(dir, SourceDir() + "/sample-device"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/root/Windows/calc.exe"));
}

TEST(SampleDevice, RegistryFileIsWrittenBackUnchanged) {
    // The sample's registry.reg is in the form the device writes, so the
    // first change of a prepared device touches only the changed lines.
    std::ifstream in(SourceDir() + "/sample-device/registry.reg", std::ios::binary);
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TempDevice device;
    device.WriteRegistryText(original);
    // Mounting again makes the device take its registry from the text just written.
    device.Remount();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const BYTE b = 1;
    // Setting x and deleting it again leaves the same registry but makes the device write its
    // file, so any difference in order, spacing or line ends shows in the comparison below.
    RegSetValueExW(key, u"x", 0, REG_BINARY, &b, 1);
    RegDeleteValueW(key, u"x");
    RegCloseKey(key);
    EXPECT_EQ(device.RegistryText(), original);
}

TEST(DefaultDevice, LivesInTheUsersDataFolder) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards
    // savedData is only compared with null, never read through.
    std::string saved = savedData != nullptr ? savedData : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(kv::device::DefaultDeviceDir(), "/data/home/korvane-setup/device");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(kv::device::DefaultDeviceDir(),
              std::string(std::getenv("HOME")) + "/.local/share/korvane-setup/device");
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (savedData != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(SampleDevice, FailsClearlyWhereHiddenFilesCannotBeMarked) {
    // A file system that keeps no user extended attributes answers ENOTSUP.
    std::string base =
        std::filesystem::absolute("kv-test-devices/no-xattr-" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    // Makes the first attribute step fail as such a file system would, so the test gives the same
    // answer wherever it runs.
    kv::device::InjectFileFault(kv::device::FileStep::kXattr, 1, ENOTSUP);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        kv::device::PrepareDefaultDevice(base + "/device", SourceDir() + "/sample-device"));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("extended attributes"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(base + "/device")); // nothing half-made is left
    // Stricter than the line before: temporary folders beside the device would be found too.
    EXPECT_TRUE(std::filesystem::is_empty(base));

    ASSERT_TRUE(kv::device::Mount(base + "/mounted"));
    FILE* f = _wfopen(u"\\f.txt", u"wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A fault fires once and the first was used up by the preparation, so this call needs its own.
    kv::device::InjectFileFault(kv::device::FileStep::kXattr, 1, ENOTSUP);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_HIDDEN));
    testing::internal::GetCapturedStderr(); // said once a process, maybe before
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_NORMAL));
    // Faults belong to the whole process and would otherwise reach later tests.
    kv::device::ClearFileFaults();
    std::filesystem::remove_all(base);
}
