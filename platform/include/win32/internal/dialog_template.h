// A dialog template (DLGTEMPLATE or DLGTEMPLATEEX) in parsed form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/types.h"

namespace kv::res {

// A name or number, as resources and templates give them.
struct NameOrId {
    uint16_t id = 0;     // when name is empty
    std::u16string name; // class or resource name
    bool isId() const { return name.empty(); }
};

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    int32_t id = 0;
    // Predefined classes by atom: 0x80 button, 0x81 edit, 0x82 static,
    // 0x83 list box, 0x84 scroll bar, 0x85 combo box; resolved to the names
    // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"; these
    // names given as strings in any case ("Button") are spelled the same way.
    std::u16string className;
    NameOrId text; // a number means a resource (icon or bitmap id)
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;
    NameOrId windowClass;
    std::u16string title;
    bool hasFont = false; // DS_SETFONT
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    std::u16string faceName;
    std::vector<DialogItem> items;
};

// Bounded parse of a binary template; nullopt when malformed or truncated.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes);
// The byte size of a template resource is needed for bounded parsing; this
// finds it for a pointer obtained from LockResource (nullopt when the
// pointer is not inside a registered module).
std::optional<std::span<const uint8_t>> ResourceBytesAt(const void* pointer);

} // namespace kv::res
