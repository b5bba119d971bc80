// The settings file \Windows\Korvane.dat shared with the launcher: UTF-16LE
// lines ending in CR LF, version 1205 written, 1200 and later read.
#pragma once

#include <cstdio>

#include "win32/types.h"

#define SETTINGS_FILE_PATH u"\\Windows\\Korvane.dat"
// A settings file that did not load cleanly is kept here before a save
// replaces it.
#define SETTINGS_BACKUP_PATH u"\\Windows\\Korvane.dat.bak"
// A saved text keeps at most this many characters, so that its line with
// CR LF fits the 255 units a reader takes.
#define SAVED_TEXT_LIMIT 253
// Units a save hands over in one write (the last write takes the rest).
#define SETTINGS_WRITE_BLOCK_UNITS 524288

// Fills LauncherConfig from the file. 1 when the whole file was read; 0 when
// it could not be opened, was rejected or ended early (values read before
// that stay in the model).
int LoadSettingsFile();
// Where the last load stopped because memory ran out: the group whose list
// block or one of whose shortcut texts could not be had (its shortcuts read
// whole stay, the groups after it keep what they held); NO_LOAD_SHORTFALL
// when it did not stop for want of memory.
// While it is a group, the model lacks the rest of the file, so
// SaveSettingsFile writes nothing and fails with ENOMEM.
int SettingsLoadShortfall();
#define NO_LOAD_SHORTFALL (-1)
// The first line of the last load that it split or shortened, numbered from
// 1, and how; {0, LINE_NOT_CUT} when every line read ended in CR LF and no
// text held a NUL. A load with a cut line returns 0: the model lacks part of
// the file, or holds its values out of place, so the next save keeps the
// file as the backup.
struct SettingsLineCut {
    int line;
    int kind;
};
#define LINE_NOT_CUT 0
// No line end within the units a line takes: the rest reads as the next line.
#define LINE_TOO_LONG 1
// LF alone ends the line: a line break inside a text splits it.
#define LINE_BARE_LF 2
// A NUL ends the text there; the units after it are not read.
#define LINE_NUL 3
SettingsLineCut SettingsLoadCut();
// What happened to such a line, for messages: "is longer than ...".
LPCWSTR SettingsLineCutText(int kind);
// The units of a text that its line holds: at most SAVED_TEXT_LIMIT, up to
// the first LF or NUL (a line cannot carry either).
int SavedTextLength(LPCWSTR text, int length);
// Writes the whole LauncherConfig in the version-1205 format. 1 when the new
// file is in place; 0 when it could not be written, the old file then being
// left as it was and errno giving the reason; SETTINGS_SAVED_UNSYNCED when
// the new file is in place but its folder could not be synced (errno says
// why), so that a crash or power loss may still bring the old file back.
int SaveSettingsFile();
#define SETTINGS_SAVED_UNSYNCED 2
// The load of LoadSettingsFile from an open binary stream, read from its
// start; the stream stays open. Also 0 when a text's room cannot be had.
int LoadSettingsStream(FILE* file);
// The contents that SaveSettingsFile writes, to an open binary stream. 1 when
// every write succeeded; else 0 with errno of the write that failed.
int WriteSettingsStream(FILE* file);
// Drops a trailing LF and a CR before the last character, in place.
void TrimLineEnd(LPWSTR line);
