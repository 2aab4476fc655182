#pragma once
// DateTime: a moment of the UTC calendar, held as milliseconds since 1970-01-01
// 00:00:00 UTC (the unit of Clock). Timed features store moments as invariant
// texts "MM/dd/yyyy HH:mm:ss"; "01/01/2000" (a date alone, midnight) means never.
#include <cstdint>
#include <string>
#include <string_view>

namespace meadow {

struct DateTime {
    int64_t ms = 0;

    static DateTime FromMs(int64_t ms) { return DateTime{ms}; }
    // Calendar fields: month 1..12, day 1..31, 24-hour time.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime UtcNow();  // the Clock's UTC time

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    // The invariant text "MM/dd/yyyy HH:mm:ss" (the appending form allocates
    // nothing beyond the string's capacity).
    std::string ToText() const;
    void AppendText(std::string& out) const;

    // Reads "M/d/yyyy" with an optional " H:mm" or " H:mm:ss" (one or two digits
    // for month, day and hour; blanks around are ignored). Fails on anything else,
    // including impossible dates; out is left untouched then.
    static bool TryParse(std::string_view text, DateTime& out);

    // to − from in seconds (with the millisecond fraction), and in whole days
    // truncated toward zero; both negative when to is earlier.
    static double SecondsBetween(DateTime from, DateTime to);
    static int64_t WholeDaysBetween(DateTime from, DateTime to);
    // The same calendar day (day, month and year all equal).
    static bool SameDay(DateTime a, DateTime b);

    friend bool operator==(DateTime a, DateTime b) { return a.ms == b.ms; }
};

}  // namespace meadow
