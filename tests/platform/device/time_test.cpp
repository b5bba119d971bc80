// File times, calendar times and the device's date and time texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_device.h"
#include "win32/device.h"

using kv::test::U16;
using kv::test::U8;

namespace {

// The day of the week stays 0 here. The tests below expect the conversions and texts to work it
// out from the date, as with Tuesday for 22 December 2026.
SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms = 0) {
    SYSTEMTIME t = {};
    t.wYear = y, t.wMonth = mo, t.wDay = d, t.wHour = h, t.wMinute = mi, t.wSecond = s;
    t.wMilliseconds = ms;
    return t;
}

} // namespace

// Ticks are 100 ns steps since 1 January 1601, so 1970 lies 11644473600 seconds in, times
// 10000000. The leap day case ends one millisecond, or 10000 ticks, before 1 March 2000.
TEST(FileTimes, ConvertBothWaysAndCompare) {
    struct Case {
        SYSTEMTIME time;
        uint64_t ticks;
        WORD dayOfWeek;
    } cases[] = {
        {At(1601, 1, 1, 0, 0, 0), 0, 1},
        {At(1970, 1, 1, 0, 0, 0), 116444736000000000ull, 4},
        {At(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ull, 2},
        {At(2026, 12, 22, 13, 5, 9, 500), 134424183095000000ull, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        EXPECT_EQ((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, c.ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
        // Compared with the table and not with the input, whose day of the week was never filled
        // in. Sunday counts as 0.
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    }
    // Each time breaks one rule: 29 February outside a leap year, month 13, a year before 1601,
    // hour 24.
    for (SYSTEMTIME bad : {At(2026, 2, 29, 0, 0, 0), At(2026, 13, 1, 0, 0, 0),
                           At(1600, 12, 31, 0, 0, 0), At(2026, 1, 1, 24, 0, 0)}) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    }
    // The low half comes first in FILETIME, so this sets only the top bit of the 64-bit value,
    // which is negative when read as signed.
    FILETIME negative = {0, 0x80000000u};
    SYSTEMTIME out;
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &out));

    // The low halves are ordered against the high ones, so a comparison that let the low half
    // decide would give the wrong sign.
    FILETIME a = {5, 1}, b = {4, 2}, c = {5, 1};
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &c), 0);
}

TEST(DateTimeTexts, DefaultShortFormsOfTheDevice) {
    struct Case {
        SYSTEMTIME time;
        const char* date;
        const char* time12;
    } cases[] = {
        {At(2026, 12, 22, 13, 5, 9), "12/22/2026", "1:05:09 PM"},
        {At(2027, 1, 3, 0, 0, 0), "1/3/2027", "12:00:00 AM"},
        {At(1999, 7, 4, 12, 30, 59), "7/4/1999", "12:30:59 PM"},
        {At(2000, 2, 29, 9, 9, 9), "2/29/2000", "9:09:09 AM"},
    };
    // Hours 0 and 12 both show as 12, told apart by AM and PM. Month, day and hour carry no
    // leading zero, while minutes and seconds do.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        WCHAR out[255];
        int n = GetDateFormatW(0, 0, &c.time, nullptr, out, 255);
        EXPECT_EQ(U8(out), c.date);
        // The returned length counts the terminating null: "1/3/2027" has 8 characters and gives
        // 9.
        EXPECT_EQ(n, static_cast<int>(std::string(c.date).size()) + 1);
        n = GetTimeFormatW(0, 0, &c.time, nullptr, out, 255);
        EXPECT_EQ(U8(out), c.time12);
        EXPECT_EQ(n, static_cast<int>(std::string(c.time12).size()) + 1);
    }
}

TEST(DateTimeTexts, PicturesFlagsAndBuffers) {
    SYSTEMTIME t = At(2026, 12, 22, 13, 5, 9);
    // Quoted text is copied as it stands, and a doubled quote inside it gives one quote. A single
    // t gives only the first letter of the marker, and forcing 24 hours does not drop the marker.
    struct Case {
        bool date;
        DWORD flags;
        const char* picture;
        const char* text;
    } cases[] = {
        {true, DATE_LONGDATE, nullptr, "Tuesday, December 22, 2026"},
        {true, 0, "dd.MM.yy", "22.12.26"},
        {true, 0, "ddd d MMM yyyy", "Tue 22 Dec 2026"},
        {true, 0, "'Day' d 'o''clock'", "Day 22 o'clock"},
        {false, 0, "HH:mm", "13:05"},
        {false, 0, "hh 'h' t", "01 h P"},
        {false, TIME_NOSECONDS, nullptr, "1:05 PM"},
        {false, TIME_NOMINUTESORSECONDS, nullptr, "1 PM"},
        {false, TIME_NOTIMEMARKER, nullptr, "1:05:09"},
        {false, TIME_FORCE24HOURFORMAT, nullptr, "13:05:09 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WCHAR out[64];
        // The string lives for the whole loop pass because format points into it. A missing
        // picture must reach the call as null, which selects the default form.
        std::u16string picture = c.picture != nullptr ? U16(c.picture) : u"";
        LPCWSTR format = c.picture != nullptr ? picture.c_str() : nullptr;
        int n = c.date ? GetDateFormatW(0, c.flags, &t, format, out, 64)
                       : GetTimeFormatW(0, c.flags, &t, format, out, 64);
        EXPECT_GT(n, 0);
        EXPECT_EQ(U8(out), c.text);
    }
    // "12/22/2026" needs 10 characters and a null, so this buffer is one short. A size of 0 asks
    // for the needed length instead.
    WCHAR small[10];
    EXPECT_EQ(GetDateFormatW(0, 0, &t, nullptr, nullptr, 0), 11);
    EXPECT_EQ(GetDateFormatW(0, 0, &t, nullptr, small, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // "2/30/2026" and its null would just fit in 10, so only the date itself can cause this
    // failure.
    SYSTEMTIME bad = At(2026, 2, 30, 0, 0, 0);
    EXPECT_EQ(GetDateFormatW(0, 0, &bad, nullptr, small, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A null time means the current one, so the text cannot be predicted and only success is
    // checked.
    WCHAR now[32];
    EXPECT_GT(GetTimeFormatW(0, 0, nullptr, nullptr, now, 32), 0);
}
