// The program in memory: lines in order of their numbers, ended by a line of length 0.
#include "basic.h"
#include <string.h>

#define KEPT_MAGIC 0xB45C

void program_new(void) {
    kept.magic = KEPT_MAGIC;
    kept.prog_end = PROG_START;
    kept.check = KEPT_MAGIC ^ (uint16_t)PROG_START;
    LINE_LENGTH(PROG_START) = 0;
    clear_variables();
}

// After a reset: keep the program when the record and every line look whole.
uint8_t program_kept(void) {
    uint8_t* p = PROG_START;
    uint16_t last = 0;
    if (kept.magic != KEPT_MAGIC || kept.check != (KEPT_MAGIC ^ (uint16_t)kept.prog_end)) return 0;
    while (p < kept.prog_end) {
        uint16_t n = LINE_LENGTH(p);
        if (n < 5 || p + n > kept.prog_end || LINE_NUMBER(p) <= last && p != PROG_START) return 0;
        if (p[n - 1] != 0) return 0;
        last = LINE_NUMBER(p);
        p += n;
    }
    if (p != kept.prog_end || LINE_LENGTH(p) != 0) return 0;
    clear_variables();
    return 1;
}

uint8_t* find_line(uint16_t number) {
    uint8_t* p = PROG_START;
    while (LINE_LENGTH(p) && LINE_NUMBER(p) < number)
        p += LINE_LENGTH(p);
    return p;
}

void store_line(uint16_t number, const uint8_t* tokens, uint16_t len) {
    uint8_t* p = find_line(number);
    uint16_t size = len + 4;
    clear_variables();
    if (LINE_LENGTH(p) && LINE_NUMBER(p) == number) { // out with the old one
        uint16_t old = LINE_LENGTH(p);
        memmove(p, p + old, kept.prog_end + 2 - (p + old));
        kept.prog_end -= old;
    }
    if (len > 1) {
        if ((uint16_t)(MEM_TOP - kept.prog_end) < size + 256) error(ERR_OUT_OF_MEMORY);
        memmove(p + size, p, kept.prog_end + 2 - p);
        LINE_LENGTH(p) = size;
        LINE_NUMBER(p) = number;
        memcpy(p + 4, tokens, len);
        kept.prog_end += size;
    }
    kept.check = KEPT_MAGIC ^ (uint16_t)kept.prog_end;
    clear_variables();
}
