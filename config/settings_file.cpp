// Loading and saving \Windows\Korvane.dat, line by line.
//
// A save writes the whole file beside the target, makes it durable and
// renames it over the target, so the launcher never finds a partial file; a
// file that did not load cleanly is kept as the backup before it is replaced.
#include "config/settings_file.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "win32/crt.h"
#include "win32/device.h"

#define LINE_CAPACITY 256
static_assert(LINE_CAPACITY <= TEXT_CAPACITY, "a trimmed line always fits a text");
#define CURRENT_VERSION 1205
// The settings lines of a group block (ImportPath and the count follow).
#define SETTINGS_PER_GROUP 19
static_assert(GROUP_SETTING_COUNT == SETTINGS_PER_GROUP + 1,
              "the group table ends with ImportPath");
#define OLDEST_VERSION 1200
// Units of the shortest shortcut entry: five lines of at least one unit.
#define MIN_ENTRY_UNITS 5

namespace {

// Eight units compared at once: one vector register where the target has
// them (SSE2, NEON), plain words elsewhere.
typedef uint16_t UnitBlock __attribute__((vector_size(16)));

// Whether any unit of the 16 at units is NUL (or, with kAtLf, LF).
template <bool kAtLf> bool BlockHits(const WCHAR* units) {
    constexpr UnitBlock kNuls = {};
    constexpr UnitBlock kLfs = {u'\n', u'\n', u'\n', u'\n', u'\n', u'\n', u'\n', u'\n'};
    UnitBlock low, high;
    std::memcpy(&low, units, sizeof low);
    std::memcpy(&high, units + 8, sizeof high);
    auto hits = (low == kNuls) | (high == kNuls);
    if constexpr (kAtLf)
        hits |= (low == kLfs) | (high == kLfs);
    uint64_t words[2];
    std::memcpy(words, &hits, sizeof words);
    return (words[0] | words[1]) != 0;
}

// The index of the first NUL (and, with kAtLf, LF) of units[0, n); n when
// there is none. Blocks of 16 units free of both are passed at once.
template <bool kAtLf> size_t TextEnd(const WCHAR* units, size_t n) {
    size_t i = 0;
    while (i + 16 <= n && !BlockHits<kAtLf>(units + i))
        i += 16;
    for (; i < n; ++i) {
        if (units[i] == 0 || (kAtLf && units[i] == u'\n'))
            return i;
    }
    return n;
}

// Whether the settings file was found but did not load cleanly, so that the
// next save keeps it as the backup before replacing it.
bool keepOnNextSave = false;
// Where the last load stopped for want of memory (SettingsLoadShortfall).
int loadShortfall = NO_LOAD_SHORTFALL;

// The file is read through a window of units in large reads; each line is
// used in place in the window. The window always holds a whole line when one
// is left, since a line takes at most LINE_CAPACITY - 1 units.
#define READ_WINDOW_UNITS 131072
static_assert(READ_WINDOW_UNITS > 2 * LINE_CAPACITY, "a refill leaves room for a whole line");

struct LineReader {
    FILE* file;
    long long size;         // bytes of the file
    long long windowOffset; // file offset of window[0], in bytes
    WCHAR window[READ_WINDOW_UNITS];
    size_t start; // bytes of the window already taken (always whole units)
    size_t end;   // bytes of the window read
    bool ended;   // nothing more to read from the file
    const WCHAR* line;
    size_t length; // units of line, CR LF included
    WCHAR number[LINE_CAPACITY];
    bool outOfMemory; // a text's room could not be had
    int lineNumber;   // of the line taken last, from 1
    SettingsLineCut cut;
};

LineReader Reader;

unsigned char* WindowBytes(LineReader& r) {
    return reinterpret_cast<unsigned char*>(r.window);
}

// Keeps what is not taken yet and reads on behind it.
void Refill(LineReader& r) {
    unsigned char* bytes = WindowBytes(r);
    size_t kept = r.end - r.start;
    if (r.start > 0) {
        std::memmove(bytes, bytes + r.start, kept);
        r.windowOffset += static_cast<long long>(r.start);
        r.start = 0;
        r.end = kept;
    }
    size_t got = std::fread(bytes + kept, 1, sizeof r.window - kept, r.file);
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = kept & ~size_t{1}; i + 1 < kept + got; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    r.end = kept + got;
    if (got == 0)
        r.ended = true;
}

// Units of the line at the window's start: up to and including the first LF,
// at most limit.
size_t LineUnits(const WCHAR* units, size_t limit) {
    if constexpr (std::endian::native == std::endian::little) {
        // An LF unit is the bytes 0A 00 at an even offset.
        const auto* bytes = reinterpret_cast<const unsigned char*>(units);
        const unsigned char* from = bytes;
        const unsigned char* stop = bytes + 2 * limit;
        while (from < stop) {
            const void* hit = std::memchr(from, '\n', static_cast<size_t>(stop - from));
            if (hit == nullptr)
                break;
            size_t offset = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes);
            if (offset % 2 == 0 && bytes[offset + 1] == 0)
                return offset / 2 + 1;
            from = static_cast<const unsigned char*>(hit) + 1;
        }
        return limit;
    } else {
        for (size_t i = 0; i < limit; ++i) {
            if (units[i] == u'\n')
                return i + 1;
        }
        return limit;
    }
}

