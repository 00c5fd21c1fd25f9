// The numeric functions, from series on a reduced argument. Constants are given as mantissa,
// exponent and sign (see num.h); the Cody-Waite pairs (_HI, _LO) split pi/2 and ln 2 so that a
// multiple of the high part is exact.
#include "mathfn.h"
#include "errors.h"

enum {
    K_PI2_HI,
    K_PI2_LO,
    K_2_PI,
    K_PI2,
    K_PI6,
    K_LN2_HI,
    K_LN2_LO,
    K_1_LN2,
    K_LN2,
    K_SQRT3,
    K_TAN15,
    K_SQRT_HALF,
    K_HALF,
    K_ONE,
    K_EXP_MAX
};
static const num_t K[] = {
    {0xC90FDA00UL, 129, 0x00}, // pi/2, high part
    {0xA22168C2UL, 105, 0x00}, // pi/2, low part
    {0xA2F9836EUL, 128, 0x00}, // 2/pi
    {0xC90FDAA2UL, 129, 0x00}, // pi/2
    {0x860A91C1UL, 128, 0x00}, // pi/6
    {0xB1721700UL, 128, 0x00}, // ln 2, high part
    {0xF7D1CF7AUL, 104, 0x00}, // ln 2, low part
    {0xB8AA3B29UL, 129, 0x00}, // 1/ln 2
    {0xB17217F8UL, 128, 0x00}, // ln 2
    {0xDDB3D743UL, 129, 0x00}, // sqrt 3
    {0x8930A2F5UL, 127, 0x00}, // tan 15 degrees
    {0xB504F334UL, 128, 0x00}, // sqrt 1/2
    {0x80000000UL, 128, 0x00}, // 1/2
    {0x80000000UL, 129, 0x00}, // 1
    {0xB1666666UL, 135, 0x00}, // 88.7, about the largest exponent
};

// 1/n! for n = 12 down to 0.
static const num_t exp_c[] = {
    {0x8F76C780UL, 100, 0x00}, {0xD7322B40UL, 103, 0x00}, {0x93F27DBCUL, 107, 0x00},
    {0xB8EF1D2BUL, 110, 0x00}, {0xD00D00D0UL, 113, 0x00}, {0xD00D00D0UL, 116, 0x00},
    {0xB60B60B6UL, 119, 0x00}, {0x88888889UL, 122, 0x00}, {0xAAAAAAABUL, 124, 0x00},
    {0xAAAAAAABUL, 126, 0x00}, {0x80000000UL, 128, 0x00}, {0x80000000UL, 129, 0x00},
    {0x80000000UL, 129, 0x00}};
// (-1)^k / (2k+1)! for k = 6 down to 0.
static const num_t sin_c[] = {{0xB092309DUL, 96, 0x00},  {0xD7322B40UL, 103, 0x80},
                              {0xB8EF1D2BUL, 110, 0x00}, {0xD00D00D0UL, 116, 0x80},
                              {0x88888889UL, 122, 0x00}, {0xAAAAAAABUL, 126, 0x80},
                              {0x80000000UL, 129, 0x00}};
// (-1)^k / (2k)! for k = 7 down to 0.
static const num_t cos_c[] = {{0xC9CBA546UL, 92, 0x80},  {0x8F76C780UL, 100, 0x00},
                              {0x93F27DBCUL, 107, 0x80}, {0xD00D00D0UL, 113, 0x00},
                              {0xB60B60B6UL, 119, 0x80}, {0xAAAAAAABUL, 124, 0x00},
                              {0x80000000UL, 128, 0x80}, {0x80000000UL, 129, 0x00}};
// 2 / (2k+1) for k = 8 down to 0.
static const num_t log_c[] = {
    {0xF0F0F0F1UL, 125, 0x00}, {0x88888889UL, 126, 0x00}, {0x9D89D89EUL, 126, 0x00},
    {0xBA2E8BA3UL, 126, 0x00}, {0xE38E38E4UL, 126, 0x00}, {0x92492492UL, 127, 0x00},
    {0xCCCCCCCDUL, 127, 0x00}, {0xAAAAAAABUL, 128, 0x00}, {0x80000000UL, 130, 0x00}};
