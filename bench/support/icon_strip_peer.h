// The same work as a refresh of the shortcut list's icons, written plainly
// with no code of the project: stat and read each program once, walk its PE
// resources to the icon groups, take the best image of a group for the
// row's size, decode it (a DIB with its mask, or a PNG through Cairo),
// scale it with Cairo where its size differs, and copy the rows' icons one
// below the other into a strip.
#pragma once

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace peer {

struct Bytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

inline uint32_t U16(Bytes b, size_t at) {
    return at + 2 <= b.size ? uint32_t(b.data[at] | b.data[at + 1] << 8) : 0;
}
inline uint32_t U32(Bytes b, size_t at) {
    return at + 4 <= b.size ? U16(b, at) | U16(b, at + 2) << 16 : 0;
}

// The resources of a PE file: the resource section and how its addresses map.
struct Pe {
    Bytes file;
    uint32_t resourceRva = 0;
    struct Section {
        uint32_t rva, size, offset;
    };
    std::vector<Section> sections;

    bool Read(Bytes f) {
        file = f;
        if (U16(f, 0) != 0x5A4D)
            return false;
        size_t pe = U32(f, 0x3C);
        if (U32(f, pe) != 0x4550)
            return false;
        size_t count = U16(f, pe + 6), optional = pe + 24, optionalSize = U16(f, pe + 20);
        bool plus = U16(f, optional) == 0x20B;
        resourceRva = U32(f, optional + (plus ? 112 : 96) + 2 * 8);
        for (size_t i = 0; i < count; ++i) {
            size_t s = optional + optionalSize + 40 * i;
            sections.push_back({U32(f, s + 12), U32(f, s + 16), U32(f, s + 20)});
        }
        return resourceRva != 0;
    }
    Bytes At(uint32_t rva, uint32_t size) const {
        for (const Section& s : sections)
            if (rva >= s.rva && rva - s.rva + uint64_t(size) <= s.size &&
                s.offset + uint64_t(rva - s.rva) + size <= file.size)
                return {file.data + s.offset + (rva - s.rva), size};
        return {};
    }
    // The entry named id in the directory at offset (below the section's
    // start): its target offset; 0 when none.
    uint32_t Entry(Bytes root, uint32_t directory, uint32_t id) const {
        uint32_t named = U16(root, directory + 12), ids = U16(root, directory + 14);
        for (uint32_t i = named; i < named + ids; ++i) {
            size_t e = directory + 16 + 8 * i;
            if (U32(root, e) == id)
                return U32(root, e + 4);
        }
        return 0;
    }
    // The resource section from its root directory on.
    Bytes Root() const {
        for (const Section& s : sections)
            if (resourceRva >= s.rva && resourceRva - s.rva < s.size &&
                s.offset + uint64_t(s.size) <= file.size)
                return {file.data + s.offset + (resourceRva - s.rva),
                        s.size - (resourceRva - s.rva)};
        return {};
    }
    // The data of resource type / id (first language).
    Bytes Find(uint32_t type, uint32_t id) const {
        Bytes root = Root();
        uint32_t t = Entry(root, 0, type);
        if (!(t & 0x80000000))
            return {};
        uint32_t n = Entry(root, t & 0x7FFFFFFF, id);
        if (!(n & 0x80000000))
            return {};
        uint32_t languages = n & 0x7FFFFFFF;
        if (U16(root, languages + 12) + U16(root, languages + 14) == 0)
            return {};
        uint32_t data = U32(root, languages + 16 + 4);
        return At(U32(root, data), U32(root, data + 4));
    }
};

// The group's image nearest the size: that size with the most bits, else
// the largest.
inline Bytes BestImage(const Pe& pe, uint32_t group, int size) {
    Bytes dir = pe.Find(14, group);
    int best = -1, bestScore = -1;
    for (uint32_t i = 0; i < U16(dir, 4); ++i) {
        size_t e = 6 + 14 * i;
        int width = dir.data[e] ? dir.data[e] : 256, bits = int(U16(dir, e + 6));
        int score = width == size ? 100000 + bits : width * 64 + bits;
        if (score > bestScore) {
            bestScore = score;
            best = int(U16(dir, e + 12));
        }
    }
    return best < 0 ? Bytes{} : pe.Find(3, uint32_t(best));
}

inline cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
    Bytes* b = static_cast<Bytes*>(closure);
    if (length > b->size)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, b->data, length);
    b->data += length;
    b->size -= length;
    return CAIRO_STATUS_SUCCESS;
}

