// PE headers, section table and the three-level resource tree (type, name,
// language). Offsets inside the tree are relative to the tree's root; data
// entries hold virtual addresses mapped through the section table.
#include "platform/image/pe_resources.h"

#include <algorithm>

#include "platform/image/byte_reader.h"

namespace kv::image {
namespace {

constexpr uint16_t kDosMagic = 0x5A4D;    // "MZ"
constexpr uint32_t kPeMagic = 0x00004550; // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kLfanewOffset = 0x3C;
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kDataDirectoryPe32 = 96; // in the optional header
constexpr size_t kDataDirectoryPe32Plus = 112;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr size_t kDirectoryEntrySize = 8;
constexpr size_t kDataEntrySize = 16;
constexpr uint32_t kHighBit = 0x80000000u;

} // namespace

// The empty section never matches in At, so every lookup is served from the file bytes alone.
std::optional<PeResources> PeResources::Read(std::span<const uint8_t> file) {
    return Read(file, 0, {});
}

// Finds where in the file the section holding the resource tree lies, as offset and size. The head
// needs to hold only the headers and section table: Read still succeeds when the tree's own bytes
// are absent. The offset is the one the three-argument Read takes together with that section's
// bytes.
std::optional<std::pair<size_t, size_t>>
PeResources::ResourceSection(std::span<const uint8_t> head) {
    std::optional<PeResources> pe = Read(head);
    if (!pe || pe->resourceRva_ == 0)
        return std::nullopt;
    for (const Section& s : pe->sections_)
        if (pe->resourceRva_ >= s.virtualAddress && pe->resourceRva_ - s.virtualAddress < s.rawSize)
            return std::pair<size_t, size_t>(s.rawOffset, s.rawSize);
    return std::nullopt;
}

// Turns a file offset into bytes from whichever piece holds it, the file's start or the separately
// supplied section. With whole set, a piece that is too short is passed over; otherwise the result
// is shortened. A range is never joined across the two pieces. For a piece at 0x400 of 0x200
// bytes, offset 0x500 and length 0x200 leave 0x100 available: refused when whole, else 0x100
// bytes.
std::optional<std::span<const uint8_t>> PeResources::At(size_t offset, size_t length,
                                                        bool whole) const {
    const std::pair<size_t, std::span<const uint8_t>> pieces[] = {{0, file_},
                                                                  {sectionOffset_, section_}};
    for (const auto& [start, piece] : pieces) {
        if (offset < start || offset - start >= piece.size())
            continue;
        size_t available = piece.size() - (offset - start);
        if (whole && length > available)
            continue;
        return piece.subspan(offset - start, std::min(length, available));
    }
    return std::nullopt;
}

// Walks DOS header, PE header, optional header and section table in that order, then locates the
// resource tree. Broken headers give nullopt, while an image without resources gives an object
// whose lookups find nothing. The object keeps views of both spans, so their bytes must outlive
// it.
std::optional<PeResources> PeResources::Read(std::span<const uint8_t> file, size_t sectionOffset,
                                             std::span<const uint8_t> section) {
    ByteReader reader(file);
    if (reader.U16() != kDosMagic || !reader.Seek(kLfanewOffset))
        return std::nullopt;
    uint32_t peOffset = reader.U32();
    if (!reader.ok() || !reader.Seek(peOffset) || reader.U32() != kPeMagic)
        return std::nullopt;

    PeResources pe;
    pe.file_ = file;
    pe.section_ = section;
    pe.sectionOffset_ = sectionOffset;
    pe.machine_ = reader.U16();
    uint16_t sectionCount = reader.U16();
    reader.Skip(12); // time stamp, symbol table, symbol count
    uint16_t optionalSize = reader.U16();
    reader.U16(); // characteristics
    if (!reader.ok())
        return std::nullopt;
    // The 4 bytes are the PE signature: with peOffset 0x80 the optional header starts at 0x80 + 4
    // + 20 = 0x98.
    size_t optionalOffset = size_t(peOffset) + 4 + kCoffHeaderSize;
    std::optional<std::span<const uint8_t>> optional = reader.Slice(optionalOffset, optionalSize);
    if (!optional)
        return std::nullopt;
    ByteReader header(*optional);
    uint16_t magic = header.U16();
    if (!header.ok() || (magic != kPe32Magic && magic != kPe32PlusMagic))
        return std::nullopt;
    pe.pe32Plus_ = magic == kPe32PlusMagic;
    size_t directories = pe.pe32Plus_ ? kDataDirectoryPe32Plus : kDataDirectoryPe32;
    // The directory count is the four bytes just before the directories: offset 92 in PE32, 108 in
    // PE32+.
    header.Seek(directories - 4);
    uint32_t directoryCount = header.U32();
    uint32_t resourceRva = 0;
    uint32_t resourceSize = 0;
    // The resource directory has index 2, so at least three must be declared. If it is missing or
    // cut off, the address stays zero and the image counts as having no resources.
    if (header.ok() && directoryCount > kResourceDirectoryIndex &&
        header.Seek(directories + 8 * kResourceDirectoryIndex)) {
        resourceRva = header.U32();
        resourceSize = header.U32();
        if (!header.ok())
            resourceRva = resourceSize = 0;
    }

    // The table's place follows from the stated optional header size, not from the magic, and all
    // its headers must be present.
    std::optional<std::span<const uint8_t>> table =
        reader.Slice(optionalOffset + optionalSize, size_t(sectionCount) * kSectionHeaderSize);
    if (!table)
        return std::nullopt;
    ByteReader sections(*table);
    pe.sections_.reserve(sectionCount);
    for (uint16_t i = 0; i < sectionCount; ++i) {
        sections.Skip(8); // name
        // A virtual size of 0x1234 with a raw size of 0x1400 leaves 0x1234 usable bytes; a virtual
        // size of zero leaves the raw size as it is.
        uint32_t virtualSize = sections.U32();
        Section s;
        s.virtualAddress = sections.U32();
        s.rawSize = sections.U32();
        s.rawOffset = sections.U32();
        sections.Skip(16); // relocations, line numbers, characteristics
        // Bytes past the virtual size are file alignment padding.
        if (virtualSize != 0 && virtualSize < s.rawSize)
            s.rawSize = virtualSize;
        pe.sections_.push_back(s);
    }

    if (resourceRva == 0 || resourceSize == 0)
        return pe;
    // Set before the tree is looked for, because ResourceSection needs the address even when the
    // tree's bytes are not at hand.
    pe.resourceRva_ = resourceRva;
    // The tree: from its root to the end of the section that holds it, at
    // most the directory's stated size.
    for (const Section& s : pe.sections_) {
        if (resourceRva < s.virtualAddress || resourceRva - s.virtualAddress >= s.rawSize)
            continue;
        // With the tree at address 0x5100, in a section at 0x5000 stored at 0x2400, start is 0x100
        // and the tree begins at file offset 0x2500.
        uint32_t start = resourceRva - s.virtualAddress;
        uint32_t length = std::min(resourceSize, s.rawSize - start);
        // A section cut short by the end of the file keeps what is there.
        std::optional<std::span<const uint8_t>> tree =
            pe.At(size_t(s.rawOffset) + start, length, false);
        if (tree)
            pe.directory_ = *tree;
        // The first section that contains the address decides, even if its bytes could not be had.
        break;
    }
    return pe;
}

// Unlike the tree, resource data is never shortened: it must fit in one section and lie wholly in
// one piece.
std::optional<std::span<const uint8_t>> PeResources::MapRva(uint32_t rva, uint32_t size) const {
    for (const Section& s : sections_) {
        if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize)
            continue;
        uint32_t start = rva - s.virtualAddress;
        // Comparing with the room left avoids adding rva and size, which could wrap in 32 bits.
        if (size > s.rawSize - start)
            return std::nullopt;
        return At(size_t(s.rawOffset) + start, size, true);
    }
    return std::nullopt;
}

