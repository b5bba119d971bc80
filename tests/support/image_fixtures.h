// Writers of the picture and program files the icon code reads: .bmp files
// and DIBs of every depth and coding, icon images (BMP-coded with an AND
// mask, or PNG), .ico files, PE executables with icon groups of given ids
// and machine types, and device shortcut files. Each writer is independent
// of the decoders it feeds, so a round trip tests both sides.
//
//   Pixmap art = kv::test::TestPattern(16, 16, 8);          // 8 colours
//   auto ico = kv::test::IcoFile({{art, 4}, {big, 32}});     // two images
//   auto exe = kv::test::PeFile({{100, {{art, 8}}}, {101, {{art, 24}}}});
//   kv::test::WriteHostFile(hostPath, exe);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/internal/pixmap.h"

namespace kv::test {

using Bytes = std::vector<uint8_t>;

// A width x height picture of exactly min(colours, width * height) distinct
// opaque colours in a deterministic pattern; with colours <= 8 every channel
// is 0 or 255, so the picture survives 16-bit depths unchanged. seed varies
// the pattern.
Pixmap TestPattern(int width, int height, int colours, uint32_t seed = 0);
// A width x height picture of a single colour (0xAARRGGBB).
Pixmap SolidPixmap(int width, int height, uint32_t argb);

enum class BmpCoding { Rgb, Bitfields, RunLength };

struct BmpOptions {
    int bitsPerPixel = 24;             // 1, 4, 8, 16, 24, 32
    BmpCoding coding = BmpCoding::Rgb; // RunLength needs 4 or 8 bits
    bool topDown = false;
    bool coreHeader = false; // BITMAPCOREHEADER (12 bytes, RGB triples)
    // Bit-field masks for Bitfields (red, green, blue); 0 means the usual
    // 5-6-5 for 16 bits and 8-8-8 for 32 bits.
    uint32_t masks[3] = {0, 0, 0};
    // Above 8 bits: the colours-used field as written, and whether a colour
    // table of that many entries (only a hint there) follows the header.
    uint32_t coloursUsed = 0;
    bool hintTable = false;
};

// A DIB (header, masks, colour table, bits) and a .bmp file around it. For
// indexed depths the colour table holds the picture's distinct colours in
// the order first met; a picture with more colours than the depth holds is
// a fixture error (reported as a test failure).
Bytes Dib(const Pixmap& image, const BmpOptions& options = {});
Bytes BmpFile(const Pixmap& image, const BmpOptions& options = {});

// One icon image at a depth: BMP-coded with an AND mask set where alpha is
// below 128 (32 bits also keep the alpha), or PNG-coded (RGBA).
struct IconImageSpec {
    Pixmap pixels;
    int bitsPerPixel = 32;
    bool png = false;
};
Bytes IconImage(const IconImageSpec& icon);
Bytes PngImage(const Pixmap& image);

// An .ico file of the images in order.
Bytes IcoFile(const std::vector<IconImageSpec>& images);

// An icon group of a PE file: by id, or by name when name is not empty.
struct IconGroupSpec {
    uint16_t id = 0;
    std::vector<IconImageSpec> images;
    std::u16string name = u"";
};

inline constexpr uint16_t kMachineI386 = 0x014C;
inline constexpr uint16_t kMachineArm = 0x01C0;
inline constexpr uint16_t kMachineThumb = 0x01C2;
inline constexpr uint16_t kMachineAmd64 = 0x8664;
inline constexpr uint16_t kMachineArm64 = 0xAA64;

struct PeOptions {
    uint16_t machine = kMachineArm;
    bool pe32Plus = false;
    bool dll = false;
};

// A PE image with a code section and a resource section holding the groups
// in the order given (give named groups first, as linkers do) and their
// RT_ICON images with ids 1, 2, ... in order. No groups: no resources.
Bytes PeFile(const std::vector<IconGroupSpec>& groups, const PeOptions& options = {});

// A device shortcut file "NN#command": the target in quotes when quoted,
// then a blank and the arguments when there are any. Single-byte text
// (UTF-8) unless utf16, which writes UTF-16LE with a byte-order mark.
Bytes ShortcutFile(const std::u16string& target, const std::u16string& arguments = u"",
                   bool quoted = true, bool utf16 = false);

// Writes bytes to a host file (creating it); a failure is a test failure.
void WriteHostFile(const std::string& hostPath, const Bytes& bytes);

} // namespace kv::test
