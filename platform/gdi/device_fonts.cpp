#include "platform/gdi/device_fonts.h"

#include <cerrno>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "win32/device.h"
#include "win32/internal/device_open.h"
#include "win32/internal/regular_file.h"
#include "win32/internal/utf8.h"

namespace kv::gdi {

namespace {

// A font file larger than this is no font of the device's.
constexpr uint64_t kLargestFontFile = 64u << 20;
// At most this many font files are held open: a device holds a handful, and
// each one held is a descriptor for the rest of the run, so that a device of
// thousands would leave none for the program's own files.
constexpr size_t kMostHeldFontFiles = 64;

const WCHAR kFontPathKey[] = u"Software\\Microsoft\\FontPath";
const WCHAR kFontPathValue[] = u"FontPath";

// What a kept file was when it was opened; another state is another file.
using FileKey = std::tuple<dev_t, ino_t, off_t, long, long, long, long>;

FileKey KeyOf(const struct stat& st) {
    return FileKey{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                   st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

struct KeptFile {
    int fd = -1;
    DeviceFontFile file;
};
std::map<FileKey, KeptFile>& Kept() {
    static std::map<FileKey, KeptFile> kept;
    return kept;
}
size_t held = 0; // of Kept(), the fonts held open

bool IsFontName(const std::u16string& name) {
    if (name.size() < 5)
        return false;
    std::string ext = ToUtf8(name.substr(name.size() - 4));
    return strcasecmp(ext.c_str(), ".ttf") == 0 || strcasecmp(ext.c_str(), ".ttc") == 0;
}

// The device path of the registry's font folder, or empty.
std::u16string RegistryFontFolder() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontPathKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return u"";
    WCHAR text[MAX_PATH] = {};
    DWORD type = 0, size = sizeof text - sizeof(WCHAR);
    LONG status =
        RegQueryValueExW(key, kFontPathValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || text[0] != u'\\')
        return u"";
    std::u16string folder = text;
    while (folder.size() > 1 && folder.back() == u'\\')
        folder.pop_back();
    return folder;
}

// Whether family's UTF-16 units, each read as two bytes (high first), spell
// other: the form some fontconfig versions give a name record in a legacy
// single-byte encoding (IPA fonts' Japanese Macintosh record), which no
// device would list.
bool BytePairsSpell(const std::string& family, const std::string& other) {
    std::u16string units = kv::FromUtf8(family);
    if (other.size() < 2 || units.size() != (other.size() + 1) / 2)
        return false;
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t pair = char16_t(uint8_t(other[2 * i]) << 8);
        if (2 * i + 1 < other.size())
            pair |= uint8_t(other[2 * i + 1]);
        if (units[i] != pair)
            return false;
    }
    return true;
}

// The family names of every face of an open font file, once each.
std::vector<std::string> FamiliesOf(const std::string& path) {
    std::vector<std::string> families;
    FcFontSet* set = FcFontSetCreate();
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path.c_str()), -1, nullptr, nullptr, set);
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch;
             ++k) {
            std::string family = reinterpret_cast<const char*>(name);
            if (std::find(families.begin(), families.end(), family) == families.end())
                families.push_back(family);
        }
    }
    FcFontSetDestroy(set);
    std::vector<std::string> listed;
    for (const std::string& family : families) {
        bool misread = std::any_of(families.begin(), families.end(),
                                   [&](const std::string& o) { return BytePairsSpell(family, o); });
        if (!misread)
            listed.push_back(family);
    }
    return listed;
}

// The font file at a device path, kept open; null when it is none.
const DeviceFontFile* Keep(const std::u16string& devicePath) {
    struct stat st {};
    int fd = kv::device::OpenRegularDeviceFile(devicePath.c_str(), kLargestFontFile, &st);
    if (fd < 0)
        return nullptr;
    FileKey key = KeyOf(st);
    auto& kept = Kept();
    if (auto it = kept.find(key); it != kept.end()) {
        close(fd);
        return it->second.file.families.empty() ? nullptr : &it->second.file;
    }
    if (held == kMostHeldFontFiles) {
        close(fd);
        static bool said = false;
        if (!said)
            std::fprintf(stderr,
                         "%s: the device holds more than %zu font files; the others are not read\n",
                         program_invocation_short_name, kMostHeldFontFiles);
        said = true;
        return nullptr;
    }
    KeptFile k;
    k.fd = fd;
    k.file.path = kv::device::PathOfOpenFile(fd, "");
    k.file.families = FamiliesOf(k.file.path);
    if (k.file.families.empty()) { // not a font: nothing to keep open for it
        close(fd);
        k.fd = -1;
    } else {
        held++;
    }
    const KeptFile& added = kept.emplace(key, std::move(k)).first->second;
    return added.file.families.empty() ? nullptr : &added.file;
}

void Collect(const std::u16string& folder, std::vector<DeviceFontFile>* out) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::u16string name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsFontName(name))
            continue;
        if (const DeviceFontFile* file = Keep(folder + u"\\" + name))
            if (std::none_of(out->begin(), out->end(),
                             [&](const DeviceFontFile& f) { return f.path == file->path; }))
                out->push_back(*file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

const std::vector<BuiltInFamily>& BuiltInFamilies() {
    static const std::vector<BuiltInFamily> families = {
        {"Courier New", "DejaVu Sans Mono"},
        {"IPAGothic", "IPAGothic"}, // the Japanese face
        {"Tahoma", "Tahoma"},
    };
    return families;
}

const char* StandInFor(const std::string& face) {
    for (const BuiltInFamily& f : BuiltInFamilies())
        if (strcasecmp(f.device, face.c_str()) == 0)
            return f.host;
    return nullptr;
}

std::vector<DeviceFontFile> DeviceFontFiles() {
    std::vector<DeviceFontFile> files;
    Collect(u"\\Windows", &files);
    std::u16string folder = RegistryFontFolder();
    if (!folder.empty())
        Collect(folder, &files);
    return files;
}

} // namespace kv::gdi
