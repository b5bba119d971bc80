#include "today/owner_info.h"

#include <cstring>
#include <vector>

const WCHAR OwnerKey[] = u"ControlPanel\\Owner";
const WCHAR OwnerValue[] = u"Owner";

namespace {

const WCHAR OwnerNameValue[] = u"Name";

// Byte offsets of the fields in the Owner value, and its whole size.
const size_t NameOffset = 0;
const size_t CompanyOffset = 72;
const size_t TelephoneOffset = 516;
const size_t OwnerBytes = 638;

std::vector<BYTE> ReadValue(HKEY key, LPCWSTR name, DWORD wanted) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != wanted || size == 0 || size > 64 * 1024)
        return {};
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS ||
        type != wanted)
        return {};
    bytes.resize(size);
    return bytes;
}

// Field of units code units at offset of bytes, cut at its first NUL and
// always terminated.
void Field(const std::vector<BYTE>& bytes, size_t offset, WCHAR* out, size_t units) {
    out[0] = 0;
    for (size_t i = 0; i + 1 < units && offset + 2 * i + 1 < bytes.size(); i++) {
        WCHAR c = WCHAR(bytes[offset + 2 * i] | bytes[offset + 2 * i + 1] << 8);
        out[i] = c;
        out[i + 1] = 0;
        if (c == 0)
            break;
    }
}

void PutField(std::vector<BYTE>& bytes, size_t offset, const WCHAR* text, size_t units) {
    for (size_t i = 0; i < units; i++) {
        WCHAR c = i + 1 < units ? text[i] : 0;
        bytes[offset + 2 * i] = BYTE(c & 0xFF);
        bytes[offset + 2 * i + 1] = BYTE(c >> 8);
        if (c == 0) {
            std::memset(&bytes[offset + 2 * i], 0, 2 * (units - i));
            break;
        }
    }
}

} // namespace

OwnerInfo ReadOwnerInfo() {
    OwnerInfo info = {};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OwnerKey, 0, 0, &key) != ERROR_SUCCESS)
        return info;
    std::vector<BYTE> owner = ReadValue(key, OwnerValue, REG_BINARY);
    if (!owner.empty()) {
        Field(owner, NameOffset, info.name, OWNER_NAME_UNITS);
        Field(owner, CompanyOffset, info.company, OWNER_COMPANY_UNITS);
        Field(owner, TelephoneOffset, info.telephone, OWNER_TELEPHONE_UNITS);
    } else {
        std::vector<BYTE> name = ReadValue(key, OwnerNameValue, REG_SZ);
        Field(name, 0, info.name, OWNER_NAME_UNITS);
    }
    RegCloseKey(key);
    return info;
}

LONG WriteOwnerInfo(const OwnerInfo& info) {
    HKEY key = nullptr;
    LONG status =
        RegCreateKeyExW(HKEY_CURRENT_USER, OwnerKey, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    std::vector<BYTE> owner = ReadValue(key, OwnerValue, REG_BINARY);
    if (owner.size() < OwnerBytes)
        owner.resize(OwnerBytes, 0);
    PutField(owner, NameOffset, info.name, OWNER_NAME_UNITS);
    PutField(owner, CompanyOffset, info.company, OWNER_COMPANY_UNITS);
    PutField(owner, TelephoneOffset, info.telephone, OWNER_TELEPHONE_UNITS);
    status = RegSetValueExW(key, OwnerValue, 0, REG_BINARY, owner.data(), DWORD(owner.size()));
    RegCloseKey(key);
    return status;
}

void OwnerLine(const OwnerInfo& info, WCHAR* out, int capacity) {
    out[0] = 0;
    const WCHAR* fields[] = {info.name, info.company, info.telephone};
    for (const WCHAR* field : fields) {
        if (field[0] == 0)
            continue;
        int used = lstrlenW(out);
        if (used > 0 && used + 2 < capacity) {
            lstrcpynW(out + used, u", ", capacity - used);
            used += 2;
        }
        if (used < capacity - 1)
            lstrcpynW(out + used, field, capacity - used);
    }
}
