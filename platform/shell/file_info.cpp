// SHGetFileInfo: the system image lists, and for a path its icon index in
// them, its icon, its type description and its display name, from a small
// table of file types.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/image/lnk.h"
#include "platform/shell/icon_source.h"
#include "platform/shell/system_image_list.h"
#include "win32/commctrl.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/pass_memo.h"
#include "win32/internal/shell_queries.h"
#include "win32/shell.h"

namespace {

using kv::shell::BuiltinIcon;

// Answers what picture and words the shell shows for a path. SHGetFileInfo first fills an Entry,
// either from the given attributes or by a look-up on the device; the icon and type name are then
// worked out from that Entry and the extension's row in kFileTypes. IconIndexOf and
// TargetIconIndex call each other to reach a shortcut's target, with depth as the stop. An index
// of -1 means that no icon was found that way, and the type's picture takes its place.
enum class IconRule {
    Builtin, // the type's picture
    Own,     // the file's first icon group, else the type's picture
    Target,  // the icon of the shortcut's target, else the type's picture
};

struct FileType {
    const char16_t* extension; // lower case, without the dot
    const char16_t* typeName;
    BuiltinIcon icon;
    IconRule rule;
};

// TypeOf lowers only the extension it is asked about and compares these as they stand, so a row
// with a capital letter would not match.
constexpr FileType kFileTypes[] = {
    {u"exe", u"Application", BuiltinIcon::Application, IconRule::Own},
    {u"lnk", u"Shortcut", BuiltinIcon::Shortcut, IconRule::Target},
    {u"dll", u"Application Extension", BuiltinIcon::Extension, IconRule::Builtin},
    {u"cpl", u"Control Panel Item", BuiltinIcon::Extension, IconRule::Own},
    {u"ico", u"Icon", BuiltinIcon::Picture, IconRule::Own},
    {u"bmp", u"Bitmap Image", BuiltinIcon::Picture, IconRule::Builtin},
    {u"jpg", u"JPEG Image", BuiltinIcon::Picture, IconRule::Builtin},
    {u"jpeg", u"JPEG Image", BuiltinIcon::Picture, IconRule::Builtin},
    {u"gif", u"GIF Image", BuiltinIcon::Picture, IconRule::Builtin},
    {u"png", u"PNG Image", BuiltinIcon::Picture, IconRule::Builtin},
    {u"txt", u"Text Document", BuiltinIcon::Text, IconRule::Builtin},
    {u"xml", u"XML Document", BuiltinIcon::Text, IconRule::Builtin},
    {u"ini", u"Configuration Settings", BuiltinIcon::Text, IconRule::Builtin},
    {u"htm", u"HTML Document", BuiltinIcon::Web, IconRule::Builtin},
    {u"html", u"HTML Document", BuiltinIcon::Web, IconRule::Builtin},
    {u"wav", u"Wave Sound", BuiltinIcon::Sound, IconRule::Builtin},
    {u"mid", u"MIDI Sequence", BuiltinIcon::Sound, IconRule::Builtin},
    {u"mp3", u"MP3 Audio", BuiltinIcon::Sound, IconRule::Builtin},
};

// In characters, as lstrcpynW counts, not bytes.
constexpr size_t kTypeNameCapacity = sizeof(SHFILEINFOW::szTypeName) / sizeof(WCHAR);

struct Entry {
    bool exists = false;
    bool folder = false;
    std::optional<kv::device::FileIdentity> file; // when looked up on the device
};

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

LPCWSTR NameOf(LPCWSTR path) {
    LPCWSTR slash = wcsrchr16(path, u'\\');
    return slash ? slash + 1 : path;
}

// The extension of the last component, without the dot; empty when none.
std::u16string_view ExtensionOf(LPCWSTR path) {
    // Searching only the last component keeps a dot in a folder name out: \a.b\readme has no
    // extension. The view points into path, so it lasts no longer than path does.
    LPCWSTR dot = wcsrchr16(NameOf(path), u'.');
    return dot ? std::u16string_view(dot + 1) : std::u16string_view();
}

const FileType* TypeOf(std::u16string_view extension) {
    for (const FileType& type : kFileTypes) {
        std::u16string_view known = type.extension;
        // The sizes must be compared first: std::equal reads as many characters from extension as
        // known has.
        if (known.size() == extension.size() &&
            std::equal(known.begin(), known.end(), extension.begin(),
                       [](char16_t k, char16_t c) { return k == Lower(c); }))
            return &type;
    }
    return nullptr;
}

Entry Look(LPCWSTR path) {
    Entry entry;
    if (path[0] == u'\\' && path[1] == 0) { // the root, which a file search never finds
        entry.exists = entry.folder = true;
        return entry;
    }
    // One look-up serves the whole call: existence, kind and the identity
    // the icon caches check.
    if (wcschr16(path, u'*') || wcschr16(path, u'?'))
        return entry;
    entry.file = kv::device::IdentifyFile(path);
    entry.exists = entry.file.has_value();
    entry.folder = entry.exists && entry.file->folder;
    return entry;
}

int IconIndexOf(LPCWSTR path, const Entry& entry, bool lookInside, int depth);

// A path looked up in the pass that lives, and its icon index once asked
// for (the same in both system lists).
struct Looked {
    Entry entry;
    int iconIndex = -1; // not asked for yet
};

kv::device::PassMemo<Looked>& PassLooks() {
    // Never destroyed, so that what lives to the end stays reachable.
    static auto* looks = new kv::device::PassMemo<Looked>;
    return *looks;
}

// A shortcut shows its target's icon; a shortcut to a shortcut is not
// followed further.
int TargetIconIndex(LPCWSTR path, int depth) {
    // The first call has depth 0 and the target is looked at with depth 1, so shortcuts that point
    // at each other end here. The inner shortcut then yields the plain shortcut picture.
    if (depth > 0)
        return -1;
    std::optional<std::vector<uint8_t>> bytes =
        kv::shell::ReadDeviceFile(path, kv::image::kMaxShortcutFileBytes);
    if (!bytes)
        return -1;
    std::optional<kv::image::Shortcut> shortcut = kv::image::ParseShortcut(*bytes);
    if (!shortcut)
        return -1;
    // A bare program name is looked for in \Windows, as the shell runs it.
    std::u16string targetPath = shortcut->target;
    // calc.exe becomes \Windows\calc.exe; a path that starts with a backslash stays as it is.
    if (targetPath[0] != u'\\')
        targetPath = u"\\Windows\\" + targetPath;
    Entry target = Look(targetPath.c_str());
    if (!target.exists)
        return -1;
    return IconIndexOf(targetPath.c_str(), target, true, depth + 1);
}

int IconIndexOf(LPCWSTR path, const Entry& entry, bool lookInside, int depth) {
    // Folders are settled before the extension, so a folder named a.exe still gets the folder
    // picture.
    if (entry.folder)
        return kv::shell::BuiltinIconIndex(BuiltinIcon::Folder);
    const FileType* type = TypeOf(ExtensionOf(path));
    if (!type)
        return kv::shell::BuiltinIconIndex(BuiltinIcon::Document);
    // Stays -1 for the Builtin rule and when lookInside is false, so those go straight to the
    // type's picture.
    int index = -1;
    if (lookInside && type->rule == IconRule::Own && entry.file)
        index = kv::shell::OwnIconIndex(*entry.file);
    else if (lookInside && type->rule == IconRule::Target)
        index = TargetIconIndex(path, depth);
    return index >= 0 ? index : kv::shell::BuiltinIconIndex(type->icon);
}

void SetTypeName(LPCWSTR path, const Entry& entry, SHFILEINFOW* info) {
    if (entry.folder) {
        lstrcpynW(info->szTypeName, u"Folder", int(kTypeNameCapacity));
        return;
    }
    std::u16string_view extension = ExtensionOf(path);
    if (const FileType* type = TypeOf(extension)) {
        lstrcpynW(info->szTypeName, type->typeName, int(kTypeNameCapacity));
        return;
    }
    // An unknown extension names itself: data.dat gives "DAT File", and a name without one gives
    // "File". lstrcpynW cuts a long result to fit, ending zero included.
    std::u16string name;
    for (char16_t c : extension)
        name.push_back(Upper(c));
    name += extension.empty() ? u"File" : u" File";
    lstrcpynW(info->szTypeName, name.c_str(), int(kTypeNameCapacity));
}

} // namespace

