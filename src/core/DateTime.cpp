/*
 * Converts between calendar fields, text and a single millisecond count. FromCivil turns a date
 * into days since 1970 and adds the time of day; the getters go the other way through FloorDiv and
 * CivilFromDays. Both conversions count years from March, which puts the leap day at the end of a
 * year. TryParse checks the ranges before it calls FromCivil, which checks nothing itself.
 */
#include "core/DateTime.h"

#include "platform/engine/Clock.h"

namespace meadow {
namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (Hinnant's civil algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February belong to the year before, so 29 February 2000 is the last day of the
    // March-based year 1999.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months from March on repeat a 153-day pattern every five months, which the integer division
    // reproduces: for 1 May, (153 * 2 + 2) / 5 = 61, the days of March and April.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the origin to 1970: 1 March 2000 gives
    // 5 * 146097 + 0 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on the final day
    // of an era: for doe 146096 the result is 399, where it would otherwise reach 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that counting from March took away.
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

// Rounds toward negative infinity, where plain division rounds toward zero. Moments before 1970
// need this: -1 ms falls on day -1 with 86399999 ms left over, which is 23:59:59 of 31 December
// 1969.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void AppendTwo(std::string& out, int v) {
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

// Reads between minDigits and maxDigits decimal digits at pos.
bool ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& value) {
    int n = 0;
    value = 0;
    // Stopping at maxDigits keeps the value small enough for int. A surplus digit stays in the
    // text and fails the caller's next check, as the last 0 of "1/1/20000" does where a blank is
    // expected.
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= minDigits;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, month, day);
    return DateTime{days * kMsPerDay + ((int64_t(hour) * 60 + minute) * 60 + second) * 1000};
}

DateTime DateTime::UtcNow() { return DateTime{Clock::UtcNowMs()}; }

int DateTime::Year() const { return CivilFromDays(FloorDiv(ms, kMsPerDay)).year; }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ms, kMsPerDay)).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ms, kMsPerDay)).day; }
int DateTime::Hour() const { return int(FloorMod(ms, kMsPerDay) / 3600000); }
int DateTime::Minute() const { return int(FloorMod(ms, 3600000) / 60000); }
int DateTime::Second() const { return int(FloorMod(ms, 60000) / 1000); }

std::string DateTime::ToText() const {
    std::string text;
    text.reserve(20);
    AppendText(text);
    return text;
}

void DateTime::AppendText(std::string& out) const {
    Civil c = CivilFromDays(FloorDiv(ms, kMsPerDay));
    AppendTwo(out, c.month);
    out += '/';
    AppendTwo(out, c.day);
    out += '/';
    // The year goes out as two pairs, 2024 as 20 and 24, so four digits are written even for small
    // years.
    AppendTwo(out, c.year / 100);
    AppendTwo(out, c.year % 100);
    out += ' ';
    AppendTwo(out, Hour());
    out += ':';
    AppendTwo(out, Minute());
    out += ':';
    AppendTwo(out, Second());
}

bool DateTime::TryParse(std::string_view text, DateTime& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    size_t pos = 0;
    int month, day, year, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, pos, 1, 2, month) || !Expect(text, pos, '/')) return false;
    if (!ReadNumber(text, pos, 1, 2, day) || !Expect(text, pos, '/')) return false;
    if (!ReadNumber(text, pos, 4, 4, year)) return false;
    if (pos < text.size()) {
        if (!Expect(text, pos, ' ')) return false;
        if (!ReadNumber(text, pos, 1, 2, hour) || !Expect(text, pos, ':')) return false;
        if (!ReadNumber(text, pos, 2, 2, minute)) return false;
        if (pos < text.size() && (!Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, second))) return false;
        if (pos != text.size()) return false;
    }
    // The month is tested before DaysInMonth, which uses it as an array index. Signs never get
    // past ReadNumber, so the time fields need only upper bounds.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour > 23 || minute > 59 || second > 59) return false;
    out = FromCivil(year, month, day, hour, minute, second);
    return true;
}

double DateTime::SecondsBetween(DateTime from, DateTime to) { return double(to.ms - from.ms) / 1000.0; }

// Counts full 24-hour spans, not midnights: from 23:00 to 01:00 the next day gives 0, although
// SameDay is false for the two.
int64_t DateTime::WholeDaysBetween(DateTime from, DateTime to) { return (to.ms - from.ms) / kMsPerDay; }

bool DateTime::SameDay(DateTime a, DateTime b) { return FloorDiv(a.ms, kMsPerDay) == FloorDiv(b.ms, kMsPerDay); }

}  // namespace meadow
