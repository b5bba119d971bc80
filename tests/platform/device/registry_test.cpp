// The registry API and its file: values of every type through a save and a
// load, names ignoring case, enumeration, recursive deletion, a file that
// cannot be parsed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/device/genuine_reg.h"
#include "tests/support/temp_device.h"
#include "win32/device.h"
#include "win32/internal/file_faults.h"

using kv::device::ClearFileFaults;
using kv::device::FileStep;
using kv::device::InjectFileFault;
using kv::test::DeviceRegFile;
using kv::test::TempDevice;

namespace {

// Copies the object representation as it lies in memory, so numbers come out in the byte order of
// the host: a DWORD of 7 gives 07 00 00 00 on a little-endian machine.
std::vector<BYTE> Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(p, p + size);
}

// Takes the length from the view, so no terminator is added: u"abc" gives 6 bytes here and 8
// through Units. A caller that wants the zero unit must count it into the view.
std::vector<BYTE> WideBytes(std::u16string_view text) {
    return Bytes(text.data(), text.size() * sizeof(char16_t));
}

// Every unit of a literal, its terminator included.
template <size_t N> std::vector<BYTE> Units(const char16_t (&text)[N]) {
    // N comes from the array type, not from a search for a zero, so embedded zeros survive:
    // u"one\0two\0" is 9 units, 18 bytes, and ends in the two zero units that close a REG_MULTI_SZ
    // list.
    return Bytes(text, N * sizeof(char16_t));
}

// Asks for access 0 and returns a handle that the caller has to close. A failure is recorded
// without stopping the test, and the handle is then whatever the call left in key, which starts as
// null.
HKEY Create(HKEY root, LPCWSTR path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

StoredValue Query(HKEY key, LPCWSTR name) {
    StoredValue v;
    DWORD size = 0;
    // The first call passes no buffer and learns the type and the size in bytes; the second one
    // fills a buffer of exactly that size. For an empty value the size is 0 and data stays empty.
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &v.type, nullptr, &size), ERROR_SUCCESS);
    v.data.resize(size);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &v.type, v.data.data(), &size), ERROR_SUCCESS);
    return v;
}

struct TypedValue {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
};

// The order of this table matters: the enumeration check compares index by index, and the test
// takes "Nothing" by its position, 12. Besides each common type it holds data that doesn't suit
// its type: a string without terminator, one of 3 bytes, a REG_DWORD of 2 bytes and a type number
// of no predefined kind.
std::vector<TypedValue> EveryType() {
    const DWORD dword = 0xDEADBEEF;
    const uint64_t qword = 0x0123456789ABCDEFull;
    return {
        {u"Text", REG_SZ, Units(u"C:\\path \"quoted\" ü 日本")},
        {u"Empty", REG_SZ, Units(u"")},
        {u"Lines", REG_SZ, Units(u"a\r\nb")},
        {u"Unterminated", REG_SZ, WideBytes(u"abc")},
        {u"Odd", REG_SZ, {0x41, 0x00, 0x42}},
        {u"Expand", REG_EXPAND_SZ, Units(u"%windir%\\x")},
        {u"Binary", REG_BINARY, {0x00, 0xFF, 0x10, 0x7F}},
        {u"NoBytes", REG_BINARY, {}},
        {u"Number", REG_DWORD, Bytes(&dword, 4)},
        {u"ShortNumber", REG_DWORD, {0x01, 0x02}},
        {u"Multi", REG_MULTI_SZ, Units(u"one\0two\0")},
        {u"Big", REG_QWORD, Bytes(&qword, 8)},
        {u"Nothing", REG_NONE, {0x01}},
        {u"Odd type", 0x1234, {0xAB, 0xCD}},
        {u"", REG_SZ, Units(u"default")},
        {u"name with \\ and \" and \r\n", REG_DWORD, Bytes(&dword, 4)},
    };
}

