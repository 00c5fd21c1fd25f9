// Running statements: the loop over a line's statements and the program's lines, the control
// stack of FOR, GOSUB and WHILE, errors, BREAK and CONT.
#include "basic.h"
#include "hw.h"
#include "places.h"
#include "statements.h"
#include <setjmp.h>
#include <string.h>

const uint8_t* txt;
uint8_t* cur_line;
uint8_t err_code;
uint16_t err_line;
jmp_buf prompt_jump;
jmp_buf run_jump;
const uint8_t* statement_start;

static const uint8_t* cont_txt;
static uint8_t* cont_line;
static const uint8_t* on_error_txt; // the handler's line text, 0 when none
static uint8_t* on_error_line;
static const uint8_t* resume_txt; // the statement that failed, 0 outside a handler
static uint8_t* resume_line;

CONTROL control[CONTROL_MAX];
uint8_t control_depth;

static const char error_texts[] =
    "NEXT without FOR\0Syntax error\0RETURN without GOSUB\0Out of DATA\0"
    "Illegal function call\0Overflow\0Out of memory\0Undefined line number\0"
    "Subscript out of range\0Redimensioned array\0Division by zero\0Illegal direct\0"
    "Type mismatch\0Out of string space\0String too long\0String formula too complex\0"
    "Can't continue\0Undefined user function\0No RESUME\0RESUME without error\0"
    "Missing operand\0Line buffer overflow\0FOR without NEXT\0WHILE without WEND\0"
    "WEND without WHILE\0Out of memory\0Tape read error\0";

const char* error_text(uint8_t code) {
    const char* t = error_texts;
    if (!code || code >= ERR_COUNT) return "Unprintable error";
    while (--code)
        while (*t++) {
        }
    return t;
}

static void to_prompt(void) {
    longjmp(prompt_jump, 1);
}

static void print_in_line(uint8_t* line) {
    if (line) {
        con_puts(" in ");
        con_print_uint(LINE_NUMBER(line));
    }
}

void error(uint8_t code) {
    err_code = code;
    err_line = cur_line ? LINE_NUMBER(cur_line) : 65535U;
    str_reset_temps();
    if (on_error_txt && cur_line && !resume_txt) {
        resume_txt = statement_start;
        resume_line = cur_line;
        cur_line = on_error_line;
        txt = on_error_txt;
        longjmp(run_jump, 1);
    }
    if (cur_x) con_newline();
    con_puts(error_text(code));
    print_in_line(cur_line);
    con_newline();
    cont_txt = 0;
    to_prompt();
}

void num_error(uint8_t code) {
    error(code);
}

// how: 0 END (or the program's end), 1 BREAK or STOP.
void stop_program(uint8_t how) {
    if (cur_line) {
        cont_txt = txt;
        cont_line = cur_line;
    }
    if (how) {
        if (cur_x) con_newline();
        con_puts("Break");
        print_in_line(cur_line);
        con_newline();
    }
    to_prompt();
}

void forget_continue(void) {
    cont_txt = 0;
}

void reset_run_state(void) {
    control_depth = 0;
    on_error_txt = 0;
    resume_txt = 0;
    restore_data(0);
}

void cont_statement(void) {
    if (!cont_txt) error(ERR_CANT_CONTINUE);
    cur_line = cont_line;
    txt = cont_txt;
}

void forget_line_places(void) {
    memset(line_places, 0, LINE_PLACES * sizeof(LINE_PLACE));
}

void goto_line(uint16_t n) {
    LINE_PLACE* place = &line_places[(uint8_t)n & (LINE_PLACES - 1)];
    uint8_t* p = place->line;
    if (!p || place->number != n) {
        p = find_line(n);
        if (!LINE_LENGTH(p) || LINE_NUMBER(p) != n) error(ERR_UNDEFINED_LINE);
        place->number = n;
        place->line = p;
    }
    cur_line = p;
    txt = LINE_TEXT(p);
}

uint16_t read_line_number(void) {
    num_t n;
    uint8_t c = skip_spaces();
    if (!IS_NUMBER_TOKEN(c)) error(ERR_SYNTAX);
    if (c == TOK_LINE) {
        uint16_t n = txt[1] | (txt[2] << 8);
        txt += 3;
        return n;
    }
    txt = skip_token(txt);
    memcpy(&n, txt - sizeof(num_t), sizeof n);
    return (uint16_t)num_to_long(&n, 0, 65529L);
}

CONTROL* control_push(uint8_t kind) {
    CONTROL* c;
    if (control_depth >= CONTROL_MAX) error(ERR_STACK_OVERFLOW);
    c = &control[control_depth++];
    c->kind = kind;
    c->line = cur_line;
    c->txt = txt;
    return c;
}

void on_error_statement(void) {
    uint16_t n = read_line_number();
    if (!n) {
        on_error_txt = 0;
        if (resume_txt) { // in a handler: the error stops the program after all
            resume_txt = 0;
            error(err_code);
        }
        return;
    }
    on_error_line = find_line(n);
    if (!LINE_LENGTH(on_error_line) || LINE_NUMBER(on_error_line) != n) error(ERR_UNDEFINED_LINE);
    on_error_txt = LINE_TEXT(on_error_line);
}

void resume_statement(void) {
    uint8_t c = skip_spaces(), next = 0;
    uint16_t n = 0;
    if (c == T_NEXT)
        next = 1;
    else if (IS_NUMBER_TOKEN(c))
        n = read_line_number();
    if (!resume_txt) error(ERR_RESUME_WITHOUT_ERROR);
    cur_line = resume_line;
    txt = resume_txt;
    resume_txt = 0;
    if (next)
        skip_statement();
    else if (n)
        goto_line(n);
}

// The tokens that end a line's statements besides its 0, for the run loop (loops.s).
const uint8_t line_end_tokens[2] = {T_ELSE, T_APOSTROPHE};

// Skips to the end of the statement (quotes kept together).
void skip_statement(void) {
    uint8_t quote = 0;
    for (;;) {
        uint8_t c = *txt;
        if (!c) return;
        if (c == '"') quote = !quote;
        if (!quote) {
            if (c == ':' || c == T_ELSE) return;
            if (c == T_REM || c == T_APOSTROPHE) {
                while (*txt)
                    txt++;
                return;
            }
            txt = skip_token(txt);
        } else
            txt++;
    }
}

// Moves on to the next statement, to the next line when this one is done; 0 at the end.
uint8_t next_statement(void) {
    skip_statement();
    if (*txt) {
        txt++;
        return 1;
    }
    if (!cur_line) return 0;
    cur_line += LINE_LENGTH(cur_line);
    if (!LINE_LENGTH(cur_line)) return 0;
    txt = LINE_TEXT(cur_line);
    return 1;
}

// Skips forward past the statement that closes this block (the NEXT of a FOR, the WEND of a
// WHILE), counting the blocks opened on the way.
void skip_block(uint8_t open, uint8_t close, uint8_t err) {
    uint8_t depth = 1;
    uint8_t* line = cur_line;
    for (;;) {
        uint8_t c;
        if (!next_statement()) {
            cur_line = line;
            error(err);
        }
        c = skip_spaces();
        if (c == open)
            depth++;
        else if (c == close) {
            txt++;
            if (close == T_NEXT) { // NEXT I,J closes two
                uint8_t count = 1;
                while (!at_statement_end()) {
                    if (*txt == ',') count++;
                    txt++;
                }
                if (depth <= count) return;
                depth -= count;
            } else if (!--depth)
                return;
        }
    }
}
