// Expressions: numbers and strings, with the operators from ^ (binding tightest) through
// negation, * /, \, MOD, + -, the comparisons, NOT, AND, OR to XOR.
#include "basic.h"
#include "clock.h"
#include "hw.h"
#include "keys.h"
#include "mathfn.h"
#include <string.h>

// Leaves txt on the byte it returns, so a caller can test that byte and then step over it with
// txt++. At the end of the line the byte is the closing 0, which is not a space, so the loop
// cannot run past it.
uint8_t skip_spaces(void) {
    while (*txt == ' ')
        txt++;
    return *txt;
}

// Takes c only if it is the next byte that is not a space. On a mismatch txt may still have moved
// over spaces, but never over a token.
uint8_t accept(uint8_t c) {
    if (skip_spaces() != c) return 0;
    txt++;
    return 1;
}

void expect(uint8_t c) {
    if (!accept(c)) error(ERR_SYNTAX);
}

// Only looks: the terminator stays at txt for the caller. ELSE and the apostrophe count as ends
// because they can follow a statement without a colon.
uint8_t at_statement_end(void) {
    uint8_t c = skip_spaces();
    return c == 0 || c == ':' || c == T_ELSE || c == T_APOSTROPHE;
}

static void need_num(VALUE* v) {
    if (v->type != V_NUM) error(ERR_TYPE_MISMATCH);
}

static void need_str(VALUE* v) {
    if (v->type != V_STR) error(ERR_TYPE_MISMATCH);
}

static void set_int(VALUE* v, int32_t i) {
    v->type = V_NUM;
    num_from_int(&v->n, i);
}

static int16_t to_int(VALUE* v) {
    need_num(v);
    return (int16_t)num_to_long(&v->n, -32768L, 32767L);
}

// Evaluates into a local VALUE, so *n is written only once the type has been checked.
void eval_num(num_t* n) {
    VALUE v;
    eval(&v);
    need_num(&v);
    *n = v.n;
}

int16_t eval_int(void) {
    num_t n;
    eval_num(&n);
    return num_to_int(&n);
}

uint8_t eval_byte(void) {
    int16_t i = eval_int();
    if (i < 0 || i > 255) error(ERR_ILLEGAL_FUNCTION);
    return (uint8_t)i;
}

void eval_str(VALUE* v) {
    eval(v);
    need_str(v);
}

static void eval_paren(VALUE* v) {
    expect('(');
    eval(v);
    expect(')');
}

static void num_arg(num_t* n) {
    VALUE v;
    eval_paren(&v);
    need_num(&v);
    *n = v.n;
}

// A new temporary string of n characters, to be filled.
static uint8_t* new_str(VALUE* v, uint8_t n) {
    v->type = V_STR;
    v->s = str_temp();
    return n ? str_alloc(n, v->s) : 0;
}

static void make_text(VALUE* v, const char* t) {
    uint8_t n = (uint8_t)strlen(t);
    uint8_t* p = new_str(v, n);
    memcpy(p, t, n);
}

// Builds the digits from the right, shift bits at a time: 255 with shift 4 gives F, then F. The do
// loop makes 0 come out as "0". The longest result is six octal digits (65535 is 177777), which
// fits in t with its 0.
static void radix_text(VALUE* v, uint16_t x, uint8_t shift) {
    char t[8];
    uint8_t i = 7, mask = (1 << shift) - 1;
    t[7] = 0;
    do {
        uint8_t d = x & mask;
        t[--i] = d < 10 ? '0' + d : 'A' + d - 10;
        x >>= shift;
    } while (x);
    make_text(v, t + i);
}

