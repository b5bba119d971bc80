// The bounded reader of resource bytes (.res records, dialog templates,
// menus, string blocks): the platform's one byte reader, plus the alignment
// and the strings and name-or-number fields that resources use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/byte_reader.h"
#include "win32/internal/dialog_template.h"

namespace kv::res {

class ResReader : public kv::image::ByteReader {
  public:
    explicit ResReader(std::span<const uint8_t> bytes) : ByteReader(bytes) {}

    // Moves to the next multiple of 4 from the start of the bytes; the end
    // of the bytes counts as aligned.
    bool Align4() {
        size_t pad = (4 - offset() % 4) % 4;
        return Skip(pad < remaining() ? pad : remaining());
    }

    // A zero-terminated UTF-16 string; fails when the terminator is missing.
    std::u16string String() {
        std::u16string out;
        for (;;) {
            if (remaining() < 2) {
                Skip(remaining() + 1); // fails the reader
                return {};
            }
            char16_t unit = char16_t(U16());
            if (unit == 0)
                return out;
            out.push_back(unit);
        }
    }

    // 0xFFFF followed by a number, or a zero-terminated string.
    NameOrId NameOrNumber() {
        NameOrId out;
        std::span<const uint8_t> all = bytes();
        if (remaining() >= 2 && all[offset()] == 0xFF && all[offset() + 1] == 0xFF) {
            U16();
            out.id = U16();
        } else {
            out.name = String();
        }
        return out;
    }
};

} // namespace kv::res