// (-1)^k / (2k+1) for k = 10 down to 0.
static const num_t atn_c[] = {
    {0xC30C30C3UL, 124, 0x00}, {0xD79435E5UL, 124, 0x80}, {0xF0F0F0F1UL, 124, 0x00},
    {0x88888889UL, 125, 0x80}, {0x9D89D89EUL, 125, 0x00}, {0xBA2E8BA3UL, 125, 0x80},
    {0xE38E38E4UL, 125, 0x00}, {0x92492492UL, 126, 0x80}, {0xCCCCCCCDUL, 126, 0x00},
    {0xAAAAAAABUL, 127, 0x80}, {0x80000000UL, 129, 0x00}};

// The polynomial with the n coefficients c (highest power first) at x.
static void horner(num_t* r, const num_t* x, const num_t* c, uint8_t n) {
    *r = *c++;
    while (--n) {
        num_mul(r, x);
        num_add(r, c++);
    }
}

void num_sqr(num_t* a) {
    num_t x, y, t;
    x = *a;
    uint8_t i;
    if (!a->e) return;
    if (a->s) num_error(ERR_ILLEGAL_FUNCTION);
    y = x; // a first guess with half the exponent
    y.e = (uint8_t)(((int16_t)x.e - 128) / 2 + 128);
    for (i = 0; i < 6; i++) {
        t = x;
        num_div(&t, &y);
        num_add(&y, &t);
        y.e--;
    }
    *a = y;
}

void num_log(num_t* a) {
    num_t m, t, d, t2, r;
    m = *a;
    int16_t k;
    if (!a->e || a->s) num_error(ERR_ILLEGAL_FUNCTION);
    k = (int16_t)a->e - 128;
    m.e = 128; // m in [1/2, 1)
    if (num_cmp(&m, &K[K_SQRT_HALF]) < 0) {
        m.e++;
        k--;
    }
    // ln m = 2 atanh t, t = (m - 1) / (m + 1)
    t = m;
    num_sub(&t, &K[K_ONE]);
    d = m;
    num_add(&d, &K[K_ONE]);
    num_div(&t, &d);
    t2 = t;
    num_mul(&t2, &t);
    horner(&r, &t2, log_c, 9);
    num_mul(&r, &t);
    num_from_int(&d, k); // + k ln 2, in two parts
    t = d;
    num_mul(&t, &K[K_LN2_LO]);
    num_add(&r, &t);
    num_mul(&d, &K[K_LN2_HI]);
    num_add(&r, &d);
    *a = r;
}

void num_exp(num_t* a) {
    num_t x, k, t, r;
    x = *a;
    int16_t n;
    if (!a->e) {
        *a = K[K_ONE];
        return;
    }
    t = x;
    t.s = 0;
    if (num_cmp(&t, &K[K_EXP_MAX]) > 0) {
        if (!x.s) num_error(ERR_OVERFLOW);
        a->e = 0;
        a->m = 0;
        a->s = 0;
        return;
    }
    k = x; // n = the nearest integer to x / ln 2
    num_mul(&k, &K[K_1_LN2]);
    n = num_to_int(&k);
    num_from_int(&k, n);
    t = k;
    num_mul(&t, &K[K_LN2_HI]);
    num_sub(&x, &t);
    t = k;
    num_mul(&t, &K[K_LN2_LO]);
    num_sub(&x, &t);
    horner(&r, &x, exp_c, 13);
    n += r.e;
    if (n > 255) num_error(ERR_OVERFLOW);
    if (n < 1) {
        r.e = 0;
        r.m = 0;
        n = 0;
    }
    r.e = (uint8_t)n;
    *a = r;
}

