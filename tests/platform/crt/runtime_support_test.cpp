/*
 * Covers small run-time services: the last error code, zeroed local memory, and the JSON text used
 * for dumps. JsonString produces a quoted, escaped value, and DumpFields joins such ready values
 * into a member list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/dump.h"

namespace {

TEST(LastError, KeepsTheLastCode) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), 0u);
}

TEST(LocalMemory, ZeroInitialisedBlocks) {
    unsigned char* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 4096));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(LocalFree(block), nullptr);
    // A request for no bytes still gives a real pointer, which has to be freed.
    void* empty = LocalAlloc(LPTR, 0);
    EXPECT_NE(empty, nullptr);
    LocalFree(empty);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(Json, StringsAreEscapedUtf8) {
    struct Case {
        std::u16string text;
        const char* json;
    };
    const Case cases[] = {
        {u"", "\"\""},
        {u"Main", "\"Main\""},
        {u"a\"b\\c", "\"a\\\"b\\\\c\""},
        {u"\r\n\t\b\f\x01", "\"\\r\\n\\t\\b\\f\\u0001\""},
        {u"\\Windows\\Korvane.dat", "\"\\\\Windows\\\\Korvane.dat\""},
        {u"ﾏｰｼﾞﾝ削除", "\"\xEF\xBE\x8F\xEF\xBD\xB0\xEF\xBD\xBC\xEF\xBE\x9E\xEF\xBE\x9D"
                       "\xE5\x89\x8A\xE9\x99\xA4\""},
        {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\"\\ud800x\""},
        {std::u16string(1, char16_t(0xDC00)), "\"\\udc00\""},
        {u"é", "\"\xC3\xA9\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::JsonString(c.text), c.json);
        EXPECT_EQ(kv::JsonString(c.text.c_str()), c.json);
    }
    // A null pointer gives the bare JSON null, unlike empty text, which gives two quotes.
    EXPECT_EQ(kv::JsonString(static_cast<LPCWSTR>(nullptr)), "null");
}

TEST(Json, DumpFieldsJoinMembers) {
    kv::DumpFields fields;
    fields.add("checked", "1");
    // Values are inserted as they are, so text must pass through JsonString first. The result has
    // commas between members but no braces around them.
    fields.add("text", kv::JsonString(u"OK"));
    fields.add("rows", "[]");
    EXPECT_EQ(fields.json, "\"checked\":1,\"text\":\"OK\",\"rows\":[]");
}

} // namespace
