// Until the number code is small enough for mathfn.c to be linked as well, the functions
// it gives answer Illegal function call; the power is taken for whole numbers only and RND
// runs its own sequence.
#include "errors.h"
#include "mathfn.h"
void num_sqr(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_sin(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_cos(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_tan(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_atn(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_log(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_exp(num_t* a) {
    (void)a;
    num_error(ERR_ILLEGAL_FUNCTION);
}
void num_pow(num_t* a, const num_t* b) {
    num_t r, x, f;
    int16_t n;
    uint8_t inv;
    f = *b;
    num_fix(&f);
    if (num_cmp(&f, b) || b->e > 128 + 10) num_error(ERR_ILLEGAL_FUNCTION);
    n = (int16_t)num_to_long(b, -1024, 1024);
    inv = n < 0;
    if (inv) n = -n;
    x = *a;
    num_from_int(&r, 1);
    while (n) {
        if (n & 1) num_mul(&r, &x);
        n >>= 1;
        if (n) num_mul(&x, &x);
    }
    if (inv) {
        num_from_int(&f, 1);
        num_div(&f, &r);
        r = f;
    }
    *a = r;
}
static uint32_t st;
void rnd_seed(uint32_t s) {
    st = s | 1;
}
void num_rnd(num_t* a) {
    if (a->s) rnd_seed(a->m ^ ((uint32_t)a->e << 24));
    if (!st) st = 0x2545F491UL;
    st ^= st << 13;
    st ^= st >> 17;
    st ^= st << 5;
    num_from_int(a, (int32_t)(st >> 1));
    if (a->e) a->e -= 31;
}
