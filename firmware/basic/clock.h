// The clock as the BASIC shows it: the sub-processor's clock plus the offset that TIME$ = and
// DATE$ = set (clock.s).
#pragma once
#include "basic.h"

// TIME$ ("HH:MM:SS") or, with date, DATE$ ("YYYY/MM/DD") as a new temporary string.
void clock_text(uint8_t date, VALUE* v);
// TIME: prints "YYYY-MM-DD HH:MM:SS".
void time_statement(void);
// TIME$ = or, with date, DATE$ = (txt is after the keyword).
void clock_statement(uint8_t date);
// A cold start: the clock shows the sub-processor's time again.
void clock_forget(void);
