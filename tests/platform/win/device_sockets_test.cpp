// The device's sockets as the kernel lists them: only listening
// SOCK_SEQPACKET sockets of the device whose names are well formed are
// taken, each once; lines that a name with a line break forges are taken
// only as what they name (a connection then checks its holder).
#include <gtest/gtest.h>

#include "platform/win/device_sockets.h"

namespace kv::win {
namespace {

// The trailing slash belongs to the prefix: without it, a device whose name merely begins the same
// way would match too.
const std::string kPrefix = "korvane/fe00-1a2b/";
const std::string kClass = "6c6d895cab5e06f7", kTitle = "828082f93f887f80";

// One line in the layout of /proc/net/unix, where @ marks an abstract name. The tests vary the
// flags, where 00010000 means listening, and the type, where 0005 is SOCK_SEQPACKET and 0001 a
// stream.
std::string Line(const std::string& flags, const std::string& type, const std::string& path) {
    return "00000000a1b2c3d4: 00000002 00000000 " + flags + " " + type + " 01 12345 @" + path +
           "\n";
}

// A window's socket name carries pid and handle, then class and title hashes of 16 lower-case hex
// digits each.
std::string Window(const std::string& pidAndHandle) {
    return kPrefix + "w/" + pidAndHandle + "/" + kClass + "/" + kTitle;
}

TEST(DeviceSockets, TheListingYieldsTheDevicesWellFormedListenersOnce) {
    struct Case {
        const char* what;
        std::string listing;
        size_t found;
    };
    // Most cases change one detail of the first, valid line. The forged case counts as 1 because
    // the line break in the name starts a line that is well formed by itself. The case without a
    // line end is cut at 100 characters, inside the class hash.
    const Case cases[] = {
        {"a listener", Line("00010000", "0005", Window("42-10010")), 1},
        {"twice",
         Line("00010000", "0005", Window("42-10010")) +
             Line("00010000", "0005", Window("42-10010")),
         1},
        {"two windows",
         Line("00010000", "0005", Window("42-10010")) +
             Line("00010000", "0005", Window("42-10014")),
         2},
        {"a connection, not a listener", Line("00000000", "0005", Window("42-10010")), 0},
        {"a stream socket", Line("00010000", "0001", Window("42-10010")), 0},
        {"another device",
         Line("00010000", "0005", "korvane/fe00-1a2c/w/42-10010/" + kClass + "/" + kTitle), 0},
        {"a claim", Line("00010000", "0005", kPrefix + "claim/" + kClass), 0},
        {"pid with a leading zero", Line("00010000", "0005", Window("042-10010")), 0},
        {"pid 0", Line("00010000", "0005", Window("0-10010")), 0},
        {"a negative pid", Line("00010000", "0005", Window("-1-10010")), 0},
        {"pid too long", Line("00010000", "0005", Window("1234567890-10010")), 0},
        {"upper-case hex", Line("00010000", "0005", Window("42-1001A")), 0},
        {"no handle", Line("00010000", "0005", Window("42-")), 0},
        {"handle too long", Line("00010000", "0005", Window("42-12345678901234567")), 0},
        {"short hash", Line("00010000", "0005", kPrefix + "w/42-10010/6c6d/" + kTitle), 0},
        {"more after the name", Line("00010000", "0005", Window("42-10010") + "/x"), 0},
        {"no fields", " @" + Window("42-10010") + "\n", 0},
        {"a forged line inside a name",
         Line("00000000", "0005", "x\n" + Line("00010000", "0005", Window("42-10010"))), 1},
        {"no line end", Line("00010000", "0005", Window("42-10010")).substr(0, 100), 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ListedWindow> found = ParseListing(c.listing, kPrefix);
        // Every case that yields windows uses pid 42 and the same two hashes, so the loop below
        // can check them all alike.
        ASSERT_EQ(found.size(), c.found);
        for (const ListedWindow& w : found) {
            EXPECT_EQ(w.name.rfind(kPrefix + "w/", 0), 0u);
            EXPECT_EQ(w.pid, 42);
            EXPECT_EQ(w.classHash, 0x6c6d895cab5e06f7ULL);
            EXPECT_EQ(w.titleHash, 0x828082f93f887f80ULL);
        }
    }
    std::vector<ListedWindow> one =
        ParseListing(Line("00010000", "0005", Window("42-1002c")), kPrefix);
    ASSERT_EQ(one.size(), 1u);
    // The handle is read as hexadecimal: the text 1002c is the value 0x1002c.
    EXPECT_EQ(one[0].handle, 0x1002cu);
    EXPECT_EQ(one[0].name, Window("42-1002c"));
    // Every name begins with an empty prefix, so without a rule of its own it would match names of
    // any device.
    EXPECT_TRUE(ParseListing(Line("00010000", "0005", Window("42-10010")), "").empty())
        << "no device, nothing shared";
}

// The 5000 names differ in their pid and are all well formed, so neither the check for duplicates
// nor the one for form shortens the list: the limit of 4096 does.
TEST(DeviceSockets, AFloodOfNamesIsListedOnlySoFar) {
    std::string listing;
    for (int i = 1; i <= 5000; ++i)
        listing += Line("00010000", "0005", Window(std::to_string(i) + "-10010"));
    EXPECT_EQ(ParseListing(listing, kPrefix).size(), 4096u);
}

// The largest pid, handle and hashes give the longest name. This machine's own prefix is taken off
// and the longest possible one put in its place, so the result doesn't depend on where the test
// runs.
TEST(DeviceSockets, NamesFitTheAbstractNamespace) {
    // Past the device's prefix, whose longest form is the one below.
    size_t longest =
        WindowName(999999999, UINTPTR_MAX, UINT64_MAX, UINT64_MAX).size() - DevicePrefix().size();
    // A socket path has 108 bytes and an abstract name spends the first on a zero, which leaves
    // 107. In the form Window() writes, the part after the prefix takes up to 62 characters and
    // the prefix 42, together 104.
    EXPECT_LE(longest + std::string("korvane/ffffffffffffffff-ffffffffffffffff/").size(), 107u);
    EXPECT_EQ(ClassHash(u"KvSetupWin"), ClassHash(u"KVSETUPWIN")) << "classes ignore case";
    EXPECT_NE(TitleHash(u"First"), TitleHash(u"first")) << "titles do not";
}

} // namespace
} // namespace kv::win