// The index must be below size(). The high bit of name marks an offset to a string instead of a
// number, and that of target marks a subdirectory instead of a data entry.
PeResources::Entry PeResources::EntryList::operator[](size_t i) const {
    ByteReader reader(bytes.subspan(i * kDirectoryEntrySize, kDirectoryEntrySize));
    Entry e;
    e.name = reader.U32();
    e.target = reader.U32();
    return e;
}

// Passes over the 12 bytes before the two counts, named entries and numbered ones, which lie in
// one run. A directory that does not fit in the tree gives an empty list, so callers need no
// separate error path.
PeResources::EntryList PeResources::Entries(uint32_t directoryOffset) const {
    ByteReader reader(directory_);
    if (!reader.Seek(directoryOffset) || !reader.Skip(12))
        return {};
    uint32_t count = uint32_t(reader.U16()) + reader.U16();
    if (!reader.ok() || size_t(count) * kDirectoryEntrySize > reader.remaining())
        return {};
    return {reader.Take(size_t(count) * kDirectoryEntrySize)};
}

// Searches the root for a numeric type whose target is a subdirectory, and returns its offset with
// the flag removed: 0x80000018 gives 0x18.
std::optional<uint32_t> PeResources::TypeDirectory(uint16_t type) const {
    EntryList types = Entries(0);
    for (size_t i = 0; i < types.size(); ++i)
        if (Entry e = types[i]; !(e.name & kHighBit) && e.name == type && (e.target & kHighBit))
            return e.target & ~kHighBit;
    return std::nullopt;
}

