// The device owner's information as the device keeps it: the REG_BINARY
// value Owner of HKEY_CURRENT_USER\ControlPanel\Owner, fixed fields of
// UTF-16 text: the name (36 units), the company (36), the address (186),
// the telephone (24) and the e-mail address (37). A device that has only
// the string value Name gives that name.
#pragma once

#include "win32.h"

#define OWNER_NAME_UNITS 36
#define OWNER_COMPANY_UNITS 36
#define OWNER_TELEPHONE_UNITS 24

struct OwnerInfo {
    WCHAR name[OWNER_NAME_UNITS];
    WCHAR company[OWNER_COMPANY_UNITS];
    WCHAR telephone[OWNER_TELEPHONE_UNITS];
};

extern const WCHAR OwnerKey[];
extern const WCHAR OwnerValue[];

// What the device holds; empty fields where it holds none.
OwnerInfo ReadOwnerInfo();
// Stores the three fields; the address and e-mail address the device holds
// stay. ERROR_SUCCESS, or the registry's error when it could not be stored.
LONG WriteOwnerInfo(const OwnerInfo& info);
// The owner line: the fields that are set, separated by ", "; empty when
// none is.
void OwnerLine(const OwnerInfo& info, WCHAR* out, int capacity);
