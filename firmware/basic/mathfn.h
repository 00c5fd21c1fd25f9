// The numeric functions: SQR, SIN, COS, TAN, ATN, LOG, EXP, the power and RND.
#pragma once
#include "num.h"

void num_sqr(num_t* a);
void num_sin(num_t* a);
void num_cos(num_t* a);
void num_tan(num_t* a);
void num_atn(num_t* a);
void num_log(num_t* a);
void num_exp(num_t* a);
void num_pow(num_t* a, const num_t* b);
void num_rnd(num_t* a);
void rnd_seed(uint32_t s);