// Every key and value reachable through the API, one line each.
void Walk(HKEY key, const std::string& path, std::string* out) {
    // A name or a value that doesn't fit ends its loop just as the end of the list does. The trees
    // walked here must therefore keep names within 255 units and data within 256 bytes.
    WCHAR name[256];
    BYTE data[256];
    for (DWORD i = 0;; ++i) {
        // Both sizes are inputs and outputs: the call replaces the capacity with the length it
        // found, so they are set anew on each pass.
        DWORD nameLength = 256, size = sizeof data, type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        *out += path + " \"" + kv::test::U8(name) + "\" " + std::to_string(type) + " " +
                std::string(reinterpret_cast<char*>(data), size) + "\n";
    }
    // Subkeys follow the key's own values, each one printed before its contents. As both loops go
    // by index, the text depends on the order of enumeration too, and a value that moved would
    // show as a difference.
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        EXPECT_EQ(RegOpenKeyExW(key, name, 0, 0, &sub), ERROR_SUCCESS);
        *out += path + "\\" + kv::test::U8(name) + "\n";
        // The recursive call has its own name and data buffers on the stack, so this level's index
        // and buffers are undisturbed when it returns.
        Walk(sub, path + "\\" + kv::test::U8(name), out);
        RegCloseKey(sub);
    }
}

// Covers these two roots; a change below HKEY_USERS would not show in the result.
std::string Everything() {
    std::string out;
    Walk(HKEY_CURRENT_USER, "HKCU", &out);
    Walk(HKEY_LOCAL_MACHINE, "HKLM", &out);
    return out;
}

// While it lives, a write that makes a file larger than a few bytes fails
// (EFBIG), for root too.
class FileSizeLimit {
  public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process; ignored, it lets the write return EFBIG instead.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges. A file can still grow to 16 bytes, less
        // than the header line of a registry file.
        small.rlim_cur = 16;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // Undoes the constructor in reverse: the limit goes first, so that the old signal handler is
    // never in force together with the small limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }

  private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
};

} // namespace

TEST(Registry, EveryValueTypeKeepsItsBytesThroughSaveAndLoad) {
    TempDevice device;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\Values");
    for (const TypedValue& v : EveryType())
        ASSERT_EQ(RegSetValueExW(key, v.name, 0, v.type, v.data.data(),
                                 static_cast<DWORD>(v.data.size())),
                  ERROR_SUCCESS);
    RegCloseKey(key);
    // No flush is called before this read: each successful change has already reached the file.
    // The text is kept for the comparison at the end of the test.
    std::string firstText = device.RegistryText();
    // A search backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    ASSERT_EQ(firstText.rfind(DeviceRegFile("Windows Registry Editor Version 5.00\n\n"), 0), 0u)
        << firstText;
    // No temporary file of the writes is left beside the registry.
    for (const auto& entry : std::filesystem::directory_iterator(device.Dir()))
        EXPECT_EQ(entry.path().filename().string().rfind("registry.reg.", 0), std::string::npos)
            << entry.path();

    // From here on the values have to come from the file, not from what the calls above left in
    // memory.
    device.Remount();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\Values", 0, 0, &key),
              ERROR_SUCCESS);
    for (const TypedValue& v : EveryType()) {
        SCOPED_TRACE(kv::test::U8(v.name));
        // An unterminated or odd-sized string must come back with the same length, so a load that
        // added a terminator to "abc" would fail here with 8 bytes against 6.
        StoredValue stored = Query(key, v.name);
        EXPECT_EQ(stored.type, v.type);
        EXPECT_EQ(stored.data, v.data);
    }
    // Enumeration keeps the order of creation.
    std::vector<TypedValue> expected = EveryType();
    for (DWORD i = 0; i < expected.size(); ++i) {
        WCHAR name[64];
        DWORD nameLength = 64;
        ASSERT_EQ(RegEnumValueW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(name), expected[i].name);
    }
    RegCloseKey(key);
    // Changing a value and changing it back writes the same text again.
    key = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\Values");
    const BYTE other = 2;
    // The name differs in case from the stored "Nothing", and both the type and the byte change.
    // Setting it back under a third spelling must restore the text exactly, which holds only if
    // the value kept its place in the order and its first spelling.
    RegSetValueExW(key, u"nothing", 0, REG_BINARY, &other, 1);
    EXPECT_NE(device.RegistryText(), firstText);
    // Entry 12 of the table is "Nothing", a REG_NONE value of the single byte 1.
    RegSetValueExW(key, u"NOTHING", 0, REG_NONE, expected[12].data.data(), 1);
    RegCloseKey(key);
    EXPECT_EQ(device.RegistryText(), firstText);
}

