// Loading and saving \Windows\Korvane.dat, line by line.
//
// A save writes the whole file beside the target, makes it durable and
// renames it over the target, so the launcher never finds a partial file; a
// file that did not load cleanly is kept as the backup before it is replaced.
#include "config/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "win32/crt.h"
#include "win32/device.h"

#define LINE_CAPACITY 256
static_assert(LINE_CAPACITY <= TEXT_CAPACITY, "a trimmed line always fits a text");
// A saved text keeps at most this many characters, so that its line with
// CR LF fits the 255 units a reader takes.
#define SAVED_TEXT_LIMIT 253
#define CURRENT_VERSION 1205
// The settings lines of a group block (ImportPath and the count follow).
#define SETTINGS_PER_GROUP 19
static_assert(GROUP_SETTING_COUNT == SETTINGS_PER_GROUP + 1,
              "the group table ends with ImportPath");
#define OLDEST_VERSION 1200
// Units of the shortest shortcut entry: five lines of at least one unit.
#define MIN_ENTRY_UNITS 5

namespace {

// Stream buffer of the file being read or written: large enough that a big
// file takes few system calls.
#define STREAM_BUFFER_BYTES 65536
char streamBuffer[STREAM_BUFFER_BYTES];

// Whether the settings file was found but did not load cleanly, so that the
// next save keeps it as the backup before replacing it.
bool keepOnNextSave = false;

struct LineReader {
    FILE* file;
    long long size; // bytes
    WCHAR line[LINE_CAPACITY];
    size_t length; // units of line before its terminator
};

// TrimLineEnd on a line of known length; returns the new length.
size_t TrimLine(LPWSTR line, size_t length) {
    size_t trimmed = length;
    if (length >= 1 && line[length - 1] == u'\n')
        trimmed = length - 1;
    if (length >= 2 && line[length - 2] == u'\r')
        trimmed = length - 2;
    line[trimmed] = 0;
    return trimmed;
}

// Reads the next line; false when the file has ended.
bool ReadLine(LineReader& r) {
    if (fgetws16(r.line, LINE_CAPACITY, r.file) == nullptr)
        return false;
    r.length = wcslen16(r.line);
    return true;
}

bool ReadExact(LineReader& r, LPCWSTR expected) {
    return ReadLine(r) && lstrcmpW(r.line, expected) == 0;
}

bool ReadNumber(LineReader& r, int* value) {
    if (!ReadLine(r))
        return false;
    TrimLine(r.line, r.length);
    *value = _wtol(r.line);
    return true;
}

// The trimmed line, at most 255 units, always fits the text whole.
bool ReadText(LineReader& r, Text256* text) {
    if (!ReadLine(r))
        return false;
    size_t length = TrimLine(r.line, r.length);
    std::memcpy(text->chars, r.line, (length + 1) * sizeof(WCHAR));
    return true;
}

// The shortcut entries that the rest of the file can hold at most.
long long EntriesThatFit(const LineReader& r) {
    long long position = std::ftell(r.file);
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
    if (count < 0 || count > EntriesThatFit(r) || !ReplaceShortcutList(group, count))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!ReadShortcut(r, &LauncherConfig.Items[group][i])) {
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
    if (!ReadLine(r) ||
        (lstrcmpW(r.line, u"Korvane\r\n") != 0 && lstrcmpW(r.line, u"Pellart\r\n") != 0))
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

struct LineWriter {
    FILE* file;
    bool ok;
    WCHAR line[LINE_CAPACITY];
};

void WriteNumber(LineWriter& w, int value) {
    swprintf16(w.line, LINE_CAPACITY, u"%d\r\n", value);
    w.ok = w.ok && fputws16(w.line, w.file) == 0;
}

// The text, cut to SAVED_TEXT_LIMIT characters, and CR LF.
void WriteText(LineWriter& w, const Text256& text) {
    int n = 0;
    for (; n < SAVED_TEXT_LIMIT && text.chars[n] != 0; ++n)
        w.line[n] = text.chars[n];
    w.line[n++] = u'\r';
    w.line[n++] = u'\n';
    w.line[n] = 0;
    w.ok = w.ok && fputws16(w.line, w.file) == 0;
}

void WriteRaw(LineWriter& w, LPCWSTR line) {
    w.ok = w.ok && fputws16(line, w.file) == 0;
}

void WriteSettings(LineWriter& w) {
    swprintf16(w.line, LINE_CAPACITY, u"%c\r\n", 0xFEFF);
    WriteRaw(w, w.line);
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
}

} // namespace

void TrimLineEnd(LPWSTR line) {
    TrimLine(line, wcslen16(line));
}

int LoadSettingsFile() {
    FILE* f = _wfopen(SETTINGS_FILE_PATH, u"rb");
    if (f == nullptr) {
        keepOnNextSave = false;
        return 0;
    }
    std::setvbuf(f, streamBuffer, _IOFBF, sizeof streamBuffer);
    LineReader reader;
    reader.file = f;
    reader.size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0)
        reader.size = std::ftell(f);
    std::rewind(f);
    bool loaded = reader.size >= 0 && ReadSettings(reader);
    std::fclose(f);
    keepOnNextSave = !loaded;
    return loaded ? 1 : 0;
}

int SaveSettingsFile() {
    FILE* f = OpenReplacement(SETTINGS_FILE_PATH);
    if (f == nullptr)
        return 0;
    std::setvbuf(f, streamBuffer, _IOFBF, sizeof streamBuffer);
    LineWriter writer;
    writer.file = f;
    writer.ok = true;
    WriteSettings(writer);
    bool written = writer.ok;
    bool targetExists = GetFileAttributesW(SETTINGS_FILE_PATH) != INVALID_FILE_ATTRIBUTES;
    if (written && keepOnNextSave && targetExists)
        written = CopyFileW(SETTINGS_FILE_PATH, SETTINGS_BACKUP_PATH, FALSE) != FALSE;
    int error = errno;
    if (!CloseReplacement(f, written ? TRUE : FALSE) || !written) {
        if (!written)
            errno = error;
        return 0;
    }
    keepOnNextSave = false;
    return 1;
}
