// String space: strings grow down from MEM_TOP. Each string is followed by its length and the
// address of the descriptor that owns it; a string whose owner no longer points at it is
// garbage, and the collector slides the live ones up over it, keeping their order.
#include "basic.h"
#include <string.h>

#define TEMPS 12
static STR temps[TEMPS];
static uint8_t temp_used[TEMPS];
static uint8_t temps_taken; // temporaries taken since the last reset (most statements: none)

void str_reset_temps(void) {
    uint8_t i;
    if (!temps_taken) return;
    temps_taken = 0;
    for (i = 0; i < TEMPS; i++) {
        temp_used[i] = 0;
        temps[i].p = 0;
        temps[i].len = 0;
    }
}

STR* str_temp(void) {
    uint8_t i;
    for (i = 0; i < TEMPS; i++)
        if (!temp_used[i]) {
            temp_used[i] = 1;
            temps_taken = 1;
            temps[i].len = 0;
            temps[i].p = 0;
            return &temps[i];
        }
    error(ERR_STRING_TOO_COMPLEX);
    return 0;
}

void str_release(STR* d) {
    if (d >= temps && d < temps + TEMPS) {
        temp_used[d - temps] = 0;
        d->p = 0;
    }
}

void str_collect(void) {
    uint8_t *q = MEM_TOP, *dest = MEM_TOP;
    while (q > str_bottom) {
        uint8_t n = q[-3];
        STR* owner = *(STR**)(q - 2);
        uint8_t* start = q - 3 - n;
        if (owner && owner->p == start && owner->len == n) {
            uint16_t size = n + 3;
            dest -= size;
            if (dest != start) {
                memmove(dest, start, size);
                owner->p = dest;
            }
        }
        q = start;
    }
    str_bottom = dest;
}

uint16_t str_free(void) {
    return (uint16_t)(str_bottom - arrays_end);
}

uint8_t* str_alloc(uint8_t n, STR* d) {
    uint16_t size = n + 3;
    if (str_free() < size + 32) {
        str_collect();
        if (str_free() < size + 32) error(ERR_OUT_OF_STRING_SPACE);
    }
    str_bottom -= size;
    str_bottom[n] = n;
    *(STR**)(str_bottom + n + 1) = d;
    d->p = str_bottom;
    d->len = n;
    return str_bottom;
}

STR* str_make(const uint8_t* p, uint8_t n) {
    STR* d = str_temp();
    if (n) memcpy(str_alloc(n, d), p, n); // p must not lie in string space
    return d;
}

STR* str_copy(STR* src) {
    STR* d = str_temp();
    uint8_t n = src->len;
    uint8_t* dst;
    if (!n) return d;
    dst = str_alloc(n, d); // may move the source: its descriptor is read after
    memcpy(dst, src->p, n);
    return d;
}

uint8_t str_is_temp(STR* d) {
    return d >= temps && d < temps + TEMPS;
}
