// What the platform keeps of the device's files between calls: icon files
// read and decoded, the own icons of files in the system image lists,
// device paths resolved to host paths, and the last folder search for a
// second pass over the same folder. Every entry is checked against its
// file or folder (device, inode, size, modification and change time: the
// change time moves with every change and no program can set it back)
// before it is used, so a changed file is read again; dropping them all makes the next calls cold,
// as in a fresh process (benchmarks and tests).
#pragma once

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
} // namespace kv::device