DWORD_PTR SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT infoSize,
                        UINT flags) {
    if (path == nullptr)
        return 0;
    bool wantsList = (flags & SHGFI_SYSICONINDEX) != 0;
    bool small = (flags & SHGFI_SMALLICON) != 0;
    if (path[0] == 0) { // the system image list itself
        if (!wantsList)
            return 0;
        if (info != nullptr && infoSize >= sizeof(SHFILEINFOW))
            info->hIcon = nullptr;
        return DWORD_PTR(kv::shell::SystemImageList(small));
    }
    if (info == nullptr || infoSize < sizeof(SHFILEINFOW) || kv::win::FileQueryHeldOff())
        return 0;

    Entry entry;
    Looked* looked = nullptr; // what this pass found of path
    bool fromAttributes = (flags & SHGFI_USEFILEATTRIBUTES) != 0;
    if (fromAttributes) {
        entry.exists = true;
        entry.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } else {
        looked = PassLooks().Find(path);
        if (!looked) {
            entry = Look(path);
            looked = PassLooks().Keep(path, {entry});
        }
        if (looked)
            entry.exists = looked->entry.exists, entry.folder = looked->entry.folder;
        if (!entry.exists)
            return 0;
    }

    HIMAGELIST list = nullptr;
    if (flags & (SHGFI_SYSICONINDEX | SHGFI_ICON)) {
        list = kv::shell::SystemImageList(small);
        if (list == nullptr)
            return 0;
        if (looked && looked->iconIndex >= 0) {
            info->iIcon = looked->iconIndex;
        } else {
            info->iIcon = IconIndexOf(path, looked ? looked->entry : entry, !fromAttributes, 0);
            if (looked)
                looked->iconIndex = info->iIcon;
        }
    }
    if (flags & SHGFI_ICON)
        info->hIcon = ImageList_GetIcon(list, info->iIcon, ILD_NORMAL);
    if (flags & SHGFI_TYPENAME)
        SetTypeName(path, entry, info);
    if (flags & SHGFI_DISPLAYNAME)
        lstrcpynW(info->szDisplayName, NameOf(path), MAX_PATH);
    return wantsList ? DWORD_PTR(list) : 1;
}
