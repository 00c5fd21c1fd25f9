// KEY, FONT$, the MID$ statement, SWAP and HELP (keys.s).
#pragma once
#include "basic.h"

void key_statement(void);
// FONT$(code) as a function (txt after FONT$) and FONT$(code) = s$.
void font_function(VALUE* v);
void font_statement(void);
void mid_statement(void);
void swap_statement(void);
void help_statement(void);
