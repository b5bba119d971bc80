// SHLoadDIBitmap: .bmp files of the device as bitmaps, nothing else.
#include "tests/platform/shell/icons/shell_icons_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace kv::test {
namespace {

using LoadDib = ShellIconsTest;

// Writes image files to the temporary device and loads them with SHLoadDIBitmap. Bitmaps of
// several depths must come back with exactly the pixels they were made from, and files that are no
// bitmaps must give null. One test runs in a child process with little address space left, to see
// that a failed load gives null and leaves the process able to load the next file.
TEST_F(LoadDib, BitmapFilesOfSeveralDepths) {
    const std::pair<int, BmpCoding> depths[] = {
        {1, BmpCoding::Rgb}, {4, BmpCoding::RunLength}, {8, BmpCoding::Rgb}, {24, BmpCoding::Rgb}};
    for (auto [bits, coding] : depths) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        // One bit per pixel allows two colours; eight fit the other depths. A width of 18 leaves
        // the uncompressed rows short of the four-byte boundary that BMP requires: 54 bytes at 24
        // bits are padded to 56, so a wrong row length would shift the pixels.
        Pixmap art = TestPattern(18, 18, bits == 1 ? 2 : 8);
        BmpOptions options;
        options.bitsPerPixel = bits;
        options.coding = coding;
        Put("\\Windows\\art.bmp", BmpFile(art, options));
        HBITMAP bitmap = SHLoadDIBitmap(u"\\Windows\\art.bmp");
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 18);
        EXPECT_EQ(info.bmHeight, 18);
        EXPECT_EQ(kv::gdi::PixmapOfBitmap(bitmap).pixels, art.pixels);
        DeleteObject(bitmap);
    }
}

// Address space now taken by this process, in bytes.
size_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    // The line reads like "VmSize: 20480 kB". The number is parsed after the seven characters of
    // the label, and the shift by 10 turns kB into bytes: 20480 gives 20971520.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return size_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

TEST_F(LoadDib, ABitmapWhosePixelsCannotBeHeldGivesNone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit here";
#endif
    // 4096 x 4096: a 2 MB file whose pixels take 64 MB.
    BmpOptions options;
    options.bitsPerPixel = 1;
    Put("\\Windows\\huge.bmp", BmpFile(SolidPixmap(4096, 4096, kRed), options));
    Put("\\Windows\\small.bmp", BmpFile(SolidPixmap(8, 8, kRed)));
    // Emptied before the fork, so that the child does not inherit pending text and write it a
    // second time.
    std::fflush(stdout);
    // The limit applies to a whole process and its hard part cannot be raised again without
    // privileges, so a child takes it on.
    pid_t child = fork();
    if (child == 0) {
        // 48 MB beyond what is in use: room for the 2 MB file, but not for its 64 MB of pixels.
        size_t limit = AddressSpaceInUse() + (48u << 20);
        rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0)
            _exit(70);
        HBITMAP huge = SHLoadDIBitmap(u"\\Windows\\huge.bmp");
        HBITMAP small = SHLoadDIBitmap(u"\\Windows\\small.bmp");
        // _exit leaves without running the fixture's destructors or gtest's reporting a second
        // time in the child.
        _exit(huge == nullptr && small != nullptr ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exception that nobody catches would abort the child, which shows here as a signal and not
    // as an exit code.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the huge bitmap loaded or the small one did not";
}

TEST_F(LoadDib, AnythingElseGivesNone) {
    Put("\\Windows\\pic.ico", IcoFile({{SolidPixmap(16, 16, kRed), 4}}));
    // The right signature, but five bytes in all, less than the 14 of a BMP file header.
    Put("\\Windows\\note.bmp", Bytes{'B', 'M', 'n', 'o', 't'});
    Put("\\Windows\\program.exe", ThreeGroupProgram());
    device_.MakeFolder("\\Windows\\folder.bmp");
    for (const char16_t* path :
         {u"\\Windows\\pic.ico", u"\\Windows\\note.bmp", u"\\Windows\\program.exe",
          u"\\Windows\\missing.bmp", u"\\Windows\\folder.bmp", u""}) {
        SCOPED_TRACE(U8(path));
        EXPECT_EQ(SHLoadDIBitmap(path), nullptr);
    }
    EXPECT_EQ(SHLoadDIBitmap(nullptr), nullptr);
}

} // namespace
} // namespace kv::test
