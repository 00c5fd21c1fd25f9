// Where the names and line numbers of the program lead, found once and kept: a variable's name
// at a place in the program text leads to its value (or its array), a line number to its line.
// Both live in the second RAM, at 0x93C0 to 0x95FF (scratch.h has the blocks above them).
#pragma once
#include <stdint.h>

#define VAR_PLACES 64 // the place's low 6 bits choose the slot (operand.s reads them so)
typedef struct {
    const uint8_t* at;  // the name's first character in the program text; 0: a free slot
    const uint8_t* end; // the text after the name (its $ or %)
    uint8_t* ref;       // a simple variable's value, or an array's record
    uint8_t type;       // VT_NUM, VT_INT or VT_STR
    uint8_t n;          // 0 for a simple variable; an array's name length
} VAR_PLACE;
#define var_places ((VAR_PLACE*)0x9400)

#define LINE_PLACES 16
typedef struct {
    uint16_t number;
    uint8_t* line; // 0: a free slot
} LINE_PLACE;
#define line_places ((LINE_PLACE*)0x93C0)

// Forgets every variable's place (when variables are made, moved or cleared).
void forget_variable_places(void);
// Forgets every line's place (when the program changes: lines stored, deleted, renumbered).
void forget_line_places(void);
