// What the platform keeps of the device's files between calls: icon files
// read and decoded, the own icons of files in the system image lists,
// device paths resolved to host paths, and the last folder search for a
// second pass over the same folder. Every entry is checked against its
// file or folder (device, inode, size, modification and change time: the
// change time moves with every change and no program can set it back)
// before it is used, so a changed file is read again; dropping them all
// makes the next calls cold, as in a fresh process (benchmarks and tests).
//
// Within one pass (below) a file is checked once, at its first use.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace kv::shell {
// Drops the icon files read, the icons decoded, the files' own icons in
// the system image lists (the lists keep their built-in pictures) and what
// the device keeps of its folders and files (below).
void ForgetCachedFiles();
} // namespace kv::shell

namespace kv::device {
// Drops the folders held open for path look-ups, their names kept for
// look-ups ignoring case, and the DOS attributes kept of files.
void ForgetKeptFolders();
// Drops the last folder search kept for a second pass (find.cpp), so that
// the next search reads its folder.
void ForgetLastListing();

// A pass over the device's files that stands for one moment, such as a
// refresh of a list's icons: while one lives, each device path is resolved
// and what it names looked up once, at its first use, and every later call
// of the pass for that path (a file search for it, SHGetFileInfo,
// ExtractIconExW) reuses what was found; a file read in the pass is not
// read again in it. Passes nest; when the outermost one ends, all it found
// is forgotten and the next calls check every file again. A pass is for
// reading: the program changes no device file and waits for no user while
// one lives.
class FileStatePass {
  public:
    FileStatePass();
    ~FileStatePass();
    FileStatePass(const FileStatePass&) = delete;
    FileStatePass& operator=(const FileStatePass&) = delete;
};
// The number of the pass that lives now (each outermost pass has its own),
// 0 while none does: what a cache notes of a file so as to serve the rest
// of the pass from it.
uint64_t CurrentFileStatePass();
// The descriptor of hostPath, a regular file that the pass opened when it
// first looked it up (checked, not read from; *st its state then), handed
// over to be read and closed by the caller; -1 when the pass holds none.
int TakePassDescriptor(const std::string& hostPath, struct stat* st);
// Whether a file's first look-up in a pass opens it for the read that is
// expected to follow (without expected, always), or only takes its state
// (the caller that reads it then opens it itself): a cache that holds what
// a read would give, settled, expects none.
void SetPassReadExpected(bool (*expected)(const std::string& hostPath));
// The same descriptor left with the pass, to read the file's attributes
// through; -1 when the pass holds none.
int PassDescriptor(const std::string& hostPath);
} // namespace kv::device
