// Replacing a host file whole, so that a reader finds exactly the old or the
// new contents, never a mixture or a part, whatever happens to the writer.
//
// The new contents go to a temporary file of the writer's own beside the
// target: a name no one else uses (the target's name, ".tmp-", the writer's
// pid and a random token), created new (O_CREAT | O_EXCL | O_NOFOLLOW, so a
// name that is taken, a link included, is never opened), locked by its
// writer for as long as it exists, written, synced, renamed over the target,
// and the folder synced. Temporary files of the same target that a killed
// writer left are removed by the next writer, once no one holds their lock,
// and so is the one fixed-name file of older writers of the settings file
// and the registry file (Korvane.dat.tmp, registry.reg.tmp) when it is a
// regular file with no other name.
//
// The replacement keeps what the user set up: the new file takes the old
// one's permissions (and owner and group where it may); a read-only file
// (the owner may not write), a folder or anything else but a regular file is
// refused, never replaced; a link is followed where it leads inside (the
// file it leads to is replaced, in its own folder), one leading out is
// refused. Everything happens relative to the target's folder, held open
// from the start: nothing is resolved again through a path string.
//
// Used for the device's files (the settings file, copies), its registry file
// and the host tools' outputs. Writes, syncs and renames go through the file
// layer's fault seam (file_faults.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "win32/internal/device_open.h"
#include "win32/internal/file_errors.h"

namespace kv::device {

// A replacement being written. Plain data; only the functions below touch it.
struct Replacement {
    int fd = -1;
    HeldFolder folder;     // the target's folder
    std::string name;      // the target's name in folder
    std::string tempName;  // the temporary file's name in folder
    std::string target;    // host path, for messages
    std::string temp;      // host path of the temporary file, for messages
    int error = 0;         // the first failure, as an errno value
    bool replaced = false; // renamed over the target: the new contents are in place
    // Bytes written, and how many of them were sent on to the disk while the
    // rest was still being written.
    off_t written = 0;
    off_t sentOn = 0;
};

// Starts replacing hostTarget (its folder must exist; a link there is
// followed while it leads beneath that folder). 0, or the errno of the
// failure with nothing left behind: EACCES for a read-only file, EISDIR,
// kNotRegularFile, kLeadsOutside.
int BeginReplacement(const std::string& hostTarget, Replacement* file);
// The same for the name at.name in the folder held as at.folder (a name that
// is no link: one resolved already), hostTarget naming it in messages.
int BeginReplacementAt(const PathEnd& at, const std::string& hostTarget, Replacement* file);
// Appends size bytes. 0, or the errno of the failure (also kept in
// file->error, which then fails the commit).
int WriteReplacement(Replacement* file, const void* data, size_t size);
// Syncs the temporary file, renames it over the target and syncs the folder.
// 0, or the errno of the first failure of this replacement; then the target
// keeps its old contents and the temporary file is gone, unless only the
// folder sync failed, after the rename: file->replaced then says that the new
// contents are in place, though a crash may still undo the rename. Ends the
// replacement either way.
int CommitReplacement(Replacement* file);
// Ends the replacement without touching the target.
void AbandonReplacement(Replacement* file);

// The whole replacement in one call: hostTarget receives size bytes of data.
// 0, or the errno of the failure (the target then unchanged).
int ReplaceFileContents(const std::string& hostTarget, const void* data, size_t size);

// Whether name (a file name without folder) is one of the temporary files
// that replacing a file called targetName uses.
bool IsReplacementTempName(const std::string& name, const std::string& targetName);

} // namespace kv::device
