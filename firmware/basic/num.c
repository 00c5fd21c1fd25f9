#include "num.h"
#include "errors.h"

#define TOP 0x80000000UL

void num_from_int(num_t* a, int32_t v) {
    uint32_t m;
    uint8_t e = 128 + 32;
    a->s = 0;
    if (v == 0) {
        a->e = 0;
        a->m = 0;
        return;
    }
    if (v < 0) {
        a->s = 0x80;
        m = -(uint32_t)v;
    } else
        m = v;
    while (!(m & 0xFFFF0000UL)) {
        m <<= 16;
        e -= 16;
    }
    while (!(m & TOP)) {
        m <<= 1;
        e--;
    }
    a->m = m;
    a->e = e;
}

int32_t num_to_long(const num_t* a, int32_t lo, int32_t hi) {
    int32_t v;
    uint32_t m;
    if (a->e <= 128) return 0;
    if (a->e > 128 + 32) num_error(ERR_OVERFLOW);
    m = a->m >> (128 + 32 - a->e);
    if (a->e == 128 + 32 || m > 0x7FFFFFFFUL) {
        if (!(a->s && m == TOP)) num_error(ERR_OVERFLOW);
        v = (int32_t)m;
    } else
        v = a->s ? -(int32_t)m : (int32_t)m;
    if (v < lo || v > hi) num_error(ERR_OVERFLOW);
    return v;
}

int16_t num_to_int(const num_t* a) {
    num_t t;
    t = *a;
    num_t half;
    half.m = TOP;
    half.e = 128;
    half.s = a->s;
    num_add(&t, &half); // away from zero at .5, then toward zero
    return (int16_t)num_to_long(&t, -32768L, 32767L);
}

// Rounds the mantissa m with the bits below it in lo (top bit: the half), into a; e may grow.
static void round_store(num_t* a, uint32_t m, uint32_t lo, int16_t e) {
    if (lo > TOP || (lo == TOP && (m & 1))) {
        if (!++m) {
            m = TOP;
            e++;
        }
    }
    if (e > 255) num_error(ERR_OVERFLOW);
    if (e < 1) { // too small: zero
        a->e = 0;
        a->m = 0;
        a->s = 0;
        return;
    }
    a->m = m;
    a->e = (uint8_t)e;
}

void num_add(num_t* a, const num_t* b) {
    uint32_t ma, mb, lo;
    uint8_t d, sign;
    int16_t e;
    if (!b->e) return;
    if (!a->e) {
        *a = *b;
        return;
    }
    if (a->e > b->e || (a->e == b->e && a->m >= b->m)) {
        ma = a->m;
        mb = b->m;
        d = a->e - b->e;
        e = a->e;
        sign = a->s;
    } else {
        ma = b->m;
        mb = a->m;
        d = b->e - a->e;
        e = b->e;
        sign = b->s;
    }
    // mb shifted right by d, the bits shifted out in lo (its lowest bit sticky)
    if (d == 0)
        lo = 0;
    else if (d < 32) {
        lo = mb << (32 - d);
        mb >>= d;
    } else if (d < 64) {
        d -= 32;
        lo = d ? mb >> d : mb;
        if (d && (mb << (32 - d))) lo |= 1;
        mb = 0;
    } else {
        lo = 1;
        mb = 0;
    }
    if (a->s == b->s) {
        ma += mb;
        if (ma < mb) { // carry out: one place right
            lo = (lo >> 1) | (lo & 1) | (ma << 31);
            ma = (ma >> 1) | TOP;
            e++;
        }
    } else {
        // (ma, 0) - (mb, lo)
        ma -= mb;
        if (lo) {
            ma--;
            lo = -lo;
        }
        if (!ma && !lo) {
            a->e = 0;
            a->m = 0;
            a->s = 0;
            return;
        }
        while (!(ma & 0xFF000000UL)) {
            ma = (ma << 8) | (lo >> 24);
            lo <<= 8;
            e -= 8;
        }
        while (!(ma & TOP)) {
            ma = (ma << 1) | (lo >> 31);
            lo <<= 1;
            e--;
        }
    }
    a->s = sign;
    round_store(a, ma, lo, e);
}