// Keeps the first line the load split or shortened.
void NoteCut(LineReader& r, int kind) {
    if (kind != LINE_NOT_CUT && r.cut.kind == LINE_NOT_CUT)
        r.cut = {r.lineNumber, kind};
}

// Takes the next line; false when the file has ended.
bool ReadLine(LineReader& r) {
    if (r.end - r.start < 2 * LINE_CAPACITY && !r.ended)
        Refill(r);
    size_t available = (r.end - r.start) / sizeof(WCHAR); // an odd last byte is no unit
    if (available == 0)
        return false;
    size_t limit = available < LINE_CAPACITY - 1 ? available : LINE_CAPACITY - 1;
    r.line = r.window + r.start / sizeof(WCHAR);
    r.length = LineUnits(r.line, limit);
    r.start += r.length * sizeof(WCHAR);
    ++r.lineNumber;
    // Every line the writer writes ends in CR LF within the units a line
    // takes; one read otherwise was split from the rest of its line.
    int kind = LINE_NOT_CUT;
    if (r.line[r.length - 1] != u'\n' && r.length == LINE_CAPACITY - 1 && available > r.length)
        kind = LINE_TOO_LONG;
    else if (r.line[r.length - 1] == u'\n' && (r.length < 2 || r.line[r.length - 2] != u'\r'))
        kind = LINE_BARE_LF;
    NoteCut(r, kind);
    return true;
}

// The length of a line of the given length after TrimLineEnd.
size_t TrimmedLength(const WCHAR* line, size_t length) {
    size_t trimmed = length;
    if (length >= 1 && line[length - 1] == u'\n')
        trimmed = length - 1;
    if (length >= 2 && line[length - 2] == u'\r')
        trimmed = length - 2;
    return trimmed;
}

// TrimLineEnd on a line of known length; returns the new length.
size_t TrimLine(LPWSTR line, size_t length) {
    size_t trimmed = TrimmedLength(line, length);
    line[trimmed] = 0;
    return trimmed;
}

// Whether the line taken last is exactly expected, CR LF included.
bool LineIs(const LineReader& r, LPCWSTR expected) {
    size_t n = wcslen16(expected);
    return r.length == n && std::memcmp(r.line, expected, n * sizeof(WCHAR)) == 0;
}

bool ReadExact(LineReader& r, LPCWSTR expected) {
    return ReadLine(r) && LineIs(r, expected);
}

bool ReadNumber(LineReader& r, int* value) {
    if (!ReadLine(r))
        return false;
    size_t length = TrimmedLength(r.line, r.length);
    std::memcpy(r.number, r.line, length * sizeof(WCHAR));
    r.number[length] = 0;
    *value = _wtol(r.number);
    return true;
}

