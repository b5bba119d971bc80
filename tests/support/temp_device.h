// A temporary device for tests: a fresh folder under the build tree (the
// tests' working directory, or $KV_TEST_DEVICES when set), mounted as the
// device on construction and removed on destruction. Device paths are given
// in UTF-8 with backslashes ("\\Windows\\Korvane.dat") and taken as spelled.
// Header only: a test that uses it links the device library.
#pragma once

#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "win32/internal/device_mount.h"
#include "win32/internal/utf8.h"

namespace kv::test {

class TempDevice {
  public:
    TempDevice();
    ~TempDevice();
    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

    // The device folder (its root is Dir() + "/root").
    const std::string& Dir() const { return dir_; }
    // Host path of a device path, spelled as given (no case matching).
    std::string Host(const std::string& devicePath) const;

    // Files and folders, made with their parent folders.
    void WriteFile(const std::string& devicePath, const std::string& bytes) const;
    std::string ReadFile(const std::string& devicePath) const;
    void MakeFolder(const std::string& devicePath) const;
    bool Exists(const std::string& devicePath) const;
    // Marks a path hidden the way the device keeps it (user.DOSATTRIB).
    void SetHidden(const std::string& devicePath) const;

    // The registry file's text, and a fresh mount of the same folder (which
    // reloads the registry).
    std::string RegistryText() const;
    void WriteRegistryText(const std::string& text) const;
    void Remount() const;

  private:
    std::string dir_;
};

// Whether the file system of folder keeps user extended attributes (hidden
// files need them); tests of hidden files fail with XattrMissingMessage.
inline bool XattrSupported(const std::string& folder) {
    std::string probe = folder + "/.xattr-probe";
    { std::ofstream(probe) << ""; }
    bool ok = setxattr(probe.c_str(), "user.test", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

inline std::string XattrMissingMessage(const std::string& folder) {
    return "the file system of " + folder +
           " keeps no user extended attributes; run the tests from a build folder on a disk "
           "file system (or set KV_TEST_DEVICES to one)";
}

// UTF-16 from and to UTF-8, for short test texts.
inline std::u16string U16(const std::string& utf8) {
    return kv::FromUtf8(utf8);
}
inline std::string U8(const std::u16string& text) {
    return kv::ToUtf8(text.c_str());
}

// The folder below which the devices are made.
inline std::string DevicesFolder() {
    const char* set = std::getenv("KV_TEST_DEVICES");
    std::string base =
        set != nullptr && set[0] != 0 ? set : std::filesystem::current_path().string();
    return base + "/kv-test-devices";
}

inline std::string HostOf(const std::string& dir, const std::string& devicePath) {
    std::string out = dir + "/root";
    for (char c : devicePath)
        out += c == '\\' ? '/' : c;
    return out;
}

inline TempDevice::TempDevice() {
    std::string base = DevicesFolder();
    std::filesystem::create_directories(base);
    std::string pattern = base + "/device-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a device folder below " << base;
        return;
    }
    dir_ = pattern;
    EXPECT_TRUE(kv::device::Mount(dir_)) << dir_;
}

inline TempDevice::~TempDevice() {
    if (dir_.empty())
        return;
    std::error_code ec;
    // Read-only files and folders made by a test must not stop the removal.
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(dir_, ec);
}

inline std::string TempDevice::Host(const std::string& devicePath) const {
    return HostOf(dir_, devicePath);
}

inline void TempDevice::WriteFile(const std::string& devicePath, const std::string& bytes) const {
    std::string host = Host(devicePath);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << host;
}

inline std::string TempDevice::ReadFile(const std::string& devicePath) const {
    std::ifstream in(Host(devicePath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void TempDevice::MakeFolder(const std::string& devicePath) const {
    std::filesystem::create_directories(Host(devicePath));
}

inline bool TempDevice::Exists(const std::string& devicePath) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Host(devicePath), ec));
}

inline void TempDevice::SetHidden(const std::string& devicePath) const {
    std::string host = Host(devicePath);
    ASSERT_TRUE(XattrSupported(Dir())) << XattrMissingMessage(Dir());
    ASSERT_EQ(setxattr(host.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0) << host;
}

inline std::string TempDevice::RegistryText() const {
    std::ifstream in(dir_ + "/registry.reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void TempDevice::WriteRegistryText(const std::string& text) const {
    std::ofstream out(dir_ + "/registry.reg", std::ios::binary | std::ios::trunc);
    out << text;
    EXPECT_TRUE(out.good());
}

inline void TempDevice::Remount() const {
    EXPECT_TRUE(kv::device::Mount(dir_));
}

} // namespace kv::test