std::optional<std::span<const uint8_t>> PeResources::DataOf(const Entry& entry) const {
    // Below the name level: a language directory whose first entry is the
    // data, or (in trees that leave the level out) the data entry itself.
    uint32_t target = entry.target;
    if (target & kHighBit) {
        EntryList languages = Entries(target & ~kHighBit);
        // Just the first language is used, and one that leads to yet another directory is refused.
        if (languages.empty() || (languages[0].target & kHighBit))
            return std::nullopt;
        target = languages[0].target;
    }
    std::optional<std::span<const uint8_t>> data =
        ByteReader(directory_).Slice(target, kDataEntrySize);
    if (!data)
        return std::nullopt;
    ByteReader reader(*data);
    // This address is relative to the loaded image, not to the tree, hence the mapping through the
    // sections.
    uint32_t rva = reader.U32();
    uint32_t size = reader.U32();
    return MapRva(rva, size);
}

// Gives one name per entry in stored order, so a position in this list is the index FindNth takes
// for the same type.
std::vector<PeResourceName> PeResources::List(uint16_t type) const {
    std::vector<PeResourceName> names;
    std::optional<uint32_t> directory = TypeDirectory(type);
    if (!directory)
        return names;
    EntryList entries = Entries(*directory);
    names.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        PeResourceName name;
        if (e.name & kHighBit) {
            name.named = true;
            ByteReader reader(directory_);
            reader.Seek(e.name & ~kHighBit);
            uint16_t length = reader.U16();
            std::span<const uint8_t> units = reader.Take(size_t(length) * 2);
            // The string is a 16-bit length followed by that many UTF-16LE units. If it runs
            // outside the tree the entry stays, marked named but with an empty name, which keeps
            // the positions aligned.
            if (reader.ok())
                for (size_t i = 0; i < length; ++i)
                    name.name.push_back(char16_t(units[2 * i] | units[2 * i + 1] << 8));
        } else {
            name.id = uint16_t(e.name);
        }
        names.push_back(std::move(name));
    }
    return names;
}

// Skips entries named by a string. The first matching id decides: if its data cannot be mapped the
// result is nullopt, and later entries are not tried.
std::optional<std::span<const uint8_t>> PeResources::Find(uint16_t type, uint16_t id) const {
    std::optional<uint32_t> directory = TypeDirectory(type);
    if (!directory)
        return std::nullopt;
    EntryList entries = Entries(*directory);
    for (size_t i = 0; i < entries.size(); ++i)
        if (Entry e = entries[i]; !(e.name & kHighBit) && e.name == id)
            return DataOf(e);
    return std::nullopt;
}

// Counts from zero over named and numbered entries alike.
std::optional<std::span<const uint8_t>> PeResources::FindNth(uint16_t type, size_t n) const {
    std::optional<uint32_t> directory = TypeDirectory(type);
    if (!directory)
        return std::nullopt;
    EntryList entries = Entries(*directory);
    if (n >= entries.size())
        return std::nullopt;
    return DataOf(entries[n]);
}

} // namespace kv::image