// The token is already consumed; the brackets around the arguments are checked here, once for all
// cases. Arguments are evaluated into a and b, and v receives the result only after they have been
// read.
static void string_function(VALUE* v, uint8_t f) {
    VALUE a, b;
    uint8_t n, i, *p;
    int16_t m, k;
    expect('(');
    switch (f) {
    case T_LEFTS:
    case T_RIGHTS:
        eval_str(&a);
        expect(',');
        n = eval_byte();
        if (n > a.s->len) n = a.s->len;
        // n is already cut to the length, so this cannot go below 0: RIGHT$ of 2 from "HELLO"
        // starts at index 3.
        i = f == T_LEFTS ? 0 : a.s->len - n;
        goto cut;
    case T_MIDS:
        eval_str(&a);
        expect(',');
        k = eval_int();
        if (k < 1 || k > 255) error(ERR_ILLEGAL_FUNCTION);
        m = 255;
        if (accept(',')) m = eval_byte();
        i = k - 1;
        // A start beyond the end gives an empty string, not an error. For MID$("HELLO",4,9), i is
        // 3, n becomes 2 and the 9 asked for does not lengthen it: the result is "LO".
        if (i > a.s->len) i = a.s->len;
        n = a.s->len - i;
        if (m < n) n = (uint8_t)m;
    cut:
        p = new_str(v, n); // the source may move while room is made
        // a.s->p is read only now, after the allocation, because the collector updates the
        // descriptor and an address fetched earlier could be stale. The source is released only
        // after the copy.
        if (n) memcpy(p, a.s->p + i, n);
        str_release(a.s);
        break;
    case T_CHRS:
        n = eval_byte();
        *new_str(v, 1) = n;
        break;
    case T_STRS:
        eval(&a);
        need_num(&a);
        {
            char t[16];
            num_format(&a.n, t);
            make_text(v, t);
        }
        break;
    case T_HEXS:
    case T_OCTS:
        // The cast turns a negative number into its 16-bit pattern, so HEX$(-1) is "FFFF".
        k = eval_int();
        radix_text(v, (uint16_t)k, f == T_HEXS ? 4 : 3);
        break;
    case T_STRINGS:
        n = eval_byte();
        expect(',');
        eval(&a);
        if (a.type == V_STR) {
            if (!a.s->len) error(ERR_ILLEGAL_FUNCTION);
            // The character is taken out before new_str, so the argument string can be released
            // before room is made for the result.
            i = a.s->p[0];
            str_release(a.s);
        } else
            i = (uint8_t)num_to_int(&a.n);
        p = new_str(v, n);
        memset(p, i, n);
        break;
    case T_SPACES:
        n = eval_byte();
        p = new_str(v, n);
        memset(p, ' ', n);
        break;
    case T_INPUTS:
        n = eval_byte();
        // The room is made before the first key is awaited. Nothing in the loop allocates a
        // string, so p stays valid while the keys are filled in.
        p = new_str(v, n);
        for (i = 0; i < n; i++) {
            uint8_t key = get_key();
            if (key == KEY_BREAK) stop_program(1);
            p[i] = key;
        }
        break;
    case T_INSTR:
        k = 1;
        // The type of the first argument decides the form: a number is the start position and the
        // string to search follows; a string is searched from position 1.
        eval(&a);
        if (a.type == V_NUM) {
            k = num_to_int(&a.n);
            if (k < 1 || k > 255) error(ERR_ILLEGAL_FUNCTION);
            expect(',');
            eval_str(&a);
        } else
            need_str(&a);
        expect(',');
        eval_str(&b);
        m = 0;
        // Positions count from 1, indexes from 0. INSTR(3,"ABCABC","BC") starts at i = 2, matches
        // at i = 4 and gives 5. The loop stops where the rest of a is shorter than b; with no
        // match m stays 0.
        if (k <= a.s->len + 1 && b.s->len <= a.s->len) {
            for (i = k - 1; i + b.s->len <= a.s->len; i++)
                if (!memcmp(a.s->p + i, b.s->p, b.s->len)) {
                    m = i + 1;
                    break;
                }
        }
        if (!b.s->len && k <= a.s->len) m = k;
        str_release(a.s);
        str_release(b.s);
        set_int(v, m);
        break;
    }
    expect(')');
}