TEST(Registry, TheTextFormsOfCommonTypes) {
    TempDevice device;
    // Creating the deepest key creates its parents too, and each of them gets its own section in
    // the expected text, even with no values.
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Korvane");
    const DWORD one = 1;
    const uint64_t q = 2;
    // The explicit length keeps the zero unit, which a view made from the bare literal would drop.
    // These are the 4 bytes 61 00 00 00, used again below under other types.
    std::vector<BYTE> expand = WideBytes(std::u16string_view(u"a\0", 2));
    // The path has 14 units and the zero is the 15th. The terminator does not show in the quoted
    // form of a REG_SZ.
    std::vector<BYTE> text = WideBytes(std::u16string_view(u"\\Windows\\x.dll\0", 15));
    RegSetValueExW(key, u"DLL", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size()));
    RegSetValueExW(key, u"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegSetValueExW(key, u"E", 0, REG_EXPAND_SZ, expand.data(), 4);
    RegSetValueExW(key, u"Q", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&q), 8);
    RegSetValueExW(key, u"M", 0, REG_MULTI_SZ, expand.data(), 4);
    // A null pointer with size 0 is accepted and stored as a value without data, written as a type
    // with nothing after the colon.
    RegSetValueExW(key, u"N", 0, REG_NONE, nullptr, 0);
    // The size passed decides, not the buffer: 2 of the 4 bytes are stored, hence 61,00.
    RegSetValueExW(key, u"B", 0, REG_BINARY, expand.data(), 2);
    RegCloseKey(key);
    EXPECT_EQ(device.RegistryText(),
              DeviceRegFile("Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_LOCAL_MACHINE]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Korvane]\n"
                            "\"DLL\"=\"\\\\Windows\\\\x.dll\"\n"
                            "\"Enabled\"=dword:00000001\n"
                            "\"E\"=hex(2):61,00,00,00\n"
                            "\"Q\"=hex(b):02,00,00,00,00,00,00,00\n"
                            "\"M\"=hex(7):61,00,00,00\n"
                            "\"N\"=hex(0):\n"
                            "\"B\"=hex:61,00\n\n"));
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    TempDevice device;
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    // The same path in another case has to find the key made above, which the disposition shows:
    // opened, not created.
    key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\korvane\\filelist", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    const DWORD value = 7;
    RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    // Must replace "Count" and not add a second value; the count of 1 and the spelling "Count" are
    // checked further down.
    RegSetValueExW(key, u"COUNT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);

    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\KORVANE", 0, KEY_READ, &parent),
              ERROR_SUCCESS);
    WCHAR name[32];
    DWORD length = 32;
    ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"FileList");
    // On success the length leaves out the terminator: "FileList" is 8 units, though the call
    // needs room for 9.
    EXPECT_EQ(length, 8u);
    HKEY list = nullptr;
    ASSERT_EQ(RegOpenKeyExW(parent, u"FILELIST", 0, 0, &list), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 1u);
    length = 32;
    // The length is given its full capacity again, since the enumeration of the key above left 8
    // in it.
    RegEnumValueW(list, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::u16string(name), u"Count");
    EXPECT_EQ(Query(list, u"count").data, Bytes(&value, 4));
    // A name that merely begins like an existing key must not match it.
    EXPECT_EQ(RegOpenKeyExW(parent, u"FileList2", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(list);
    RegCloseKey(parent);
}

TEST(Registry, EnumerationAndQueryReportShortBuffersAndTheEnd) {
    TempDevice device;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList1");
    // Created out of alphabetical order, so that enumeration by creation can be told apart from a
    // sorted one.
    for (LPCWSTR sub : {u"b-second", u"A-first-but-created-later", u"c"})
        RegCloseKey(Create(key, sub));
    DWORD subKeys = 0, longest = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    // The longest name is "A-first-but-created-later" with 25 units, again without the terminator.
    EXPECT_EQ(longest, 25u);

    WCHAR name[256];
    // One enumeration call each: the capacity is in units and includes room for the terminator,
    // and a null name means that the buffer is not looked at. "c" fits a capacity of 2 exactly,
    // while the 25 units of the second key need 26.
    struct Case {
        DWORD index;
        DWORD capacity;
        LONG result;
        const char16_t* name;
    } cases[] = {
        {0, 256, ERROR_SUCCESS, u"b-second"}, {1, 256, ERROR_SUCCESS, u"A-first-but-created-later"},
        {1, 25, ERROR_MORE_DATA, nullptr}, // no room for the terminator
        {2, 2, ERROR_SUCCESS, u"c"},          {3, 256, ERROR_NO_MORE_ITEMS, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        DWORD length = c.capacity;
        EXPECT_EQ(RegEnumKeyExW(key, c.index, name, &length, nullptr, nullptr, nullptr, nullptr),
                  c.result);
        if (c.name != nullptr) {
            EXPECT_EQ(std::u16string(name), c.name);
        }
    }

    const BYTE data[6] = {1, 2, 3, 4, 5, 6};
    RegSetValueExW(key, u"Data", 0, REG_BINARY, data, 6);
    BYTE out[6];
    // One byte short of the 6 stored. The call must fail and yet report the full size, so that a
    // caller can enlarge its buffer and try again.
    DWORD size = 5;
    EXPECT_EQ(RegQueryValueExW(key, u"Data", nullptr, nullptr, out, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // "Data" has 4 units and needs 5 with its terminator; with 5 the same call succeeds.
    DWORD nameLength = 4;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    nameLength = 5;
    size = 6;
    DWORD type = 0;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, out, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::memcmp(out, data, 6), 0);
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // Deletion ignores case as well, and a second deletion reports that the value is gone instead
    // of succeeding silently.
    EXPECT_EQ(RegDeleteValueW(key, u"data"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"data"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, u"Data", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // A closed handle is no longer valid, and closing it twice is reported.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST(Registry, DeletingAKeyDeletesItsSubkeysAndOutlivesOpenHandles) {
    TempDevice device;
    // This handle stays open while an ancestor of its key is deleted below.
    HKEY deep = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\GroupSetting\\IconSize\\Deeper");
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Korvane\\GroupSetting\\groupname"));
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Korvane\\Kept"));
    const DWORD value = 16;
    RegSetValueExW(deep, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);

    // Names the ancestor, in another case, although it still has subkeys: the whole branch goes
    // with one call.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"software\\korvane\\groupsetting"), ERROR_SUCCESS);
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\GroupSetting", 0, 0, &probe),
              ERROR_FILE_NOT_FOUND);
    // The handle itself is still known, so the error says that its key was deleted, not that the
    // handle is invalid. Closing it must still succeed.
    EXPECT_EQ(RegSetValueExW(deep, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Korvane\\GroupSetting"),
              ERROR_FILE_NOT_FOUND);
    // The parents and the sibling "Kept" stay. The refused write through the old handle must not
    // have brought any part of the deleted branch back.
    EXPECT_EQ(device.RegistryText(),
              DeviceRegFile("Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER]\n\n"
                            "[HKEY_CURRENT_USER\\Software]\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Korvane]\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Korvane\\Kept]\n\n"));
    // A key that is created again starts empty.
    HKEY again = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\GroupSetting\\IconSize\\Deeper");
    EXPECT_EQ(RegQueryValueExW(again, u"v", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(again);
}

TEST(Registry, KeysAreOpenedAndCreatedWithAnyAccess) {
    TempDevice device;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Access 0 as the removal of the launcher's data asks.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList3", 0, nullptr, 0, 0,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // A null subkey name is refused and does not delete the key of the handle itself, as the
    // deletion by path two lines below shows by succeeding.
    EXPECT_EQ(RegDeleteKeyW(key, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList3"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(uintptr_t{0x1234567}), u"x", 0, 0, &key),
              ERROR_INVALID_HANDLE);
    // One unit more than the 255 that a key name may have.
    std::u16string tooLong(256, u'k');
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, tooLong.c_str(), 0, nullptr, 0, 0, nullptr, &key,
                              nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST(Registry, AFileThatCannotBeParsedIsLeftUntouchedAndRefusesEveryChange) {
    TempDevice device;
    const std::string broken = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvane]\n\"a\"=junk\n";
    device.WriteRegistryText(broken);
    // The capture must begin before the remount, because the file is read and the complaint
    // written during it.
    testing::internal::CaptureStderr();
    device.Remount();
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("line 4"), std::string::npos) << message;
    EXPECT_NE(message.find("registry"), std::string::npos) << message;

    const DWORD value = 1;
    HKEY key = nullptr;
    // The changes below may fail with any error; what counts is that none reports success, as a
    // save would replace a file whose contents were not understood.
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_NE(RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
    EXPECT_NE(RegDeleteValueW(HKEY_CURRENT_USER, u"x"), ERROR_SUCCESS);
    // The file's keys are not in memory, so their deletion cannot be done.
    EXPECT_NE(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Korvane"), ERROR_SUCCESS);
    // Reading still works and behaves as on an empty registry, so missing values and keys give the
    // ordinary error.
    EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"x", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, 0, &key),
              ERROR_FILE_NOT_FOUND);
    // Compared as a whole: neither the load nor a refused change may have altered the file.
    EXPECT_EQ(device.RegistryText(), broken);
}

TEST(Registry, AMissingFileIsAnEmptyRegistry) {
    TempDevice device;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    // Neither the mount nor a failed open creates any text in the registry file.
    EXPECT_EQ(device.RegistryText(), "");
    // Starts at a value that can't be the answer, so the 0 expected below must have been written
    // by the call.
    DWORD subKeys = 99;
    EXPECT_EQ(RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subKeys, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
}

TEST(Registry, ValuesOfARootKeyAreKept) {
    TempDevice device;
    const DWORD value = 5;
    // A predefined root is used as a handle directly, with no key opened or created first. The
    // file then holds a section for the root alone.
    ASSERT_EQ(RegSetValueExW(HKEY_USERS, u"AtRoot", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(device.RegistryText(), DeviceRegFile("Windows Registry Editor Version 5.00\n\n"
                                                   "[HKEY_USERS]\n\"AtRoot\"=dword:00000005\n\n"));
    device.Remount();
    EXPECT_EQ(Query(HKEY_USERS, u"atroot").data, Bytes(&value, 4));
}

TEST(Registry, AChangeThatCannotBeStoredFailsAndLeavesNothingInMemory) {
    TempDevice device;
    HKEY list = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList1");
    HKEY row = Create(list, u"0");
    const DWORD two = 2;
    ASSERT_EQ(RegSetValueExW(list, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4),
              ERROR_SUCCESS);
    std::vector<BYTE> name = Units(u"Tasks");
    ASSERT_EQ(RegSetValueExW(row, u"Name", 0, REG_SZ, name.data(), DWORD(name.size())),
              ERROR_SUCCESS);
    const BYTE other[3] = {7, 8, 9};

    // The order matters for the last loop, which makes the changes one after another: the value
    // set, replaced and deleted is "Count", entry 4 deletes the key "0", and entry 5 removes
    // everything. The functions capture list by reference, so they use the handle that it holds
    // when they run.
    struct Change {
        const char* what;
        std::function<LONG()> make;
    } changes[] = {
        {"a new value", [&] { return RegSetValueExW(list, u"New", 0, REG_BINARY, other, 3); }},
        {"a value replaced",
         [&] { return RegSetValueExW(list, u"count", 0, REG_BINARY, other, 3); }},
        {"a value deleted", [&] { return RegDeleteValueW(list, u"COUNT"); }},
        {"keys created",
         [&] {
             HKEY key = nullptr;
             LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList2\\0", 0,
                                           nullptr, 0, 0, nullptr, &key, nullptr);
             // After a failed creation key is still null; the result of this close is ignored so
             // that the creation's own result is returned.
             RegCloseKey(key);
             return result;
         }},
        {"a key deleted", [&] { return RegDeleteKeyW(list, u"0"); }},
        {"a tree deleted", [&] { return RegDeleteKeyW(HKEY_CURRENT_USER, u"Software"); }},
    };
    // Faults of the file layer's seam, and a real one.
    struct Fault {
        const char* what;
        FileStep step;
        int error; // 0: the process's file size limit instead
    } faults[] = {
        {"a full disk", FileStep::kWrite, ENOSPC},
        {"a failing sync", FileStep::kSync, EIO},
        {"a refused rename", FileStep::kRename, EROFS},
        {"the file size limit", FileStep::kWrite, 0},
    };
    // Both snapshots are taken once. As each attempt must fail without a trace, all 24 pairs of
    // fault and change start from this same state.
    const std::string file = device.RegistryText();
    const std::string memory = Everything();
    for (const Fault& f : faults) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(f.what) + ": " + c.what);
            {
                // Optional, so that the limit exists just for the entry that asks for it. The
                // inner block ends its life before the comparisons and before any further file is
                // written.
                std::optional<FileSizeLimit> limit;
                if (f.error == 0)
                    limit.emplace();
                else
                    InjectFileFault(f.step, 1, f.error);
                EXPECT_NE(c.make(), ERROR_SUCCESS);
                // Removes a fault that was not used up, so that it can't hit a later operation.
                ClearFileFaults();
            }
            // Memory and file are compared separately: a change could be rolled back in one and
            // remain in the other.
            EXPECT_EQ(Everything(), memory);
            EXPECT_EQ(device.RegistryText(), file);
        }
    }
    // The handle of the key whose deletion failed still works.
    const DWORD three = 3;
    // The key "0" was the target of two failed deletions, its own and that of the whole tree, and
    // must not have been marked as deleted by either.
    EXPECT_EQ(RegSetValueExW(row, u"Icon", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), 4),
              ERROR_SUCCESS);
    RegCloseKey(row);
    // Once the file can be written, the same changes are stored.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.make(), ERROR_SUCCESS);
        // Looks at the state after the fifth change, while there is still something to see.
        // "Count" was replaced and then deleted, "0" is gone, and "New" has type 3 with the bytes
        // 7, 8 and 9, printed as \a\b\t.
        if (&c == &changes[4]) {
            EXPECT_EQ(Everything(), "HKCU\\Software\n"
                                    "HKCU\\Software\\Korvane\n"
                                    "HKCU\\Software\\Korvane\\FileList1\n"
                                    "HKCU\\Software\\Korvane\\FileList1 \"New\" 3 \a\b\t\n"
                                    "HKCU\\Software\\Korvane\\FileList2\n"
                                    "HKCU\\Software\\Korvane\\FileList2\\0\n");
            std::string stored = Everything();
            // A fresh load must give the same tree, so what the calls reported as done is in the
            // file too.
            device.Remount();
            EXPECT_EQ(Everything(), stored);
            // The handle is fetched anew after the remount.
            list = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList1");
        }
    }
    RegCloseKey(list);
    // The last change deleted "Software" with all below it, and the load must find nothing left of
    // it.
    device.Remount();
    EXPECT_EQ(Everything(), "");
}

TEST(Registry, AChangeRenamedIntoPlaceIsKeptWhenOnlyTheFolderSyncFails) {
    TempDevice device;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Korvane");
    const BYTE one = 1;
    InjectFileFault(FileStep::kSync, 2, EIO); // the file's sync passes, the folder's fails
    testing::internal::CaptureStderr();
    // The call reports success because the rename has already put the new contents in place: an
    // error would claim that the old state still holds. The failed sync is told on stderr instead.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    std::string message = testing::internal::GetCapturedStderr();
    ClearFileFaults();
    EXPECT_NE(message.find("synced"), std::string::npos) << message;
    EXPECT_EQ(Query(key, u"x").data, std::vector<BYTE>{1});
    RegCloseKey(key);
    // The value is read once from memory above and once from the file here, to show that the two
    // agree.
    device.Remount();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, u"x").data, std::vector<BYTE>{1});
    RegCloseKey(key);
}

TEST(Registry, ADeviceOfTheEarlierFormOpensAndIsWrittenInTheGenuineOne) {
    TempDevice device;
    // As this program wrote the file before: REGEDIT4 header, UTF-8, LF,
    // hex(2) data as UTF-16 bytes.
    device.WriteRegistryText("REGEDIT4\n\n"
                             "[HKEY_CURRENT_USER\\Software]\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvane]\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvane\\Café]\n"
                             "\"Name\"=\"Ümlaut 日本\"\n"
                             "\"Path\"=hex(2):25,00,61,00,25,00,00,00\n\n");
    device.Remount();
    HKEY key = nullptr;
    // Opened with a small c, so case is ignored for names that came from the file too.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\café", 0, 0, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(key, u"Name").data, Units(u"Ümlaut 日本"));
    // The 8 bytes of the hex data are the units 25, 61, 25 and 0, that is "%a%" with its
    // terminator.
    EXPECT_EQ(Query(key, u"Path").data, Units(u"%a%"));
    const DWORD one = 1;
    // A single added value is enough to have the whole file written in the current form, the
    // entries loaded from the earlier one included.
    ASSERT_EQ(RegSetValueExW(key, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // Checked with a reader of its own, not by another load through the registry API, so that an
    // error shared by saving and loading would not go unnoticed.
    kv::test::GenuineFile file = kv::test::ReadGenuine(device.RegistryText());
    ASSERT_TRUE(file.ok) << file.error;
    const auto& values = file.keys[u"HKEY_CURRENT_USER\\Software\\Korvane\\Café"];
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].data, Units(u"Ümlaut 日本"));
    EXPECT_EQ(values[1].type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(values[1].data, Units(u"%a%"));
    EXPECT_EQ(values[2].name, u"New");
}

TEST(Registry, ChangesStayWithinTheLimitsTheFileIsReadWith) {
    TempDevice device;
    std::u16string deepest = u"Software";
    // "Software" is level 1 and the loop adds 511 more, so the key lies at level 512, the deepest
    // that is accepted.
    for (size_t level = 2; level <= 512; ++level)
        deepest += u"\\k";
    HKEY key = Create(HKEY_CURRENT_USER, deepest.c_str());
    // 16383 units is the longest value name accepted; one more is refused below.
    const std::u16string longestName(16383, u'v');
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(key, longestName.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    const std::string stored = device.RegistryText();

    HKEY deeper = nullptr;
    // The depth counts from the root, not from the handle: this relative path of two names would
    // end at level 514. The absolute path after it would end at 513, just one too deep.
    EXPECT_EQ(RegCreateKeyExW(key, u"one\\too many", 0, nullptr, 0, 0, nullptr, &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (deepest + u"\\x").c_str(), 0, nullptr, 0, 0,
                              nullptr, &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    const std::u16string tooLongName(16384, u'v');
    EXPECT_EQ(RegSetValueExW(key, tooLongName.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    // A refused change leaves the file as it was; the first name of the relative path, "one", must
    // not have been created on the way either.
    EXPECT_EQ(device.RegistryText(), stored);

    // What was written reads back whole.
    testing::internal::CaptureStderr();
    // A file beyond the limits of the reader would be met with a message here, so the empty
    // capture shows that the largest accepted depth and name can also be loaded.
    device.Remount();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, deepest.c_str(), 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, longestName.c_str()).data, Bytes(&one, 4));
    RegCloseKey(key);
}
