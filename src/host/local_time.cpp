/*
 * Reads the host's clock and converts between moments and date fields. Seconds and milliseconds
 * here mostly count on a naive scale, where the local clock's reading is treated as if it were
 * UTC; that is why timegm and gmtime_r appear where local time is meant.
 */
#include "host/local_time.h"

#include <chrono>
#include <cstddef>
#include <ctime>

namespace {

// tm counts years from 1900 and months from 0, hence the two offsets; the other fields go over
// unchanged.
void fill(const std::tm& t, int ms, uint16_t out[8]) {
    out[0] = static_cast<uint16_t>(t.tm_year + 1900);
    out[1] = static_cast<uint16_t>(t.tm_mon + 1);
    out[2] = static_cast<uint16_t>(t.tm_wday);
    out[3] = static_cast<uint16_t>(t.tm_mday);
    out[4] = static_cast<uint16_t>(t.tm_hour);
    out[5] = static_cast<uint16_t>(t.tm_min);
    out[6] = static_cast<uint16_t>(t.tm_sec);
    out[7] = static_cast<uint16_t>(ms);
}

} // namespace

void read_local_time(uint16_t out[8]) {
    auto now = std::chrono::system_clock::now();
    // Seconds and milliseconds come from one reading of the clock, so they cannot disagree at the
    // turn of a second.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    localtime_r(&seconds, &t);
    fill(t, static_cast<int>(ms % 1000), out);
}

int64_t local_time_now() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // Reading local fields as UTC puts the zone's offset into the result: at 00:00 UTC on
    // 1970-01-01, a clock nine hours ahead gives 32400.
    return static_cast<int64_t>(timegm(&t));
}

void local_time_from_epoch_ms(int64_t ms, uint16_t out[8]) {
    int64_t seconds = ms / 1000;
    int64_t rest = ms % 1000;
    // Division rounds toward zero, so moments before 1970 need a borrow: -1 ms gives 0 and -1,
    // which become second -1 and 999 ms.
    if (rest < 0) {
        rest += 1000;
        seconds--;
    }
    std::time_t s = static_cast<std::time_t>(seconds);
    std::tm t{};
    gmtime_r(&s, &t);
    fill(t, static_cast<int>(rest), out);
}

bool parse_local_time(const char* text, int64_t& seconds) {
    // Exactly "YYYY-MM-DD HH:MM:SS": digits where the pattern has letters, the separators as
    // shown, nothing before or after.
    static constexpr char shape[] = "DDDD-DD-DD DD:DD:DD";
    for (std::size_t i = 0; i < sizeof shape - 1; i++) {
        char c = text[i];
        // The NUL of a short text fails here too, so nothing beyond it is read.
        if (shape[i] == 'D' ? c < '0' || c > '9' : c != shape[i]) return false;
    }
    if (text[sizeof shape - 1] != 0) return false;
    auto number = [&](int at, int digits) {
        int value = 0;
        for (int i = 0; i < digits; i++)
            value = value * 10 + (text[at + i] - '0');
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // The day has no upper bound here, as that depends on the month; the check after timegm
    // settles it. 2023-02-30 comes back as March 2 and is refused.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    std::time_t s = timegm(&t);
    // timegm normalises days past the month's end; such a date was not valid.
    if (t.tm_mday != day || t.tm_mon != month - 1) return false;
    seconds = static_cast<int64_t>(s);
    return true;
}
