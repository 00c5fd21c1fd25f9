#pragma once

#include <string>

class HOST;

// What Reset would end that the user may not want to lose: a tape being recorded (it is closed)
// or a running capture (its files start again empty). The question to ask first, or empty when
// there is nothing to lose.
std::string reset_question(const HOST& host);

// Control > Cold start's question: what it does and, as for Reset, what it would end (a tape
// being recorded is closed, a running capture is finished).
std::string cold_start_question(const HOST& host);
