// File times, calendar times and their texts.
//
// The device is a US English Pocket PC: for locale 0 (and the user, system
// and US English locales) the short date is "M/d/yyyy" ("12/22/2026"), the
// long date "dddd, MMMM dd, yyyy" and the time "h:mm:ss tt" ("1:05:09 PM").
// Pictures use the Win32 elements: d dd ddd dddd, M MM MMM MMMM, y yy yyyy,
// h hh H HH, m mm, s ss, t tt, and 'quoted' literal text.
#include <cstring>
#include <ctime>
#include <string>

#include "win32/device.h"

namespace {

// Converts between 100-nanosecond tick counts from 1601 and calendar fields, and writes dates and
// times as text. Both directions of the conversion pass through a day count from 1970, which also
// yields the weekday. The formatters take the caller's time or the current one, validate the part
// they print, expand a picture into a string and hand it over under one shared rule for buffer
// sizes. The current time is the host's local time unless a virtual clock has been set; that clock
// is file-wide state and itself runs through the two tick conversions.
constexpr uint64_t kTicksPerSecond = 10000000ull;
// 369 years of 365 days are 134685, and the 89 leap days between 1601 and 1970 make 134774.
constexpr int64_t kDaysFrom1601To1970 = 134774;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year 306, and
    // the result is 0.
    y -= m <= 2;
    // Division truncates towards zero; subtracting 399 first makes it round down for negative
    // years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * month + 2) / 5 gives the days before a month counted from March: 0 for March, 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make up 400 years, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days passed so far are taken out before dividing by 365. Day 1460, the first leap
    // day of an era, gives 1459 / 365 = 3 and so stays in year 3 instead of opening year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The inverse of the month formula above: day of year 306 gives month 10 from March, which is
    // January, and day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(unsigned y, unsigned m) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table unchecked; ValidDate tests the month before it
    // calls this.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

bool KnownLocale(LCID locale) {
    return locale == 0 || locale == 0x0400 || locale == 0x0800 || locale == 0x0409;
}

void AppendNumber(std::u16string* out, unsigned value, int digits) {
    // digits is a minimum: 5 with two digits gives "05", while 12 with one digit stays "12".
    std::string text = std::to_string(value);
    while (static_cast<int>(text.size()) < digits)
        text.insert(text.begin(), '0');
    out->append(text.begin(), text.end());
}

void AppendAscii(std::u16string* out, const char* text, size_t length) {
    // A length beyond the text means all of it, which is how Expand's 99 asks for a full name.
    for (size_t i = 0; i < length && text[i] != 0; ++i)
        *out += static_cast<char16_t>(text[i]);
}

// Expands the elements of picture into out.
void Expand(const char16_t* picture, const SYSTEMTIME& t, std::u16string* out) {
    for (size_t i = 0; picture[i] != 0;) {
        char16_t c = picture[i];
        // Text in quotes is copied without expansion: 'o''clock' gives o'clock.
        if (c == u'\'') {
            size_t j = i + 1;
            for (; picture[j] != 0; ++j) {
                if (picture[j] == u'\'') {
                    if (picture[j + 1] == u'\'') { // '' inside quotes is a quote
                        *out += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                *out += picture[j];
            }
            if (j == i + 1 && picture[j] == u'\'')
                *out += u'\''; // '' outside quotes
            // An unclosed quote runs to the end of the picture; i then stays on the terminator and
            // the loop ends.
            i = picture[j] == 0 ? j : j + 1;
            continue;
        }
        // The length of a run of equal characters selects the form of the element, so "d" and
        // "dddd" are read as one element each.
        size_t run = 1;
        while (picture[i + run] == c)
            ++run;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        unsigned hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        switch (c) {
        case u'd':
            if (run <= 2)
                AppendNumber(out, t.wDay, static_cast<int>(run));
            else
                AppendAscii(out, kDayNames[t.wDayOfWeek % 7], run == 3 ? 3 : 99);
            break;
        // Month 1 maps to index 0 and 12 to index 11. GetTimeFormatW does not check the date
        // fields, so the remainders here and for the weekday also keep odd values inside the
        // tables.
        case u'M':
            if (run <= 2)
                AppendNumber(out, t.wMonth, static_cast<int>(run));
            else
                AppendAscii(out, kMonthNames[(t.wMonth + 11) % 12], run == 3 ? 3 : 99);
            break;
        // For 2005, "y" gives "5" and "yy" gives "05"; three or more letters give "2005".
        case u'y':
            if (run <= 2)
                AppendNumber(out, t.wYear % 100, static_cast<int>(run));
            else
                AppendNumber(out, t.wYear, 4);
            break;
        case u'g': AppendAscii(out, "A.D.", 4); break;
        case u'h': AppendNumber(out, hour12, run >= 2 ? 2 : 1); break;
        case u'H': AppendNumber(out, t.wHour, run >= 2 ? 2 : 1); break;
        case u'm': AppendNumber(out, t.wMinute, run >= 2 ? 2 : 1); break;
        case u's': AppendNumber(out, t.wSecond, run >= 2 ? 2 : 1); break;
        case u't': AppendAscii(out, t.wHour < 12 ? "AM" : "PM", run >= 2 ? 2 : 1); break;
        // Anything that is not an element, such as separators and spaces, is copied as it stands,
        // the whole run at once.
        default: out->append(run, c); break;
        }
        i += run;
    }
}

// The virtual clock of SetVirtualDeviceClock: its start and how far it ran.
struct VirtualClock {
    // True only together with a non-null elapsedMs, since VirtualNow calls it without a check.
    bool set = false;
    SYSTEMTIME start{};
    uint32_t (*elapsedMs)() = nullptr;
};
VirtualClock virtualClock;

SYSTEMTIME VirtualNow() {
    FILETIME start{};
    // Ticks make the addition simple, as carries into minutes, days and years fall out of the
    // conversion back. A start that is not a valid time leaves the count at 0, and the clock then
    // runs from 1601-01-01.
    SystemTimeToFileTime(&virtualClock.start, &start);
    uint64_t ticks = (static_cast<uint64_t>(start.dwHighDateTime) << 32) | start.dwLowDateTime;
    // Widened before multiplying by 10000 ticks per millisecond; the product would overflow 32
    // bits after about seven minutes.
    ticks += static_cast<uint64_t>(virtualClock.elapsedMs()) * (kTicksPerSecond / 1000);
    FILETIME now{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME t{};
    FileTimeToSystemTime(&now, &t);
    return t;
}

SYSTEMTIME CurrentTime() {
    if (virtualClock.set)
        return VirtualNow();
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(local.tm_year + 1900);
    t.wMonth = static_cast<WORD>(local.tm_mon + 1);
    t.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    t.wDay = static_cast<WORD>(local.tm_mday);
    t.wHour = static_cast<WORD>(local.tm_hour);
    t.wMinute = static_cast<WORD>(local.tm_min);
    // A leap second may be reported as 60; it becomes 0, because ValidTime accepts only values
    // below 60.
    t.wSecond = static_cast<WORD>(local.tm_sec % 60);
    timespec precise{};
    clock_gettime(CLOCK_REALTIME, &precise);
    t.wMilliseconds = static_cast<WORD>(precise.tv_nsec / 1000000);
    return t;
}

// Writes text to out as GetDateFormatW and GetTimeFormatW do.
int Deliver(const std::u16string& text, LPWSTR out, int capacity) {
    // Counts the terminator: "12/22/2026" needs 11. A capacity of 0 asks for this number, and out
    // is then not looked at.
    int needed = static_cast<int>(text.size()) + 1;
    if (capacity == 0)
        return needed;
    if (out == nullptr || capacity < needed) {
        // A buffer that is too small gets nothing, not a shortened text.
        SetLastError(capacity < 0 || out == nullptr ? ERROR_INVALID_PARAMETER
                                                    : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.c_str(), static_cast<size_t>(needed) * sizeof(WCHAR));
    return needed;
}

bool ValidDate(const SYSTEMTIME& t) {
    // The order matters: the month is known to be 1 to 12 before DaysInMonth uses it as an index.
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

bool ValidTime(const SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

WORD DayOfWeek(const SYSTEMTIME& t) {
    int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    // Sunday is 0, so Thursday adds 4. The added 7 keeps the remainder of days before 1970 from
    // going negative: day -1 gives 10 % 7 = 3, a Wednesday.
    return static_cast<WORD>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
}

} // namespace

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out) {
    // Counts with the top bit set are refused, so ticks stays below 2^63.
    if (time == nullptr || out == nullptr || (time->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t ticks = (static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
    uint64_t seconds = ticks / kTicksPerSecond;
    // Negative for dates before 1970: a count of 0 gives -134774, which CivilFromDays turns into
    // 1601-01-01.
    int64_t days = static_cast<int64_t>(seconds / 86400) - kDaysFrom1601To1970;
    uint64_t secondOfDay = seconds % 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, &y, &m, &d);
    out->wYear = static_cast<WORD>(y);
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
    out->wHour = static_cast<WORD>(secondOfDay / 3600);
    out->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    out->wSecond = static_cast<WORD>(secondOfDay % 60);
    // Ticks below a whole millisecond are dropped, so converting there and back can lose up to
    // 9999 ticks.
    out->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out) {
    if (time == nullptr || out == nullptr || !ValidDate(*time) || !ValidTime(*time)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // ValidDate admits no year before 1601, so the sum is not negative and can be cast to
    // unsigned. The wDayOfWeek of the input plays no part.
    int64_t days = DaysFromCivil(time->wYear, time->wMonth, time->wDay) + kDaysFrom1601To1970;
    uint64_t seconds = static_cast<uint64_t>(days) * 86400 + time->wHour * 3600u +
                       time->wMinute * 60u + time->wSecond;
    // Even the end of year 30827 stays below 2^63 ticks, so FileTimeToSystemTime accepts each
    // result.
    uint64_t ticks = seconds * kTicksPerSecond + time->wMilliseconds * 10000ull;
    out->dwLowDateTime = static_cast<DWORD>(ticks);
    out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    // The halves are joined first, so the low part decides only when the high parts are equal.
    uint64_t x = (static_cast<uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    uint64_t y = (static_cast<uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : x > y ? 1 : 0;
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                   int capacity) {
    // The two low flag bits choose between the short and the long built-in date, so they are
    // refused beside a picture of the caller's own.
    if (!KnownLocale(locale) || capacity < 0 || (format != nullptr && (flags & 0x3))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEMTIME t = time != nullptr ? *time : CurrentTime();
    if (!ValidDate(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Computed from the date itself; a wrong or unset weekday from the caller does not reach the
    // text.
    t.wDayOfWeek = DayOfWeek(t);
    const char16_t* picture = format;
    if (picture == nullptr)
        picture = (flags & DATE_LONGDATE) ? u"dddd, MMMM dd, yyyy" : u"M/d/yyyy";
    std::u16string text;
    Expand(picture, t, &text);
    return Deliver(text, out, capacity);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                   int capacity) {
    if (!KnownLocale(locale) || capacity < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEMTIME t = time != nullptr ? *time : CurrentTime();
    if (!ValidTime(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A copy, because the flags below edit the picture before it is expanded.
    std::u16string picture = format != nullptr ? format : u"h:mm:ss tt";
    if (flags & TIME_FORCE24HOURFORMAT) {
        for (char16_t& c : picture) {
            if (c == u'h')
                c = u'H';
        }
    }
    // Used on "h:mm:ss tt": erasing s leaves "h:mm tt", then erasing m leaves "h tt", and erasing
    // t leaves "h".
    auto erase = [&picture](char16_t element) {
        // Drops the element with the separator before it ("h:mm:ss" -> "h:mm").
        for (size_t at; (at = picture.find(element)) != std::u16string::npos;) {
            size_t end = at;
            while (end < picture.size() && picture[end] == element)
                ++end;
            // Walks back to the nearest element letter, so all the separators between the two
            // elements go as well.
            size_t start = at;
            while (start > 0 && picture[start - 1] != u'h' && picture[start - 1] != u'H' &&
                   picture[start - 1] != u'm' && picture[start - 1] != u's' &&
                   picture[start - 1] != u't')
                --start;
            picture.erase(start, end - start);
        }
    };
    if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))
        erase(u's');
    if (flags & TIME_NOMINUTESORSECONDS)
        erase(u'm');
    if (flags & TIME_NOTIMEMARKER)
        erase(u't');
    std::u16string text;
    Expand(picture.c_str(), t, &text);
    return Deliver(text, out, capacity);
}

void GetLocalTime(SYSTEMTIME* out) {
    if (out != nullptr)
        *out = CurrentTime();
}

namespace kv::device {

void SetVirtualDeviceClock(const SYSTEMTIME& start, uint32_t (*elapsedMs)()) {
    // A null elapsedMs switches back to the host's clock. Otherwise the function is called again
    // at each reading of the time, so it has to stay callable while the clock is set.
    virtualClock.set = elapsedMs != nullptr;
    virtualClock.start = start;
    virtualClock.elapsedMs = elapsedMs;
}

} // namespace kv::device