// The units of the line taken last that make its text: the trimmed line up
// to its first NUL, which ends a text here as it does for every reader of
// the file.
size_t TextUnits(LineReader& r) {
    size_t length = TrimmedLength(r.line, r.length);
    size_t nul = TextEnd<false>(r.line, length);
    if (nul < length)
        NoteCut(r, LINE_NUL);
    return nul;
}

// The text, at most 255 units, always fits whole.
bool ReadText(LineReader& r, Text256* text) {
    if (!ReadLine(r))
        return false;
    size_t length = TextUnits(r);
    std::memcpy(text->chars, r.line, length * sizeof(WCHAR));
    text->chars[length] = 0;
    return true;
}

// False also when the text's room cannot be had.
bool ReadText(LineReader& r, CompactText* text) {
    if (!ReadLine(r))
        return false;
    if (!text->Assign(r.line, TextUnits(r))) {
        r.outOfMemory = true;
        return false;
    }
    return true;
}

// The shortcut entries that the rest of the file can hold at most.
long long EntriesThatFit(const LineReader& r) {
    long long position = r.windowOffset + static_cast<long long>(r.start);
    if (position < 0 || position > r.size)
        return 0;
    return (r.size - position) / (MIN_ENTRY_UNITS * static_cast<long long>(sizeof(WCHAR)));
}

bool ReadShortcut(LineReader& r, ShortcutItem* item) {
    return ReadText(r, &item->Name) && ReadText(r, &item->FilePath) &&
           ReadText(r, &item->CommandLine) && ReadText(r, &item->IconPath) &&
           ReadNumber(r, &item->IconIndex);
}

// Reads one group block; false when the load must stop.
bool ReadGroup(LineReader& r, int version, int group) {
    GroupSettings& settings = LauncherConfig.Groups[group];
    for (const GroupSettingField& field : GroupSettingFields) {
        if (version < field.sinceVersion)
            continue;
        bool read = field.number != nullptr ? ReadNumber(r, &(settings.*field.number))
                                            : ReadText(r, &(settings.*field.text));
        if (!read)
            return false;
    }
    ReleaseShortcutList(group);
    int count = 0;
    if (!ReadNumber(r, &count))
        return false;
    if (count < 0 || count > EntriesThatFit(r))
        return false;
    if (!ReplaceShortcutList(group, count)) {
        loadShortfall = group;
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!ReadShortcut(r, &LauncherConfig.Items[group][i])) {
            if (r.outOfMemory)
                loadShortfall = group;
            // The file ended inside the list: keep the entries read whole.
            if (i == 0)
                ReleaseShortcutList(group);
            else
                LauncherConfig.ItemCount[group] = i;
            return false;
        }
    }
    return true;
}

bool ReadSettings(LineReader& r) {
    if (!ReadLine(r)) // the byte-order mark
        return false;
    if (!ReadLine(r) || (!LineIs(r, u"Korvane\r\n") && !LineIs(r, u"Pellart\r\n")))
        return false;
    int version = 0;
    if (!ReadNumber(r, &version) || version < OLDEST_VERSION)
        return false;
    if (!ReadExact(r, u"1855\r\n"))
        return false;
    for (const GlobalSettingField& field : GlobalSettingFields) {
        if (version < field.sinceVersion)
            continue;
        bool read = field.number != nullptr ? ReadNumber(r, &(LauncherConfig.*field.number))
                                            : ReadText(r, &(LauncherConfig.*field.text));
        if (!read)
            return false;
    }
    if (!ReadExact(r, u"1855\r\n") || !ReadExact(r, u"8\r\n") || !ReadExact(r, u"19\r\n"))
        return false;
    for (int g = 0; g < GROUP_COUNT; ++g) {
        if (!ReadGroup(r, version, g))
            return false;
    }
    return true;
}

// Lines are put together in a buffer of units and written in whole blocks of
// a megabyte (the last takes the rest): the step at which a replacement sends
// its pages on to the disk, so that each write is sent on as it is made
// (smaller writes cost more calls, larger ones leave the cache).
static_assert(SETTINGS_WRITE_BLOCK_UNITS * sizeof(WCHAR) == 1 << 20, "a megabyte a write");

