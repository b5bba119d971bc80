/*
 * Gives each test its own mounted device folder and reaches files there through host paths, using
 * standard streams. SetUp must run first, since WindowsFile builds on the dir_ it stores. The free
 * functions turn UTF-16 into little-endian bytes and back into lines, neither adding nor stripping
 * a byte-order mark.
 */
#include "tests/support/settings_file/settings_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/launcher_config.h"

void SettingsFileFixture::SetUp() {
    device_ = std::make_unique<kv::test::TempDevice>();
    dir_ = device_->Dir();
    device_->MakeFolder("\\Windows");
    ResetLauncherConfig();
}

void SettingsFileFixture::TearDown() {
    ResetLauncherConfig();
    device_.reset();
}

std::string SettingsFileFixture::WindowsFile(const std::string& name) const {
    return dir_ + "/root/Windows/" + name;
}

void SettingsFileFixture::WriteBytes(const std::string& hostPath, const std::string& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failure leaves only this function; the calling test runs on.
    ASSERT_TRUE(out.good()) << hostPath;
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string SettingsFileFixture::ReadBytes(const std::string& hostPath) const {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SettingsFileFixture::Exists(const std::string& hostPath) const {
    return std::filesystem::exists(hostPath);
}

std::string Utf16Bytes(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string Utf16File(const std::vector<std::u16string>& lines) {
    std::string out;
    for (const std::u16string& line : lines)
        out += Utf16Bytes(line + u"\r\n");
    return out;
}

std::vector<std::u16string> SplitLines(const std::string& bytes) {
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the unsigned casts, a signed char would extend its sign: E9 00 would give
        // 0xFFE9, not 0x00E9.
        char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        lines.back() += c;
        if (c == u'\n')
            lines.emplace_back();
    }
    // A final LF has opened an empty entry, dropped here; empty input thus yields no lines.
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}
