// SHLoadDIBitmap: .bmp files of the device as bitmaps, nothing else.
#include "tests/platform/shell_icons/shell_icons_fixture.h"

namespace kv::test {
namespace {

using LoadDib = ShellIconsTest;

// Writes the same kind of picture at several depths and codings and expects the exact pixels back.
// A width of 18 makes the uncompressed rows need padding: 54 bytes at 24 bits become 56.
TEST_F(LoadDib, BitmapFilesOfSeveralDepths) {
    const std::pair<int, BmpCoding> depths[] = {
        {1, BmpCoding::Rgb}, {4, BmpCoding::RunLength}, {8, BmpCoding::Rgb}, {24, BmpCoding::Rgb}};
    for (auto [bits, coding] : depths) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        // One bit per pixel has room for two colours; the other depths hold all eight.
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

// The content decides, not the extension: note.bmp starts with "BM" but its 5 bytes are too few
// for the 14-byte file header. A folder with a .bmp name, an empty path and a null path also give
// no bitmap.
TEST_F(LoadDib, AnythingElseGivesNone) {
    Put("\\Windows\\pic.ico", IcoFile({{SolidPixmap(16, 16, kRed), 4}}));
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