void primary(VALUE* v);

static void function(VALUE* v, uint8_t f) {
    VALUE a;
    switch (f) {
    case T_LEFTS:
    case T_RIGHTS:
    case T_MIDS:
    case T_CHRS:
    case T_STRS:
    case T_HEXS:
    case T_OCTS:
    case T_STRINGS:
    case T_SPACES:
    case T_INPUTS:
    case T_INSTR: string_function(v, f); return;
    case T_INKEYS: {
        uint8_t k = poll_key();
        // No key gives an empty string, for which new_str returns no room; hence the test before
        // the write.
        uint8_t* p = new_str(v, k ? 1 : 0);
        if (k) *p = k;
    }
        return;
    case T_TIMES:
    case T_DATES: clock_text(f == T_DATES, v); return;
    case T_FONTS: font_function(v); return;
    case T_CSRLIN: set_int(v, cur_y); return;
    case T_ERR:
    case T_ERL: set_int(v, f == T_ERR ? err_code : err_line); return;
    case T_LEN:
    case T_ASC:
    case T_VAL:
        eval_paren(&a);
        need_str(&a);
        if (f == T_LEN)
            set_int(v, a.s->len);
        else if (f == T_ASC) {
            if (!a.s->len) error(ERR_ILLEGAL_FUNCTION);
            set_int(v, a.s->p[0]);
        } else {
            char t[41];
            // At most 40 characters are looked at, which with the closing 0 fills t. The copy is
            // needed because strings carry no 0 for num_parse. The sign is taken off here and put
            // back after parsing.
            uint8_t n = a.s->len > 40 ? 40 : a.s->len, neg = 0;
            const char* s = t;
            memcpy(t, a.s->p, n);
            t[n] = 0;
            while (*s == ' ')
                s++;
            if (*s == '-' || *s == '+') neg = *s++ == '-';
            v->type = V_NUM;
            num_parse(&v->n, s);
            // An exponent of 0 means the number is zero; its sign is left alone so that no
            // negative zero arises.
            if (neg && v->n.e) v->n.s ^= 0x80;
        }
        str_release(a.s);
        return;
    case T_FRE:
        eval_paren(&a);
        // Only the argument's type matters: a string forces a collection before the free room is
        // measured, a number just measures it.
        if (a.type == V_STR) {
            str_release(a.s);
            str_collect();
        }
        set_int(v, str_free());
        return;
    case T_POS:
        eval_paren(&a);
        set_int(v, cur_x);
        return;
    case T_PEEK:
        num_arg(&a.n);
        // Addresses may be given as signed or unsigned: -1 and 65535 both read the byte at 0xFFFF.
        set_int(v, *(volatile uint8_t*)(uint16_t)num_to_long(&a.n, -32768L, 65535L));
        return;
    case T_INP:
        num_arg(&a.n);
        set_int(v, port_in((uint8_t)num_to_long(&a.n, 0, 255)));
        return;
    case T_POINT: {
        uint8_t x, y;
        expect('(');
        x = eval_byte();
        expect(',');
        y = eval_byte();
        expect(')');
        set_int(v, read_dot(x, y) ? -1 : 0);
    }
        return;
    }
    // numeric functions of one number
    v->type = V_NUM;
    // The argument goes straight into v, and the cases below work on it in place.
    num_arg(&v->n);
    switch (f) {
    case T_ABS: v->n.s = 0; break;
    case T_INT: num_int(&v->n); break;
    case T_FIX: num_fix(&v->n); break;
    case T_SGN: set_int(v, !v->n.e ? 0 : v->n.s ? -1 : 1); break;
    case T_SQR: num_sqr(&v->n); break;
    case T_SIN: num_sin(&v->n); break;
    case T_COS: num_cos(&v->n); break;
    case T_TAN: num_tan(&v->n); break;
    case T_ATN: num_atn(&v->n); break;
    case T_LOG: num_log(&v->n); break;
    case T_EXP: num_exp(&v->n); break;
    case T_RND: num_rnd(&v->n); break;
    default: error(ERR_SYNTAX);
    }
}

