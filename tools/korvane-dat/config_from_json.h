// The configuration read back from the JSON that WriteConfigJson writes.
#pragma once

#include <cstddef>
#include <string>

// Replaces LauncherConfig with the configuration in text: {"result": n,
// "config": {...}} as korvane-dat show prints it ("result" may be left out).
// Every field of the configuration must be there, with its type, once; texts
// hold at most 255 characters (as the model does) and no LF or NUL; there are
// exactly eight groups; each ItemCount equals the number of its items. False
// on the first fault, *error then being "LINE:COLUMN: FIELD: what is wrong"
// (a field's name cut to its start) and LauncherConfig holding whatever was
// read before it. *notes says what a save will not keep (texts of 254 and
// 255 characters are written cut to 253), or is empty.
bool ConfigFromJson(const char* text, size_t size, std::string* error, std::string* notes);
