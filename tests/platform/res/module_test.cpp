// Modules from .res images: lookup by number, name and "#n", strings, menus,
// and refusal of malformed images.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/res/res_fixture.h"
#include "win32/internal/dialog_template.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

using kv::res::testing::Bytes;
using kv::res::testing::FixtureBytes;
using kv::res::testing::FixtureModule;

namespace {

// Copies the bytes out so that results can be compared by value. A resource that is not found
// gives an empty vector, the same as one of zero length would.
std::vector<uint8_t> DataOf(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr)
        return {};
    auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<uint8_t>(p, p + SizeofResource(module, found));
}

// A .res image: the empty record, then one record of type/name ordinals.
Bytes ResWith(uint16_t type, uint16_t name, std::vector<uint8_t> data) {
    Bytes b;
    // This record is 32 bytes: no data, a header size of 32, then type and name both as ordinal 0.
    // The 0xFFFF before each marks a number where a string could otherwise stand.
    b.u32(0).u32(32).u16(0xFFFF).u16(0).u16(0xFFFF).u16(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    // The second record starts at offset 32, so its data size is at 32, its header size at 36 and
    // its data at 64. The malformed cases below patch these offsets, so a change of layout here
    // must be carried there.
    b.u32(uint32_t(data.size())).u32(32).u16(0xFFFF).u16(type).u16(0xFFFF).u16(name);
    b.u32(0).u16(0x30).u16(0x409).u32(0).u32(0);
    b.data.insert(b.data.end(), data.begin(), data.end());
    // The padding is not counted in the data size: three bytes of data end at 67 and the image is
    // filled to 68, while the record still says 3.
    b.align4();
    return b;
}

} // namespace

TEST(ResModule, FindsResourcesByNumberNameAndHashForm) {
    HINSTANCE module = FixtureModule();
    ASSERT_NE(module, nullptr);
    // Three 16-bit words, 1, 2 and 3, low byte first.
    EXPECT_EQ(DataOf(module, MAKEINTRESOURCEW(7), RT_RCDATA),
              (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(DataOf(module, u"#7", RT_RCDATA), DataOf(module, MAKEINTRESOURCEW(7), RT_RCDATA));
    std::vector<uint8_t> named = DataOf(module, u"named", RT_RCDATA);
    ASSERT_EQ(named.size(), 5u);
    EXPECT_EQ(std::memcmp(named.data(), "named", 5), 0);
    // Names match without regard to case.
    EXPECT_EQ(DataOf(module, u"NAMED", RT_RCDATA), named);
    EXPECT_EQ(DataOf(module, u"config", u"custom"), (std::vector<uint8_t>{0x34, 0x12}));
    // The name exists only under the type "custom"; "#10" is RT_RCDATA spelled as text, so the
    // type has to take part in the match.
    EXPECT_EQ(DataOf(module, u"CONFIG", u"#10"), std::vector<uint8_t>{}) << "wrong type";
}

TEST(ResModule, MissingResourcesReportWhatWasMissing) {
    HINSTANCE module = FixtureModule();
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCEW(8), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(7), RT_VERSION, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {u"name", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"Named1", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"Name", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"#", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"#7x", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"#65543", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND}, // 7 + 65536
    };
    for (const Case& c : cases) {
        // Most rows expect the same code as the row before, so without this reset a stale error
        // could pass for a new one.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(module, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A non-null address that no lookup ever returned must be refused as a resource and, below, as
    // a module.
    HRSRC bogus = reinterpret_cast<HRSRC>(&cases);
    EXPECT_EQ(LoadResource(module, bogus), nullptr);
    EXPECT_EQ(SizeofResource(module, bogus), 0u);
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(&cases), u"#7", RT_RCDATA), nullptr);
}

TEST(ResModule, NullModuleIsTheProgramInstance) {
    // The program instance is shared by the whole process, so it is put back for later tests. The
    // check between is an EXPECT, which lets the restore run even when it fails.
    HINSTANCE saved = kv::res::ProgramInstance();
    kv::res::SetProgramInstance(FixtureModule());
    EXPECT_NE(FindResourceW(nullptr, u"#7", RT_RCDATA), nullptr);
    kv::res::SetProgramInstance(saved);
}

TEST(ResModule, LoadStringCopiesWithinTheCallersLimit) {
    HINSTANCE module = FixtureModule();
    WCHAR out[16];
    EXPECT_EQ(LoadStringW(module, 1, out, 16), 3);
    EXPECT_EQ(std::u16string(out), u"one");
    // Ids 0 to 15 form one block: 15 / 16 is 0 with slot 15, and 16 / 16 is 1 with slot 0. An
    // off-by-one in either part shows at this border.
    EXPECT_EQ(LoadStringW(module, 15, out, 16), 7); // last of the first block
    EXPECT_EQ(std::u16string(out), u"fifteen");
    EXPECT_EQ(LoadStringW(module, 16, out, 16), 7); // first of the second
    EXPECT_EQ(std::u16string(out), u"sixteen");
    EXPECT_EQ(LoadStringW(module, 40027, out, 16), 3);
    EXPECT_EQ(std::u16string(out), u"日本語");

    // Room for four units holds "fif" and the terminator. Room for one holds the terminator alone,
    // so the length is 0.
    EXPECT_EQ(LoadStringW(module, 15, out, 4), 3) << "capacity - 1 units, terminated";
    EXPECT_EQ(std::u16string(out), u"fif");
    EXPECT_EQ(LoadStringW(module, 15, out, 1), 0);
    EXPECT_EQ(out[0], 0);

    // The marker shows that a failed load still writes a terminator instead of leaving the old
    // text in the buffer.
    out[0] = u'x';
    EXPECT_EQ(LoadStringW(module, 2, out, 16), 0) << "absent id in a present block";
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(LoadStringW(module, 100, out, 16), 0) << "absent block";

    LPCWSTR direct = nullptr;
    // With a capacity of 0 the buffer argument is taken as the address of a pointer, which is set
    // to the text inside the resource. That text has no terminator, so only the returned length,
    // 2, tells where it ends.
    EXPECT_EQ(LoadStringW(module, 40022, reinterpret_cast<LPWSTR>(&direct), 0), 2);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, 2), u"OK");
}