void num_sub(num_t* a, const num_t* b) {
    num_t t;
    t = *b;
    if (t.e) t.s ^= 0x80;
    num_add(a, &t);
}

// hi:lo = x * y.
static void mul_wide(uint32_t x, uint32_t y, uint32_t* hi_out, uint32_t* lo_out) {
    uint16_t a1 = x >> 16, a0 = (uint16_t)x, b1 = y >> 16, b0 = (uint16_t)y;
    uint32_t hi = (uint32_t)a1 * b1, lo = (uint32_t)a0 * b0, mid = (uint32_t)a1 * b0,
             t = (uint32_t)a0 * b1;
    mid += t;
    if (mid < t) hi += 0x10000UL;
    hi += mid >> 16;
    t = mid << 16;
    lo += t;
    if (lo < t) hi++;
    *hi_out = hi;
    *lo_out = lo;
}

void num_mul(num_t* a, const num_t* b) {
    uint32_t hi, lo;
    int16_t e;
    if (!a->e || !b->e) {
        a->e = 0;
        a->m = 0;
        a->s = 0;
        return;
    }
    mul_wide(a->m, b->m, &hi, &lo);
    e = (int16_t)a->e + b->e - 128;
    if (!(hi & TOP)) {
        hi = (hi << 1) | (lo >> 31);
        lo <<= 1;
        e--;
    }
    a->s ^= b->s;
    round_store(a, hi, lo, e);
}

void num_div(num_t* a, const num_t* b) {
    uint32_t r, mb, q;
    uint8_t i, c, g;
    int16_t e;
    if (!b->e) num_error(ERR_DIV_ZERO);
    if (!a->e) return;
    mb = b->m;
    r = a->m;
    e = (int16_t)a->e - b->e + 129;
    c = 0;
    if (r < mb) { // the first quotient bit would be 0: start one place on
        c = r >> 31;
        r <<= 1;
        e--;
    }
    q = 0;
    for (i = 0; i < 33; i++) {
        g = 0;
        if (c || r >= mb) {
            r -= mb;
            g = 1;
        }
        if (i < 32) q = (q << 1) | g;
        c = r >> 31;
        r <<= 1;
    }
    // g is the bit after the last one kept; the remainder tells whether more follow
    a->s ^= b->s;
    round_store(a, q, g ? (r || c ? TOP | 1 : TOP) : (r || c ? 1 : 0), e);
}

int8_t num_cmp(const num_t* a, const num_t* b) {
    int8_t r;
    if (a->s != b->s) {
        if (!a->e && !b->e) return 0;
        return a->s ? -1 : 1;
    }
    if (a->e != b->e)
        r = a->e > b->e ? 1 : -1;
    else if (a->m != b->m)
        r = a->m > b->m ? 1 : -1;
    else
        return 0;
    return a->s ? -r : r;
}

void num_fix(num_t* a) {
    uint8_t bits;
    if (a->e >= 128 + 32) return;
    if (a->e <= 128) {
        a->e = 0;
        a->m = 0;
        a->s = 0;
        return;
    }
    bits = 128 + 32 - a->e; // fraction bits
    a->m &= ~((1UL << bits) - 1);
}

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
                d = d * 10 + (*s - '0');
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

// Rounds hi:lo / 2^(32 + s) to an integer, to nearest, ties to even (s 0 to 31).
static uint32_t round_shift(uint32_t hi, uint32_t lo, uint8_t s) {
    uint32_t q = hi >> s, rest = s ? hi & ((1UL << s) - 1) : 0, half = s ? 1UL << (s - 1) : 0;
    uint8_t up;
    if (!s)
        up = lo > TOP || (lo == TOP && (q & 1));
    else
        up = rest > half || (rest == half && (lo || (q & 1)));
    return q + up;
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
            uint32_t hi, lo, whole;
            int16_t shift = 320 - (int16_t)t.e - pow10_e[n] - 32;
            mul_wide(t.m, pow10_m[n], &hi, &lo);
            whole = shift >= 32 ? 0 : hi >> shift;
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
            m = round_shift(hi, lo, (uint8_t)shift);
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
    for (i = 8; i >= 0; i--) {
        dig[i] = '0' + (char)(d % 10);
        d /= 10;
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