// Reads one operand without any operator after it, chosen by its first byte, and leaves txt just
// behind it. Brackets and function arguments recurse through eval, so nesting uses C stack.
void primary(VALUE* v) {
    uint8_t c = skip_spaces();
    if (c == TOK_LINE) {
        set_int(v, read_line_number());
        return;
    }
    if (c == TOK_NUM || c == TOK_NUMTEXT) {
        // Both forms of constant end with the num_t, so the value is the last bytes before the
        // next token, whether or not the typed text is stored in front of it.
        const uint8_t* p = skip_token(txt);
        v->type = V_NUM;
        memcpy(&v->n, p - sizeof(num_t), sizeof(num_t));
        txt = p;
        return;
    }
    if (c == '"') {
        const uint8_t* s = ++txt;
        while (*txt && *txt != '"')
            txt++;
        v->type = V_STR;
        v->s = str_temp();
        // The characters are not copied: the descriptor points into the text being run. A missing
        // closing quote is accepted, as the 0 of the line also ends the string.
        v->s->p = (uint8_t*)s;
        v->s->len = (uint8_t)(txt - s);
        if (*txt) txt++;
        return;
    }
    if (c == '(') {
        eval_paren(v);
        return;
    }
    if (c == '&') { // &H hexadecimal, &O octal
        uint16_t x = 0;
        uint8_t shift = 3, d;
        txt++;
        if (*txt == 'H') shift = 4;
        if (*txt == 'H' || *txt == 'O') txt++;
        for (;;) {
            d = *txt;
            if (d >= '0' && d <= '9')
                d -= '0';
            else if (shift == 4 && d >= 'A' && d <= 'F')
                d -= 'A' - 10;
            else
                break;
            // A digit too large for the base ends the constant and stays unread: in octal 8 >> 3
            // is 1, so &O18 is 1 with the 8 left at txt. Without H or O the digits are octal.
            if (d >> shift) break;
            x = (x << shift) | d;
            txt++;
        }
        // The 16 bits are taken as signed, so &HFFFF is -1.
        set_int(v, (int16_t)x);
        return;
    }
    if (c >= T_FIRST_FUNCTION && c < T_LAST) {
        txt++;
        function(v, c);
        return;
    }
    if (c == T_FN) {
        txt++;
        call_fn(v);
        return;
    }
    if (is_name_start(c)) {
        uint8_t type;
        uint8_t* ref;
        reading = 1; // a missing variable reads as 0 or "" without being made
        ref = variable_ref(&type);
        reading = 0;
        load_value(v, ref, type);
        return;
    }
    // Bytes that end an expression mean that the operand was left out, as in 1+ at the end of a
    // line; anything else cannot start one.
    if (c == 0 || c == ':' || c == ')' || c == ',') error(ERR_MISSING_OPERAND);
    error(ERR_SYNTAX);
}

// The binary operators by how tightly they bind (0: not one); negation binds between * and ^,
// NOT between the comparisons and AND. Read by the expression loop (operand.s): by character
// from '*' to '^', and by token from NOT (the table's first byte) to MOD.
#define P_NOT 4
#define P_NEGATION 10
const uint8_t precedence_of_char['^' - '*' + 1] = {
    ['*' - '*'] = 9, ['+' - '*'] = 6, ['-' - '*'] = 6, ['/' - '*'] = 9, ['<' - '*'] = 5,
    ['=' - '*'] = 5, ['>' - '*'] = 5, ['\\' - '*'] = 8, ['^' - '*'] = 11};