TEST(ResModule, LoadMenuKeepsItemsAndPopups) {
    HMENU handle = LoadMenuW(FixtureModule(), MAKEINTRESOURCEW(144));
    const kv::res::Menu* menu = kv::res::MenuOf(handle);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 3u);
    EXPECT_EQ(menu->items[0].id, 1u);
    EXPECT_EQ(menu->items[0].text, u"OK");
    const kv::res::MenuItem& popup = menu->items[1];
    EXPECT_EQ(popup.text, u"View");
    // Flags are tested bit by bit, so other bits may be set as well. 0x10 is the popup bit, and
    // the item's own entries hang under it.
    EXPECT_TRUE(popup.flags & 0x10);
    ASSERT_EQ(popup.items.size(), 3u);
    EXPECT_EQ(popup.items[0].id, 10u);
    EXPECT_TRUE(popup.items[0].flags & 0x8); // checked
    EXPECT_TRUE(popup.items[2].flags & 0x1); // grayed
    EXPECT_EQ(menu->items[2].text, u"Cancel");
    EXPECT_EQ(menu->items[2].id, 2u);
    EXPECT_EQ(LoadMenuW(FixtureModule(), MAKEINTRESOURCEW(144)), handle) << "loaded once";
    EXPECT_EQ(LoadMenuW(FixtureModule(), MAKEINTRESOURCEW(145)), nullptr);
    EXPECT_EQ(kv::res::MenuOf(reinterpret_cast<HMENU>(&handle)), nullptr);
}

TEST(ResModule, ResourceBytesAtGivesTheRestOfTheResource) {
    HINSTANCE module = FixtureModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(7), RT_RCDATA);
    auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    // The address alone is enough: the resource around it is found and the bytes from there to its
    // end are returned. From p + 2 that is 6 - 2 = 4, and an address outside the registered
    // modules gives nothing.
    auto whole = kv::res::ResourceBytesAt(p);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 6u);
    auto tail = kv::res::ResourceBytesAt(p + 2);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->size(), 4u);
    int local = 0;
    EXPECT_FALSE(kv::res::ResourceBytesAt(&local));
}

TEST(ResModule, HandMadeImageRoundTrips) {
    Bytes res = ResWith(10, 3, {9, 8, 7});
    HINSTANCE module = kv::res::RegisterModule(res.data);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(3), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(module, found), 3u);
    res.data.assign(res.data.size(), 0xEE); // the module keeps its own copy
    EXPECT_EQ(static_cast<const uint8_t*>(LoadResource(module, found))[0], 9);
}

TEST(ResModule, MalformedImagesAreRefused) {
    EXPECT_EQ(kv::res::RegisterModule({}), nullptr);
    // Eight bytes need no padding, so the image is 32 + 32 + 8 = 72 bytes and a data size of 9 is
    // just one too many.
    Bytes good = ResWith(10, 3, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_NE(kv::res::RegisterModule(good.data), nullptr);

    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"data size past the end", 32, 9},
        {"data size huge", 32, 0xFFFFFFF0u},
        {"header size smaller than the header", 36, 16},
        {"header size past the end", 36, 0x7FFFFFFFu},
        {"first record not empty", 0, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good.data;
        // Overwrites four bytes, low byte first, in a fresh copy, so each case has a single wrong
        // field.
        for (int i = 0; i < 4; ++i)
            bad[c.offset + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_EQ(kv::res::RegisterModule(bad), nullptr) << c.what;
    }
    // Every truncation inside a record is refused; a cut at a record's end is
    // an image with fewer resources.
    for (size_t n = 1; n < good.data.size(); ++n) {
        std::vector<uint8_t> cut(good.data.begin(), good.data.begin() + long(n));
        HINSTANCE module = kv::res::RegisterModule(cut);
        // Only 32 lies on a record's end within 1 to 71: it leaves the empty record alone, a valid
        // image without resources.
        EXPECT_EQ(module != nullptr, n == 32) << "cut at " << n;
    }
    // A name string without its terminator.
    Bytes unterminated;
    unterminated.data.assign(good.data.begin(), good.data.begin() + 32);
    unterminated.u32(0).u32(64).u16(0xFFFF).u16(10);
    for (int i = 0; i < 8; ++i)
        unterminated.u16(u'A');
    EXPECT_EQ(kv::res::RegisterModule(unterminated.data), nullptr);
}

TEST(ResModule, UnregisteredModuleIsGoneWithItsMenus) {
    // Registering the same bytes again gives a separate module. Unregistering the shared fixture
    // instead would break the other tests that use it.
    HINSTANCE copy = kv::res::RegisterModule(FixtureBytes());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, FixtureModule());
    HMENU menu = LoadMenuW(copy, MAKEINTRESOURCEW(144));
    ASSERT_NE(kv::res::MenuOf(menu), nullptr);
    kv::res::UnregisterModule(copy);
    EXPECT_EQ(kv::res::MenuOf(menu), nullptr);
    SetLastError(0);
    EXPECT_EQ(FindResourceW(copy, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
    // An unregistered module reports a bad handle, not a missing name or type.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_NE(FindResourceW(FixtureModule(), MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
}
