// Failures of the file layer that have no errno value of their own; they
// travel in errno beside the host's values (above any of them), and
// FileErrorText (as _wcserror) names them.
#pragma once

namespace kv::device {

// A file that is not a regular file (a folder, FIFO, device or socket)
// where one is read or replaced: "not a regular file".
constexpr int kNotRegularFile = 0x10000;
// A link that leads outside the device (or outside the folder a
// replacement may write in): "a link leads outside the device".
constexpr int kLeadsOutside = 0x10001;

// The text of an errno value or of one of the above.
const char* FileErrorText(int error);

} // namespace kv::device
