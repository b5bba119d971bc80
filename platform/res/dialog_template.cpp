// Dialog templates in both binary forms. DLGTEMPLATE: style, extended
// style, item count, position, menu, class, title, [point size, face].
// DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, extended style,
// style, item count, position, menu, class, title, [point size, weight,
// italic, charset, face]. Items start on DWORD boundaries.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/res/res_reader.h"
#include "win32/internal/dialog_template.h"

namespace kv::res {

namespace {

constexpr uint32_t kSetFont = 0x40; // DS_SETFONT (also part of DS_SHELLFONT)
constexpr size_t kSmallestItem = 24;

// The predefined classes, by atom from 0x80.
const char16_t* const kPredefinedClasses[] = {u"BUTTON",  u"EDIT",      u"STATIC",
                                              u"LISTBOX", u"SCROLLBAR", u"COMBOBOX"};

const char16_t* PredefinedClass(uint16_t atom) {
    size_t index = size_t(atom) - 0x80;
    return atom >= 0x80 && index < std::size(kPredefinedClasses) ? kPredefinedClasses[index]
                                                                 : nullptr;
}

char16_t FoldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// A predefined class given by name ("Button") is spelled as for its atom.
std::u16string CanonicalClassName(const std::u16string& name) {
    for (const char16_t* predefined : kPredefinedClasses) {
        std::u16string_view p(predefined);
        if (p.size() == name.size() &&
            std::equal(p.begin(), p.end(), name.begin(),
                       [](char16_t a, char16_t b) { return a == FoldAscii(b); }))
            return std::u16string(p);
    }
    return name;
}

bool ReadItem(ResReader& reader, bool extended, DialogItem& item) {
    reader.Align4();
    if (extended) {
        item.helpId = reader.U32();
        item.exStyle = reader.U32();
        item.style = reader.U32();
    } else {
        item.style = reader.U32();
        item.exStyle = reader.U32();
    }
    item.x = reader.I16();
    item.y = reader.I16();
    item.cx = reader.I16();
    item.cy = reader.I16();
    item.id = extended ? int32_t(reader.U32()) : int32_t(reader.U16());
    NameOrId windowClass = reader.NameOrNumber();
    if (!reader.ok())
        return false;
    if (windowClass.isId()) {
        const char16_t* name = PredefinedClass(windowClass.id);
        if (name == nullptr)
            return false;
        item.className = name;
    } else {
        item.className = CanonicalClassName(windowClass.name);
    }
    item.text = reader.NameOrNumber();
    uint16_t extra = reader.U16();
    std::span<const uint8_t> data = reader.Take(extra);
    item.creationData.assign(data.begin(), data.end());
    return reader.ok();
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes) {
    ResReader reader(bytes);
    DialogTemplate out;
    out.extended =
        bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    if (out.extended) {
        reader.Skip(4);
        reader.U32(); // help id of the dialog
        out.exStyle = reader.U32();
        out.style = reader.U32();
    } else {
        out.style = reader.U32();
        out.exStyle = reader.U32();
    }
    uint16_t count = reader.U16();
    out.x = reader.I16();
    out.y = reader.I16();
    out.cx = reader.I16();
    out.cy = reader.I16();
    out.menu = reader.NameOrNumber();
    out.windowClass = reader.NameOrNumber();
    out.title = reader.String();
    if (!reader.ok())
        return std::nullopt;
    if (out.style & kSetFont) {
        out.hasFont = true;
        out.pointSize = reader.U16();
        if (out.extended) {
            out.weight = reader.U16();
            out.italic = reader.U8();
            reader.U8(); // charset
        }
        out.faceName = reader.String();
        if (!reader.ok())
            return std::nullopt;
    }
    if (count > reader.remaining() / kSmallestItem + 1)
        return std::nullopt;
    out.items.resize(count);
    for (DialogItem& item : out.items) {
        if (!ReadItem(reader, out.extended, item))
            return std::nullopt;
    }
    return out;
}

} // namespace kv::res
