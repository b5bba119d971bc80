// The shell's system image lists (large and small, with equal indexes):
// built-in pictures for the file types first, then the own icons of the
// files met so far.
#pragma once

#include "win32/commctrl.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/pixmap.h"

namespace kv::shell {

enum class BuiltinIcon {
    Folder,
    Document,
    Application,
    Shortcut,
    Picture,
    Text,
    Extension,
    Sound,
    Web,
    Count
};

// A built-in picture drawn at a size.
Pixmap DrawBuiltinIcon(BuiltinIcon icon, int width, int height);

// The system image list of small or large icons, made on first use with
// every built-in picture at the index of its BuiltinIcon; null when the
// image lists cannot be made.
HIMAGELIST SystemImageList(bool small);
inline int BuiltinIconIndex(BuiltinIcon icon) {
    return int(icon);
}

// The index of a file's own first icon group (programs, libraries, .ico
// files), added to both lists the first time the file is met and found
// again while it stays the same (its whole identity, change time
// included); -1 when the file has no icon or the lists cannot be made.
int OwnIconIndex(const kv::device::FileIdentity& file);

} // namespace kv::shell