// A DIB icon image (colours and AND mask) or a PNG, as premultiplied ARGB.
inline cairo_surface_t* Decode(Bytes image) {
    if (image.size >= 8 && std::memcmp(image.data, "\x89PNG", 4) == 0)
        return cairo_image_surface_create_from_png_stream(ReadPng, &image);
    int width = int(U32(image, 4)), height = int(U32(image, 8)) / 2, bits = int(U16(image, 14));
    if (width <= 0 || height <= 0 || width > 256 || height > 256)
        return nullptr;
    uint32_t colours = U32(image, 32);
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    size_t palette = U32(image, 0), pixels = palette + 4 * (bits <= 8 ? colours : 0);
    size_t stride = (size_t(width) * bits + 31) / 32 * 4,
           maskStride = (size_t(width) + 31) / 32 * 4;
    size_t mask = pixels + stride * height;
    if (mask + maskStride * height > image.size)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    uint32_t* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    int outStride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = image.data + pixels + stride * (height - 1 - y);
        const uint8_t* maskRow = image.data + mask + maskStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t argb;
            if (bits == 32) {
                const uint8_t* p = row + 4 * x;
                uint32_t a = p[3];
                argb = a << 24 | (p[2] * a / 255) << 16 | (p[1] * a / 255) << 8 | p[0] * a / 255;
            } else {
                uint32_t index = bits == 24  ? 0
                                 : bits == 8 ? row[x]
                                 : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                             : (row[x / 8] >> (7 - x % 8)) & 1;
                const uint8_t* p = bits == 24 ? row + 3 * x : image.data + palette + 4 * index;
                bool clear = (maskRow[x / 8] >> (7 - x % 8)) & 1;
                argb = clear ? 0 : 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
            }
            out[y * outStride + x] = argb;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// image at size x size: itself when it has that size, else scaled by Cairo.
inline cairo_surface_t* Sized(cairo_surface_t* image, int size) {
    int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (w == size && h == size)
        return image;
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(scaled);
    cairo_scale(cr, double(size) / w, double(size) / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return scaled;
}

// A row: its program (index into paths) and the icon group it shows.
struct Row {
    int program;
    uint32_t group;
};

// The rows' icons at size, one below the other in strip (size x size * rows).
inline void FillStrip(const std::vector<std::string>& paths, const std::vector<Row>& rows, int size,
                      cairo_surface_t* strip) {
    std::map<std::pair<int, uint32_t>, cairo_surface_t*> icons;
    std::vector<std::vector<uint8_t>> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        int fd = open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0)
            continue;
        if (fstat(fd, &st) == 0) {
            files[i].resize(size_t(st.st_size));
            size_t done = 0;
            ssize_t n;
            while (done < files[i].size() &&
                   (n = read(fd, files[i].data() + done, files[i].size() - done)) > 0)
                done += size_t(n);
            files[i].resize(done);
        }
        close(fd);
    }
    uint8_t* out = cairo_image_surface_get_data(strip);
    int stride = cairo_image_surface_get_stride(strip);
    cairo_surface_flush(strip);
    for (size_t r = 0; r < rows.size(); ++r) {
        cairo_surface_t*& icon = icons[{rows[r].program, rows[r].group}];
        if (icon == nullptr) {
            Pe pe;
            const std::vector<uint8_t>& file = files[size_t(rows[r].program)];
            if (!pe.Read({file.data(), file.size()}))
                continue;
            cairo_surface_t* decoded = Decode(BestImage(pe, rows[r].group, size));
            if (decoded == nullptr)
                continue;
            icon = Sized(decoded, size);
            cairo_surface_flush(icon);
        }
        const uint8_t* in = cairo_image_surface_get_data(icon);
        int inStride = cairo_image_surface_get_stride(icon);
        for (int y = 0; y < size; ++y)
            std::memcpy(out + (r * size + size_t(y)) * stride, in + y * inStride, size_t(size) * 4);
    }
    cairo_surface_mark_dirty(strip);
    for (auto& kept : icons)
        if (kept.second)
            cairo_surface_destroy(kept.second);
}

} // namespace peer
