// Resources of PE images (PE32 and PE32+, any machine type): the resource
// directory is walked with every offset and size checked, and resources are
// found by type and id or listed in directory order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kv::image {

inline constexpr uint16_t kRtIcon = 3;
inline constexpr uint16_t kRtGroupIcon = 14;

// One resource of a type, as the directory lists it: by id, or by name.
struct PeResourceName {
    bool named = false;
    uint16_t id = 0;     // when not named
    std::u16string name; // when named
};

class PeResources {
  public:
    // The resources of a PE file (the whole file's bytes, kept by
    // reference). nullopt when the bytes are not a well-formed PE image; a
    // PE without resources gives an empty directory.
    static std::optional<PeResources> Read(std::span<const uint8_t> file);
    // The same for a file of which only its first bytes (head) and the
    // section that holds the resources (section, found at sectionOffset in
    // the file) were read; what lies elsewhere is outside the file.
    static std::optional<PeResources> Read(std::span<const uint8_t> head, size_t sectionOffset,
                                           std::span<const uint8_t> section);
    // Where in the file the section that holds the resource tree lies
    // (offset, length), read from the headers in head (the file's first
    // bytes); nullopt when they are no PE image's or name no such section.
    static std::optional<std::pair<size_t, size_t>> ResourceSection(std::span<const uint8_t> head);

    uint16_t machine() const { return machine_; }
    bool isPe32Plus() const { return pe32Plus_; }

    // Resources of a type in directory order (named ones first, as stored).
    std::vector<PeResourceName> List(uint16_t type) const;
    // The data of the resource of a type with an id, or of the n-th in
    // List order; the first language when there are several. nullopt when
    // there is none or its data lies outside the file.
    std::optional<std::span<const uint8_t>> Find(uint16_t type, uint16_t id) const;
    std::optional<std::span<const uint8_t>> FindNth(uint16_t type, size_t n) const;

  private:
    struct Section {
        uint32_t virtualAddress;
        uint32_t rawSize;
        uint32_t rawOffset;
    };
    struct Entry {
        uint32_t name;   // id, or offset of the name with the high bit
        uint32_t target; // offset of a subdirectory (high bit) or data entry
    };

    std::optional<std::span<const uint8_t>> MapRva(uint32_t rva, uint32_t size) const;
    // The file's bytes at offset, as far as the piece read there goes and
    // at most length; exactly length with whole.
    std::optional<std::span<const uint8_t>> At(size_t offset, size_t length, bool whole) const;
    // The entries of a directory, read in place (none when it does not fit
    // the tree).
    struct EntryList {
        std::span<const uint8_t> bytes; // 8 bytes an entry
        size_t size() const { return bytes.size() / 8; }
        bool empty() const { return bytes.empty(); }
        Entry operator[](size_t i) const;
    };
    EntryList Entries(uint32_t directoryOffset) const;
    std::optional<uint32_t> TypeDirectory(uint16_t type) const;
    std::optional<std::span<const uint8_t>> DataOf(const Entry& entry) const;

    std::span<const uint8_t> file_;    // from the file's start
    std::span<const uint8_t> section_; // from sectionOffset_, when read apart
    size_t sectionOffset_ = 0;
    uint32_t resourceRva_ = 0;
    std::vector<Section> sections_;
    std::span<const uint8_t> directory_; // the resource section from its root
    uint16_t machine_ = 0;
    bool pe32Plus_ = false;
};

} // namespace kv::image