// sin (quadrant 0) or cos (quadrant 1) of a, by the quarter turn it falls in.
static void sin_quadrant(num_t* a, uint8_t quadrant) {
    num_t x, k, t, x2, r;
    x = *a;
    int16_t n;
    k = x;
    num_mul(&k, &K[K_2_PI]);
    t = k;
    t.s = 0;
    if (t.e > 128 + 30) num_error(ERR_OVERFLOW); // too large to tell the quarter
    {
        num_t h;
        h = K[K_HALF];
        int32_t nn;
        h.s = k.s;
        num_add(&k, &h);
        nn = num_to_long(&k, -2147483647L, 2147483647L);
        n = (int16_t)nn;
        num_from_int(&k, nn);
    }
    t = k;
    num_mul(&t, &K[K_PI2_HI]);
    num_sub(&x, &t);
    t = k;
    num_mul(&t, &K[K_PI2_LO]);
    num_sub(&x, &t);
    n = (n + quadrant) & 3;
    x2 = x;
    num_mul(&x2, &x);
    if (n & 1)
        horner(&r, &x2, cos_c, 8);
    else {
        horner(&r, &x2, sin_c, 7);
        num_mul(&r, &x);
    }
    if ((n & 2) && r.e) r.s ^= 0x80;
    *a = r;
}

void num_sin(num_t* a) {
    sin_quadrant(a, 0);
}

void num_cos(num_t* a) {
    sin_quadrant(a, 1);
}

void num_tan(num_t* a) {
    num_t c;
    c = *a;
    num_cos(&c);
    num_sin(a);
    num_div(a, &c);
}

void num_atn(num_t* a) {
    num_t x, t, x2, r, add;
    x = *a;
    uint8_t neg = x.s, invert = 0, shifted = 0;
    x.s = 0;
    if (!x.e) return;
    if (num_cmp(&x, &K[K_ONE]) > 0) { // atn x = pi/2 - atn 1/x
        t = K[K_ONE];
        num_div(&t, &x);
        x = t;
        invert = 1;
    }
    if (num_cmp(&x, &K[K_TAN15]) > 0) { // atn x = pi/6 + atn((x sqrt 3 - 1) / (x + sqrt 3))
        t = x;
        num_mul(&t, &K[K_SQRT3]);
        num_sub(&t, &K[K_ONE]);
        num_add(&x, &K[K_SQRT3]);
        num_div(&t, &x);
        x = t;
        shifted = 1;
    }
    x2 = x;
    num_mul(&x2, &x);
    horner(&r, &x2, atn_c, 11);
    num_mul(&r, &x);
    if (shifted) num_add(&r, &K[K_PI6]);
    if (invert) {
        add = K[K_PI2];
        num_sub(&add, &r);
        r = add;
    }
    if (neg && r.e) r.s = 0x80;
    *a = r;
}

void num_pow(num_t* a, const num_t* b) {
    num_t f, r;
    f = *b;
    num_fix(&f);
    if (!num_cmp(&f, b) && (b->e <= 128 + 10)) { // a whole power: by multiplications
        int16_t n = (int16_t)num_to_long(b, -1024, 1024);
        uint8_t inv = n < 0;
        num_t x;
        x = *a;
        if (inv) n = -n;
        r = K[K_ONE];
        while (n) {
            if (n & 1) num_mul(&r, &x);
            n >>= 1;
            if (n) num_mul(&x, &x);
        }
        if (inv) {
            f = K[K_ONE];
            num_div(&f, &r);
            r = f;
        }
        *a = r;
        return;
    }
    if (!a->e) {
        if (b->s) num_error(ERR_DIV_ZERO);
        return;
    }
    if (a->s) num_error(ERR_ILLEGAL_FUNCTION);
    num_log(a);
    num_mul(a, b);
    num_exp(a);
}

static uint32_t rnd_state = 0x2545F491UL;
static num_t rnd_last;

void rnd_seed(uint32_t s) {
    rnd_state = s ? s : 0x2545F491UL;
}

// RND(x): x < 0 starts the sequence again from x; 0 repeats the last number; else the next,
// from 0 (included) to 1 (excluded).
void num_rnd(num_t* a) {
    uint32_t x;
    if (a->s) rnd_seed(a->m ^ ((uint32_t)a->e << 24));
    if (!a->e && rnd_last.e) {
        *a = rnd_last;
        return;
    }
    x = rnd_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rnd_state = x;
    num_from_int(a, (int32_t)(x >> 1));
    if (a->e) a->e -= 31;
    rnd_last = *a;
}