struct LineWriter {
    FILE* file;
    bool ok;
    int error;   // errno of the first failed write
    size_t used; // units in buffer
    // A block, and room behind it for the line that crosses its end.
    WCHAR buffer[SETTINGS_WRITE_BLOCK_UNITS + LINE_CAPACITY];
};

LineWriter Writer;

// Writes the buffer's whole block, or with last all it holds; what stays
// moves to its start.
void Flush(LineWriter& w, bool last) {
    size_t n = last || w.used < SETTINGS_WRITE_BLOCK_UNITS ? w.used : SETTINGS_WRITE_BLOCK_UNITS;
    if (n == 0)
        return;
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < n; ++i)
            w.buffer[i] = static_cast<WCHAR>((w.buffer[i] >> 8) | (w.buffer[i] << 8));
    }
    if (w.ok && std::fwrite(w.buffer, sizeof(WCHAR), n, w.file) != n) {
        w.ok = false;
        w.error = errno;
    }
    w.used -= n;
    std::memmove(w.buffer, w.buffer + n, w.used * sizeof(WCHAR));
}

// Room for one more line of at most LINE_CAPACITY - 1 units.
WCHAR* LineSpace(LineWriter& w) {
    if (w.used >= SETTINGS_WRITE_BLOCK_UNITS)
        Flush(w, false);
    return w.buffer + w.used;
}

void EndLine(LineWriter& w, WCHAR* end) {
    *end++ = u'\r';
    *end++ = u'\n';
    w.used = static_cast<size_t>(end - w.buffer);
}

// "%d\r\n".
void WriteNumber(LineWriter& w, int value) {
    WCHAR* out = LineSpace(w);
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : value;
    if (value < 0)
        *out++ = u'-';
    WCHAR digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<WCHAR>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0)
        *out++ = digits[--n];
    EndLine(w, out);
}

// The text as a line holds it, and CR LF.
void WriteText(LineWriter& w, LPCWSTR text, int length) {
    length = SavedTextLength(text, length);
    WCHAR* out = LineSpace(w);
    std::memcpy(out, text, static_cast<size_t>(length) * sizeof(WCHAR));
    EndLine(w, out + length);
}

void WriteText(LineWriter& w, const Text256& text) {
    WriteText(w, text, TextLength(text));
}

void WriteText(LineWriter& w, const CompactText& text) {
    WriteText(w, text, text.Length());
}

// A line written as it stands (CR LF included).
void WriteRaw(LineWriter& w, LPCWSTR line) {
    WCHAR* out = LineSpace(w);
    size_t n = wcslen16(line);
    std::memcpy(out, line, n * sizeof(WCHAR));
    w.used += n;
}

void WriteSettings(LineWriter& w) {
    WCHAR mark[2] = {0xFEFF, 0};
    WriteText(w, mark, 1);
    WriteRaw(w, u"Korvane\r\n");
    WriteNumber(w, CURRENT_VERSION);
    WriteRaw(w, u"1855\r\n");
    for (const GlobalSettingField& field : GlobalSettingFields) {
        if (field.number != nullptr)
            WriteNumber(w, LauncherConfig.*field.number);
        else
            WriteText(w, LauncherConfig.*field.text);
    }
    WriteRaw(w, u"1855\r\n");
    WriteNumber(w, GROUP_COUNT);
    WriteNumber(w, SETTINGS_PER_GROUP);
    for (int g = 0; g < GROUP_COUNT && w.ok; ++g) {
        const GroupSettings& settings = LauncherConfig.Groups[g];
        for (const GroupSettingField& field : GroupSettingFields) {
            if (field.number != nullptr)
                WriteNumber(w, settings.*field.number);
            else
                WriteText(w, settings.*field.text);
        }
        int count = LauncherConfig.Items[g] != nullptr ? LauncherConfig.ItemCount[g] : 0;
        WriteNumber(w, count);
        for (int i = 0; i < count && w.ok; ++i) {
            const ShortcutItem& item = LauncherConfig.Items[g][i];
            WriteText(w, item.Name);
            WriteText(w, item.FilePath);
            WriteText(w, item.CommandLine);
            WriteText(w, item.IconPath);
            WriteNumber(w, item.IconIndex);
        }
    }
    Flush(w, true);
}

} // namespace