// After the base byte, a token's entry is at token - T_NOT + 1: AND is at index 2 and has 3. NOT
// has 0 because it is no binary operator; unary handles it.
const uint8_t precedence_of_token[] = {T_NOT, 0, 3, 2, 1, 7}; // NOT AND OR XOR MOD

// The operand's loop (operand.s).
void operand(VALUE* v, uint8_t min);

// True is -1, all bits set as an integer, so AND, OR and NOT work on the results of comparisons.
static const num_t truth[2] = {{0, 0, 0}, {0x80000000UL, 129, 0x80}}; // 0 and -1

// Compares the bytes both strings have; if these agree the shorter string is less, so "AB" <
// "ABC".
static int8_t compare_str(STR* a, STR* b) {
    uint8_t n = a->len < b->len ? a->len : b->len;
    int r = n ? memcmp(a->p, b->p, n) : 0;
    if (r) return r < 0 ? -1 : 1;
    return a->len == b->len ? 0 : a->len < b->len ? -1 : 1;
}

// v := v op b, op in the low byte of op_rel; for a comparison, its high byte says which outcomes
// are true: 1 less, 2 equal, 4 greater.
void apply(VALUE* v, VALUE* b, uint16_t op_rel) {
    uint8_t op = (uint8_t)op_rel, rel = op_rel >> 8;
    int16_t x, y;
    if (rel) {
        int8_t r;
        if (v->type != b->type) error(ERR_TYPE_MISMATCH);
        r = compare_str(v->s, b->s); // two numbers are compared in operand.s
        str_release(v->s);
        str_release(b->s);
        v->type = V_NUM;
        // The outcome is turned into its bit and tested against rel. For <=, rel is 1 + 2 = 3; "A"
        // <= "B" gives r = -1, bit 1, and 3 & 1 is true.
        v->n = truth[(rel & (r < 0 ? 1 : r ? 4 : 2)) != 0];
        return;
    }
    if (op == '+' && v->type == V_STR) {
        // l keeps the left descriptor, since new_str overwrites v->s. n has 16 bits so that a sum
        // above 255 is seen and not wrapped.
        STR *l = v->s, *r;
        uint16_t n;
        uint8_t* p;
        need_str(b);
        r = b->s;
        n = l->len + r->len;
        if (n > 255) error(ERR_STRING_TOO_LONG);
        p = new_str(v, (uint8_t)n); // l and r are read after, wherever they went
        if (n) {
            memcpy(p, l->p, l->len);
            memcpy(p + l->len, r->p, r->len);
        }
        str_release(l);
        str_release(r);
        return;
    }
    need_num(v);
    need_num(b);
    if (op == '^') { // + - * / of numbers are done in operand.s
        num_pow(&v->n, &b->n);
        return;
    }
    if (op == '\\' || op == T_MOD) { // on integers rounded from the numbers
        x = num_to_int(&v->n);
        y = num_to_int(&b->n);
        if (!y) error(ERR_DIV_ZERO);
        set_int(v, op == '\\' ? x / y : x % y);
        return;
    }
    x = to_int(v);
    y = to_int(b);
    // Whatever is not AND or OR is carried out as XOR, so a new operator needs its own branch
    // above this.
    set_int(v, op == T_AND ? x & y : op == T_OR ? x | y : x ^ y);
}

// A negation, + or NOT at txt and the operand it applies to.
void unary(VALUE* v) {
    uint8_t c = *txt++;
    if (c == T_NOT) {
        // The minimum of one above its own level makes NOT take in comparisons but stop at AND:
        // NOT A = B inverts the result of A = B.
        operand(v, P_NOT + 1);
        set_int(v, ~to_int(v));
        return;
    }
    // Only ^ binds tightly enough to be taken into the operand, so -2^2 is -4. A plus sign shares
    // this path and only checks that the operand is a number.
    operand(v, P_NEGATION + 1);
    need_num(v);
    if (c == '-' && v->n.e) v->n.s ^= 0x80;
}
