// ExtractIconExW: which group an index names, the sizes and images of the
// large and small icons, the count, programs by content and .ico files.
#include "tests/platform/shell/icons/shell_icons_fixture.h"

#include "platform/image/pe_resources.h"
#include "platform/shell/icon_source.h"
#include "win32/internal/file_caches.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace kv::test {
namespace {

using ExtractIcon = ShellIconsTest;

TEST_F(ExtractIcon, IndexesNameGroupsByPositionOrId) {
    Put("\\Windows\\three.exe", ThreeGroupProgram());
    struct Case {
        int index;
        UINT result;
        uint32_t large, small;
    };
    const Case cases[] = {
        {0, 1, kGreen, kGreen}, {1, 1, kBlue, kRed},    {2, 1, kYellow, kYellow},
        {3, 0, 0, 0},           {-100, 1, kBlue, kRed}, {-101, 1, kYellow, kYellow},
        {-1, 0, 0, 0},          {-102, 0, 0, 0},        {-65636, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        HICON large = nullptr, small = nullptr;
        EXPECT_EQ(ExtractIconExW(u"\\Windows\\three.exe", c.index, &large, &small, 1), c.result);
        EXPECT_EQ(Centre(large), c.large);
        EXPECT_EQ(Centre(small), c.small);
        if (large)
            DestroyIcon(large);
        if (small)
            DestroyIcon(small);
    }
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\three.exe", -1, nullptr, nullptr, 0), 3u);
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\three.exe", 0, nullptr, nullptr, 1), 3u);
}

TEST_F(ExtractIcon, SizesFollowTheScreen) {
    Put("\\Windows\\three.exe", ThreeGroupProgram());
    for (auto [dpi, largeSide, smallSide] : {std::tuple{96, 32, 16}, std::tuple{192, 64, 32}}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        kv::win::SetScreen(dpi == 96 ? 240 : 480, dpi == 96 ? 320 : 640, dpi);
        HICON large = nullptr, small = nullptr;
        ASSERT_EQ(ExtractIconExW(u"\\Windows\\three.exe", -100, &large, &small, 1), 1u);
        EXPECT_EQ(Width(large), largeSide);
        EXPECT_EQ(Width(small), smallSide);
        // At 192 dpi the small icon is the 32 x 32 image, not the 16 x 16 one.
        EXPECT_EQ(Centre(small), smallSide == 16 ? kRed : kBlue);
        DestroyIcon(large);
        DestroyIcon(small);
    }
}

TEST_F(ExtractIcon, OnlyTheAskedSizesAndCounts) {
    Put("\\three.dll", ThreeGroupProgram({kMachineAmd64, true, true}));
    HICON small[3] = {};
    EXPECT_EQ(ExtractIconExW(u"\\three.dll", 1, nullptr, small, 3), 2u) << "two groups from 1 on";
    EXPECT_EQ(Centre(small[0]), kRed);
    EXPECT_EQ(Centre(small[1]), kYellow);
    EXPECT_EQ(small[2], nullptr) << "a slot past the last group is left alone";
    DestroyIcon(small[0]);
    DestroyIcon(small[1]);
    HICON large = nullptr;
    EXPECT_EQ(ExtractIconExW(u"\\three.dll", 0, &large, nullptr, 0), 0u);
    EXPECT_EQ(large, nullptr);
}

TEST_F(ExtractIcon, FilesByContent) {
    Put("\\Windows\\applet.cpl", ThreeGroupProgram({kMachineThumb, false, true}));
    Put("\\Windows\\program.dat", ThreeGroupProgram());
    Put("\\Windows\\none.exe", PeFile({}));
    Put("\\Windows\\text.exe", Bytes{'M', 'Z', 'h', 'i'});
    Put("\\Windows\\pic.ico",
        IcoFile({{SolidPixmap(16, 16, kRed), 4}, {SolidPixmap(32, 32, kBlue), 32}}));
    struct Case {
        const char16_t* path;
        UINT groups;
        uint32_t small;
    };
    const Case cases[] = {
        {u"\\Windows\\applet.cpl", 3, kGreen},
        {u"\\windows\\PROGRAM.DAT", 3, kGreen},
        {u"\\Windows\\none.exe", 0, 0},
        {u"\\Windows\\text.exe", 0, 0},
        {u"\\Windows\\pic.ico", 1, kRed},
        {u"\\Windows\\missing.exe", 0, 0},
        {u"\\Windows", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::test::U8(c.path));
        EXPECT_EQ(ExtractIconExW(c.path, -1, nullptr, nullptr, 0), c.groups);
        HICON small = nullptr;
        EXPECT_EQ(ExtractIconExW(c.path, 0, nullptr, &small, 1), c.small ? 1u : 0u);
        EXPECT_EQ(Centre(small), c.small);
        if (small)
            DestroyIcon(small);
    }
    HICON small = nullptr;
    EXPECT_EQ(ExtractIconExW(u"\\Windows\\pic.ico", -1, nullptr, &small, 1), 0u)
        << ".ico files have no ids";
}

// What is kept of a program is its icons: of a large file with little icon
// data, the groups and their images, not the rest of its bytes; its icons
// at both sizes come from them.
TEST_F(ExtractIcon, KeptOfAProgramAreItsIconsNotTheFile) {
    Bytes program =
        PeFile({{7, {{SolidPixmap(16, 16, kRed), 24}, {SolidPixmap(32, 32, kBlue), 24}}, u""},
                {8, {{SolidPixmap(16, 16, kGreen), 24}}, u""}});
    size_t icons = program.size();
    program.resize(icons + (8u << 20), 0x5A); // data after the image, as installers append
    Put("\\Windows\\big.exe", program);
    std::shared_ptr<const kv::shell::IconSource> source =
        kv::shell::OpenIconSource(u"\\Windows\\big.exe");
    ASSERT_NE(source, nullptr);
    EXPECT_LT(source->KeptBytes(), icons);
    EXPECT_EQ(source->GroupCount(), 2u);
    HICON large = nullptr, small = nullptr;
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\big.exe", 0, &large, &small, 1), 1u);
    EXPECT_EQ(Centre(small), kRed);
    EXPECT_EQ(Centre(large), kBlue);
    DestroyIcon(large);
    DestroyIcon(small);
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\big.exe", -8, nullptr, &small, 1), 1u);
    EXPECT_EQ(Centre(small), kGreen);
    DestroyIcon(small);
    // Of what was shown only the pictures stay; a size asked later is read
    // from the file.
    EXPECT_TRUE(source->imageData.empty());
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\big.exe", -8, &large, nullptr, 1), 1u);
    EXPECT_EQ(Centre(large), kGreen);
    EXPECT_EQ(Width(large), 32);
    DestroyIcon(large);
}

// A program's resources far into the file (past its first 64 KB, after a
// megabyte of code): its icons are read from its headers and that section.
TEST_F(ExtractIcon, ResourcesFarIntoAProgramAreFound) {
    Bytes program = PeFile({{7, {{SolidPixmap(16, 16, kRed), 24}}, u""},
                            {8, {{SolidPixmap(16, 16, kGreen), 24}}, u""}});
    std::optional<std::pair<size_t, size_t>> range =
        kv::image::PeResources::ResourceSection(program);
    ASSERT_TRUE(range);
    // Moved a megabyte on: its section header's file offset follows it.
    const size_t kShift = 1u << 20;
    auto u32 = [&](size_t at) {
        return uint32_t(program[at] | program[at + 1] << 8 | program[at + 2] << 16 |
                        uint32_t(program[at + 3]) << 24);
    };
    size_t pe = u32(0x3C), table = pe + 24 + (program[pe + 20] | program[pe + 21] << 8);
    bool moved = false;
    for (size_t i = 0; i < size_t(program[pe + 6] | program[pe + 7] << 8); ++i) {
        size_t field = table + 40 * i + 20;
        if (u32(field) != range->first)
            continue;
        uint32_t shifted = uint32_t(range->first + kShift);
        for (int b = 0; b < 4; ++b)
            program[field + b] = uint8_t(shifted >> (8 * b));
        moved = true;
    }
    ASSERT_TRUE(moved);
    program.insert(program.begin() + std::ptrdiff_t(range->first), kShift, 0xCC);
    Put("\\Windows\\far.exe", program);
    HICON small = nullptr;
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\far.exe", -8, nullptr, &small, 1), 1u);
    EXPECT_EQ(Centre(small), kGreen);
    DestroyIcon(small);
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\far.exe", 0, nullptr, &small, 1), 1u);
    EXPECT_EQ(Centre(small), kRed);
    DestroyIcon(small);
    EXPECT_LT(kv::shell::OpenIconSource(u"\\Windows\\far.exe")->KeptBytes(), size_t(64) << 10);
}

// In a file-state pass a file is opened by its first look-up; what that
// open cannot take (a name in other case, a link, a FIFO, a folder, a name
// that is missing) is found as outside a pass, and the same for the second
// call of the pass.
TEST_F(ExtractIcon, APassFindsWhatItsOpenCannotTakeAsOutsideOne) {
    Put("\\Windows\\red.exe", PeFile({{1, {{SolidPixmap(16, 16, kRed), 24}}, u""}}));
    ASSERT_EQ(symlink("red.exe", device_.Host("\\Windows\\link.exe").c_str()), 0);
    ASSERT_EQ(mkfifo(device_.Host("\\Windows\\fifo.exe").c_str(), 0644), 0);
    device_.MakeFolder("\\Windows\\folder.exe");
    struct Case {
        const char16_t* path;
        uint32_t centre; // 0: no icon
    };
    const Case cases[] = {{u"\\Windows\\red.exe", kRed},  {u"\\WINDOWS\\RED.EXE", kRed},
                          {u"\\Windows\\link.exe", kRed}, {u"\\Windows\\fifo.exe", 0},
                          {u"\\Windows\\folder.exe", 0},  {u"\\Windows\\none.exe", 0},
                          {u"\\Windows\\red.exe\\x", 0},  {u"\\red.exe", 0}};
    for (int inPass = 0; inPass < 2; ++inPass) {
        std::optional<kv::device::FileStatePass> pass;
        if (inPass)
            pass.emplace();
        for (const Case& c : cases)
            for (int call = 0; call < 2; ++call) {
                SCOPED_TRACE(U8(c.path) + (inPass ? " in a pass" : "") + " call " +
                             std::to_string(call));
                HICON small = nullptr;
                UINT got = ExtractIconExW(c.path, 0, nullptr, &small, 1);
                EXPECT_EQ(got, c.centre ? 1u : 0u);
                EXPECT_EQ(small ? Centre(small) : 0u, c.centre);
                if (small)
                    DestroyIcon(small);
            }
    }
}

// An image of a group that does not decode gives way to the next best, for
// each size asked (the group stays as it is for the next).
TEST_F(ExtractIcon, AnImageThatDoesNotDecodeGivesWayToTheNextBest) {
    kv::win::SetScreen(240, 320, 96); // small 16, large 32
    Bytes ico = IcoFile({{SolidPixmap(16, 16, kRed), 24},
                         {SolidPixmap(32, 32, kBlue), 24},
                         {SolidPixmap(48, 48, kGreen), 24}});
    // The first image's header (where its entry says it lies) made no DIB's.
    size_t at = size_t(ico[18]) | size_t(ico[19]) << 8 | size_t(ico[20]) << 16;
    ico[at] = 0xEE;
    Put("\\Windows\\odd.ico", ico);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        HICON large = nullptr, small = nullptr;
        ASSERT_EQ(ExtractIconExW(u"\\Windows\\odd.ico", 0, &large, &small, 1), 1u);
        EXPECT_EQ(Width(small), 16);
        EXPECT_EQ(Centre(small), kBlue) << "the 32-pixel image, scaled";
        EXPECT_EQ(Centre(large), kBlue) << "its own best, untouched";
        DestroyIcon(large);
        DestroyIcon(small);
    }
}

// A file changed on the device is read again, not served from memory.
TEST_F(ExtractIcon, ChangedFileIsReadAgain) {
    Put("\\Windows\\a.exe", PeFile({{1, {{SolidPixmap(16, 16, kRed), 24}}, u""}}));
    HICON small = nullptr;
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\a.exe", 0, nullptr, &small, 1), 1u);
    EXPECT_EQ(Centre(small), kRed);
    DestroyIcon(small);
    Put("\\Windows\\a.exe", PeFile({{1, {{SolidPixmap(16, 16, kBlue), 24}}, u""},
                                    {2, {{SolidPixmap(16, 16, kBlue), 24}}, u""}}));
    ASSERT_EQ(ExtractIconExW(u"\\Windows\\a.exe", 0, nullptr, &small, 1), 1u);
    EXPECT_EQ(Centre(small), kBlue);
    DestroyIcon(small);
}

// Read and decoded icons are kept by the file's size, time and inode: a
// file replaced by one of the same size gives the new icon however it is
// replaced.
TEST_F(ExtractIcon, ReplacedFileOfTheSameSizeGivesTheNewIcon) {
    for (Replace how : kReplacements) {
        SCOPED_TRACE(Name(how));
        auto extract = [] {
            HICON small = nullptr;
            ExtractIconExW(u"\\Windows\\a.exe", 0, nullptr, &small, 1);
            uint32_t centre = Centre(small);
            if (small)
                DestroyIcon(small);
            return centre;
        };
        WriteUseReplace("\\Windows\\a.exe", PeFile({{1, {{SolidPixmap(16, 16, kRed), 24}}, u""}}),
                        PeFile({{1, {{SolidPixmap(16, 16, kBlue), 24}}, u""}}), how,
                        [&] { EXPECT_EQ(extract(), kRed); });
        EXPECT_EQ(extract(), kBlue);
        EXPECT_EQ(extract(), kBlue) << "and kept as the new one";
    }
}

} // namespace
} // namespace kv::test
