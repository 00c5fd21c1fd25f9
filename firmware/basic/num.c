#include "num.h"
#include "errors.h"

#define TOP 0x80000000UL

void num_int(num_t* a) {
    num_t t;
    t = *a;
    num_fix(a);
    if (t.s && num_cmp(a, &t)) { // a negative number with a fraction: one below
        num_t one;
        num_from_int(&one, 1);
        num_sub(a, &one);
    }
}

// 10^0 to 10^13, exact.
static const uint32_t pow10_m[14] = {0x80000000UL, 0xA0000000UL, 0xC8000000UL, 0xFA000000UL,
                                     0x9C400000UL, 0xC3500000UL, 0xF4240000UL, 0x98968000UL,
                                     0xBEBC2000UL, 0xEE6B2800UL, 0x9502F900UL, 0xBA43B740UL,
                                     0xE8D4A510UL, 0x9184E72AUL};
static const uint8_t pow10_e[14] = {129, 132, 135, 138, 142, 145, 148,
                                    152, 155, 158, 162, 165, 168, 172};

void num_scale10(num_t* a, int8_t p) {
    num_t t;
    uint8_t n;
    t.s = 0;
    while (p) {
        n = p < 0 ? -p : p;
        if (n > 13) n = 13;
        t.m = pow10_m[n];
        t.e = pow10_e[n];
        if (p < 0) {
            num_div(a, &t);
            p += n;
        } else {
            num_mul(a, &t);
            p -= n;
        }
    }
}

static uint8_t is_digit(char c) {
    return c >= '0' && c <= '9';
}

const char* num_parse(num_t* a, const char* s) {
    uint32_t d = 0;
    int16_t p = 0, x = 0;
    uint8_t nd = 0, point = 0, xneg = 0;
    for (;; s++) {
        if (*s == '.' && !point)
            point = 1;
        else if (is_digit(*s)) {
            if (nd < 9) {
                d = (d << 3) + (d << 1) + (*s - '0');
                if (d) nd++;
                if (point) p--;
            } else {
                if (nd == 9 && *s >= '5' && d < 999999999UL)
                    d++, nd++; // rounded on the first digit dropped
                if (!point) p++;
            }
        } else
            break;
    }
    if (*s == 'E' || *s == 'e') {
        const char* t = s + 1;
        if (*t == '+' || *t == '-') xneg = *t++ == '-';
        if (is_digit(*t)) {
            while (is_digit(*t)) {
                if (x < 1000) x = x * 10 + (*t - '0');
                t++;
            }
            s = t;
            p += xneg ? -x : x;
        }
    }
    num_from_int(a, (int32_t)d);
    if (!d) return s;
    if (p > 60) num_error(ERR_OVERFLOW);
    if (p < -60) {
        num_scale10(a, -60);
        p += 60;
        if (p < -60) p = -60;
    }
    num_scale10(a, (int8_t)p);
    return s;
}

