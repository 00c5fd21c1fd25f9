// Numbers: binary floating point with a 32-bit mantissa (9 significant decimal digits and a
// half more), correctly rounded to nearest, ties to even. The value is m / 2^32 * 2^(e - 128)
// with the top bit of m set; e = 0 is zero. s is 0 or 0x80 (negative).
#pragma once
#include <stdint.h>

typedef struct {
    uint32_t m;
    uint8_t e;
    uint8_t s;
} num_t;

// An error raised by the arithmetic (error codes of errors.h).
void num_error(uint8_t code);

void num_from_int(num_t* a, int32_t v);
void num_from_int16(num_t* a, int16_t v);
// The value rounded toward zero; fails with Overflow outside lo to hi.
int32_t num_to_long(const num_t* a, int32_t lo, int32_t hi);
// The value rounded to the nearest integer, as a 16-bit integer (Overflow outside).
int16_t num_to_int(const num_t* a);

void num_add(num_t* a, const num_t* b);
void num_sub(num_t* a, const num_t* b);
void num_mul(num_t* a, const num_t* b);
void num_div(num_t* a, const num_t* b);
// -1, 0 or 1 as a is below, equal to or above b.
int8_t num_cmp(const num_t* a, const num_t* b);
void num_int(num_t* a); // the largest integer not above a
void num_fix(num_t* a); // the integer part
// a times ten to the power p (|p| below 100).
void num_scale10(num_t* a, int8_t p);

// The product a * b unrounded: 64 bits in wide (lowest first, top bit set), exponent wide_e
// (the value is wide / 2^64 * 2^(wide_e - 128)).
void num_mul_wide(const num_t* a, const num_t* b);
extern uint8_t wide[8];
extern int16_t wide_e;

// Reads a number at s (digits, a point, an exponent E); returns the first byte after it.
const char* num_parse(num_t* a, const char* s);
// Writes a as BASIC prints it (a space or '-' first), 0-terminated; returns the length.
uint8_t num_format(const num_t* a, char* out);
