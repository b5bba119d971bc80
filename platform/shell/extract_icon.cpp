// ExtractIconExW: icons of the icon groups of programs, libraries and .ico
// files, at the system's large and small icon sizes.
#include "platform/shell/icon_source.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/internal/memory_reserve.h"
#include "win32/shell.h"

namespace kv::shell {

// The system's icon size for a pair of metrics, 32 or 16 before the window
// system knows its screen.
SIZE SystemIconSize(bool small) {
    int cx = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    int cy = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
    int fallback = small ? 16 : 32;
    return {cx > 0 ? cx : fallback, cy > 0 ? cy : fallback};
}

// nullptr also when the memory for the picture cannot be had: no icon.
HICON IconOfGroup(const IconSource& source, size_t position, SIZE size) {
    std::shared_ptr<const kv::gdi::IconPicture> picture =
        source.GroupPicture(position, size.cx, size.cy);
    return picture ? kv::gdi::IconOfPicture(*picture) : nullptr;
}

} // namespace kv::shell

UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count) {
    std::shared_ptr<const kv::shell::IconSource> source;
    if (!kv::crt::Grown(256, [&] { source = kv::shell::OpenIconSource(file); }) || !source)
        return 0;
    if (large == nullptr && small == nullptr)
        return UINT(source->GroupCount());
    std::optional<size_t> first = source->GroupPosition(index);
    if (!first)
        return 0;
    // Groups from the named one on, as many as asked and the file holds;
    // a slot whose group gives no picture is set to null.
    UINT extracted = 0;
    size_t groups = source->GroupCount();
    for (UINT i = 0; i < count && *first + i < groups; ++i) {
        size_t position = *first + i;
        HICON big =
            large ? kv::shell::IconOfGroup(*source, position, kv::shell::SystemIconSize(false))
                  : nullptr;
        HICON little =
            small ? kv::shell::IconOfGroup(*source, position, kv::shell::SystemIconSize(true))
                  : nullptr;
        if (large)
            large[i] = big;
        if (small)
            small[i] = little;
        if (big || little)
            ++extracted;
    }
    source->DropImageData();
    return extracted;
}
