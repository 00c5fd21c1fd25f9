#pragma once

#include <cstdint>

// Date and time fields in the host's order: year, month (1 to 12), day of week (0 = Sunday),
// day of month, hour, minute, second, millisecond.

// The real local date and time.
void read_local_time(uint16_t out[8]);
// The real local date and time as seconds since 1970-01-01 00:00:00 of the local clock (the
// scale of parse_local_time and HOST::set_local_time_start).
int64_t local_time_now();
// The fields of a moment given as milliseconds since 1970-01-01 00:00:00, taken as local time
// without any time-zone or daylight-saving shift.
void local_time_from_epoch_ms(int64_t ms, uint16_t out[8]);
// Parses "YYYY-MM-DD HH:MM:SS" into seconds since 1970-01-01 00:00:00 (the same naive scale);
// false when the text is not a valid date and time.
bool parse_local_time(const char* text, int64_t& seconds);