int SettingsLoadShortfall() {
    return loadShortfall;
}

SettingsLineCut SettingsLoadCut() {
    return Reader.cut;
}

LPCWSTR SettingsLineCutText(int kind) {
    switch (kind) {
    case LINE_TOO_LONG: return u"is longer than the 255 units a line can take";
    case LINE_BARE_LF: return u"ends in LF without CR";
    case LINE_NUL: return u"holds a NUL, which ends its text";
    }
    return u"";
}

int SavedTextLength(LPCWSTR text, int length) {
    int limit = length < SAVED_TEXT_LIMIT ? length : SAVED_TEXT_LIMIT;
    return limit > 0 ? static_cast<int>(TextEnd<true>(text, static_cast<size_t>(limit))) : 0;
}

void TrimLineEnd(LPWSTR line) {
    TrimLine(line, wcslen16(line));
}

int LoadSettingsStream(FILE* file) {
    LineReader& reader = Reader;
    reader.file = file;
    reader.size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        reader.size = std::ftell(file);
    std::rewind(file);
    reader.windowOffset = 0;
    reader.start = 0;
    reader.end = 0;
    reader.ended = false;
    reader.outOfMemory = false;
    reader.lineNumber = 0;
    reader.cut = {0, LINE_NOT_CUT};
    loadShortfall = NO_LOAD_SHORTFALL;
    bool read = reader.size >= 0 && ReadSettings(reader);
    return read && reader.cut.kind == LINE_NOT_CUT ? 1 : 0;
}

int WriteSettingsStream(FILE* file) {
    LineWriter& writer = Writer;
    writer.file = file;
    writer.ok = true;
    writer.error = 0;
    writer.used = 0;
    WriteSettings(writer);
    if (!writer.ok)
        errno = writer.error;
    return writer.ok ? 1 : 0;
}

int LoadSettingsFile() {
    FILE* f = _wfopen(SETTINGS_FILE_PATH, u"rb");
    if (f == nullptr) {
        keepOnNextSave = false;
        loadShortfall = NO_LOAD_SHORTFALL;
        Reader.cut = {0, LINE_NOT_CUT};
        return 0;
    }
    // The reader takes the file in windows of its own: one read each.
    std::setvbuf(f, nullptr, _IONBF, 0);
    bool loaded = LoadSettingsStream(f) == 1;
    std::fclose(f);
    keepOnNextSave = !loaded;
    return loaded ? 1 : 0;
}

int SaveSettingsFile() {
    if (loadShortfall != NO_LOAD_SHORTFALL) {
        errno = ENOMEM; // the model lacks what the load could not hold
        return 0;
    }
    FILE* f = OpenReplacement(SETTINGS_FILE_PATH);
    if (f == nullptr)
        return 0;
    // The writer hands over its buffer whole: one write each.
    std::setvbuf(f, nullptr, _IONBF, 0);
    bool written = WriteSettingsStream(f) == 1;
    int error = errno; // the reason, before other calls set errno
    bool targetExists = GetFileAttributesW(SETTINGS_FILE_PATH) != INVALID_FILE_ATTRIBUTES;
    if (written && keepOnNextSave && targetExists) {
        written = CopyFileW(SETTINGS_FILE_PATH, SETTINGS_BACKUP_PATH, FALSE) != FALSE;
        error = errno;
    }
    BOOL replaced = FALSE;
    if (!CloseReplacement(f, written ? TRUE : FALSE, &replaced) || !written) {
        if (!written)
            errno = error;
        if (!written || !replaced)
            return 0;
        keepOnNextSave = false;
        return SETTINGS_SAVED_UNSYNCED;
    }
    keepOnNextSave = false;
    return 1;
}