// Nine digits of a (positive) in *digits, as an integer of 100000000 to 999999999, and the
// power of ten of the first one. Numbers below 10^9 are scaled up by one exact power of ten
// with the whole 64-bit product kept, so that the digits are rounded only once.
static int8_t nine_digits(const num_t* a, uint32_t* digits) {
    num_t t;
    t = *a;
    int8_t k, n;
    uint32_t m;
    uint8_t went = 0; // 1: down a power of ten, 2: up; turning back means a power of ten itself
    t.s = 0;
    k = (int8_t)(((int16_t)a->e - 129) * 77 / 256); // log10(2) is about 77/256
    for (;;) {
        n = 8 - k;
        t = *a;
        t.s = 0;
        if (n > 13) {
            num_scale10(&t, n - 13);
            n = 13;
        }
        if (n >= 0) {
            // the whole number of t * 10^n and the bits below it, from the 64-bit product
            num_t p;
            uint8_t shift, i, up, rest, half;
            uint32_t whole;
            p.m = pow10_m[n];
            p.e = pow10_e[n];
            p.s = 0;
            num_mul_wide(&t, &p);
            if (wide_e < 129 || wide_e > 160) { // far out: not 9 digits
                whole = wide_e > 160 ? 1000000000UL : 0;
                up = 0;
            } else {
                shift = 160 - (uint8_t)wide_e; // bits of the top 32 below the point
                whole = *(uint32_t*)(wide + 4) >> shift;
                // round: the bits below the point against a half, then ties to even
                half = shift ? 1 << (shift - 1) : 0;
                rest = shift ? wide[4] & ((1 << shift) - 1) : 0;
                up = 0;
                if (!shift) {
                    if (wide[3] > 0x80)
                        up = 1;
                    else if (wide[3] == 0x80) {
                        up = whole & 1;
                        for (i = 0; i < 3; i++)
                            if (wide[i]) up = 1;
                    }
                } else if (rest > half)
                    up = 1;
                else if (rest == half) {
                    up = whole & 1;
                    for (i = 0; i < 4; i++)
                        if (wide[i]) up = 1;
                }
            }
            if (whole < 100000000UL) {
                if (went == 2) {
                    m = 100000000UL;
                    break;
                }
                went = 1;
                k--;
                continue;
            }
            if (whole >= 1000000000UL) {
                k++;
                if (went == 1) {
                    m = 100000000UL;
                    break;
                }
                went = 2;
                continue;
            }
            m = whole + up;
        } else {
            uint8_t bits;
            uint32_t frac;
            num_scale10(&t, n);
            if (t.e <= 128 + 26) {
                m = 0;
            } else {
                bits = 128 + 32 - t.e;
                m = bits >= 32 ? 0 : t.m >> bits;
                frac = bits ? t.m << (32 - bits) : 0;
                if (frac > TOP || (frac == TOP && (m & 1))) m++;
            }
        }
        if (m < 100000000UL)
            k--;
        else if (m >= 1000000000UL) {
            if (m == 1000000000UL) {
                m = 100000000UL;
                k++;
                break;
            }
            k++;
        } else
            break;
    }
    *digits = m;
    return k;
}

static const uint32_t powers[9] = {100000000UL, 10000000UL, 1000000UL, 100000UL, 10000UL,
                                   1000UL,      100UL,      10UL,      1UL};

uint8_t num_format(const num_t* a, char* out) {
    char dig[10];
    uint32_t d;
    int8_t k, i;
    uint8_t nd, n = 0;
    out[n++] = a->s ? '-' : ' ';
    if (!a->e) {
        out[n++] = '0';
        out[n] = 0;
        return n;
    }
    k = nine_digits(a, &d);
    for (i = 0; i < 9; i++) { // by subtracting powers of ten: no division needed
        uint32_t p = powers[i];
        char c = '0';
        while (d >= p) {
            d -= p;
            c++;
        }
        dig[i] = c;
    }
    nd = 9;
    while (nd > 1 && dig[nd - 1] == '0')
        nd--;
    if (k >= -2 && k < 9) {
        if (k < 0) {
            out[n++] = '.';
            for (i = -1; i > k; i--)
                out[n++] = '0';
            for (i = 0; i < nd; i++)
                out[n++] = dig[i];
        } else {
            for (i = 0; i < nd || i <= k; i++) {
                if (i == k + 1) out[n++] = '.';
                out[n++] = i < nd ? dig[i] : '0';
            }
        }
    } else {
        out[n++] = dig[0];
        if (nd > 1) {
            out[n++] = '.';
            for (i = 1; i < nd; i++)
                out[n++] = dig[i];
        }
        out[n++] = 'E';
        out[n++] = k < 0 ? '-' : '+';
        if (k < 0) k = -k;
        out[n++] = '0' + k / 10;
        out[n++] = '0' + k % 10;
    }
    out[n] = 0;
    return n;
}
