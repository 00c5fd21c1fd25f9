// The interpreter's shared state: memory layout, the text being run, values and variables.
#pragma once
#include "errors.h"
#include "num.h"
#include <stdint.h>

// Memory, from low to high: the program (lines, then an end mark), the simple variables, the
// arrays, free room, the strings (growing down to str_bottom), the top of string space.
#define PROG_START ((uint8_t*)0x0A10)
#define MEM_TOP ((uint8_t*)0x5000)

// Kept in RAM across a reset, as the machine's battery keeps it.
typedef struct {
    uint16_t magic;
    uint8_t* prog_end; // the end mark (a line length of 0)
    uint16_t check;    // magic ^ prog_end: the record is ours
} KEPT;
#define kept (*(KEPT*)0x0A00)

extern uint8_t *vars_start, *arrays_start, *arrays_end, *str_bottom;

// A program line: length of the whole record (16 bits), line number (16 bits), the tokens, 0.
#define LINE_NUMBER(p) (*(uint16_t*)((p) + 2))
#define LINE_LENGTH(p) (*(uint16_t*)(p))
#define LINE_TEXT(p) ((p) + 4)

// Running: the next byte to interpret, and the line it is in (0 in direct mode).
extern const uint8_t* txt;
extern uint8_t* cur_line;

// Tokens: keywords are 0x80 + their index in the table; number constants are
// TOK_NUM and a num_t (when LIST shows them as they print) or TOK_NUMTEXT, a length, the
// text typed and a num_t.
#define TOK_NUM 0x01
#define TOK_NUMTEXT 0x02
#define TOK_LINE 0x03 // a line number after GOTO and the like: 16 bits
#define IS_NUMBER_TOKEN(c) ((c) >= TOK_NUM && (c) <= TOK_LINE)
enum {
    T_END = 0x80,
    T_FOR,
    T_NEXT,
    T_DATA,
    T_INPUT,
    T_DIM,
    T_READ,
    T_LET,
    T_GOTO,
    T_RUN,
    T_IF,
    T_RESTORE,
    T_GOSUB,
    T_RETURN,
    T_REM,
    T_STOP,
    T_ON,
    T_PRINT,
    T_CLEAR,
    T_LIST,
    T_NEW,
    T_CONT,
    T_DELETE,
    T_RENUM,
    T_AUTO,
    T_SAVE,
    T_LOAD,
    T_CLS,
    T_LOCATE,
    T_BEEP,
    T_PSET,
    T_PRESET,
    T_LINE,
    T_CIRCLE,
    T_POKE,
    T_OUT,
    T_CALL,
    T_WHILE,
    T_WEND,
    T_DEF,
    T_SWAP,
    T_ERASE,
    T_RANDOMIZE,
    T_RESUME,
    T_ERROR,
    T_KEY,
    T_HELP,
    T_TIME,
    T_LAST_STATEMENT = T_TIME,
    T_ELSE,
    T_THEN,
    T_TO,
    T_STEP,
    T_TAB,
    T_SPC,
    T_FN,
    T_USING,
    T_NOT,
    T_AND,
    T_OR,
    T_XOR,
    T_MOD,
    T_APOSTROPHE,
    // functions
    T_ABS,
    T_INT,
    T_FIX,
    T_SGN,
    T_SQR,
    T_SIN,
    T_COS,
    T_TAN,
    T_ATN,
    T_LOG,
    T_EXP,
    T_RND,
    T_LEN,
    T_LEFTS,
    T_RIGHTS,
    T_MIDS,
    T_CHRS,
    T_ASC,
    T_STRS,
    T_VAL,
    T_INSTR,
    T_HEXS,
    T_OCTS,
    T_STRINGS,
    T_SPACES,
    T_INKEYS,
    T_INPUTS,
    T_PEEK,
    T_INP,
    T_POINT,
    T_FRE,
    T_CSRLIN,
    T_POS,
    T_TIMES,
    T_DATES,
    T_ERR,
    T_ERL,
    T_FONTS,
    T_LAST
};
#define T_FIRST_FUNCTION T_ABS

// Tokenizes the typed line src into dst (room for n bytes); returns the length with the 0.
uint16_t tokenize(const char* src, uint8_t* dst, uint16_t n);
// Prints the tokens at p as they were typed, up to the 0.
void list_tokens(const uint8_t* p);
// The byte after the token at p (skipping a number constant as a whole).
const uint8_t* skip_token(const uint8_t* p);
const char* keyword_text(uint8_t token);

// Strings: a descriptor of length and address. Strings in string space are followed by their
// length and the address of the one descriptor that owns them.
typedef struct {
    uint8_t len;
    uint8_t* p;
} STR;

#define V_NUM 0
#define V_STR 1
typedef struct {
    uint8_t type;
    num_t n;
    STR* s; // a variable's descriptor or a temporary one
} VALUE;

// Variables: type bytes.
#define VT_NUM 'N'
#define VT_INT '%'
#define VT_STR '$'

void clear_variables(void);
// The storage of the variable (or array element) whose name starts at txt; txt moves past it.
// Sets *type to VT_NUM, VT_INT or VT_STR. A missing simple variable is created.
uint8_t* variable_ref(uint8_t* type);
// The same when the name is a simple variable whose place is known; else 0, txt unmoved.
uint8_t* known_variable(uint8_t* type);
void load_value(VALUE* v, const uint8_t* ref, uint8_t type);
void store_value(uint8_t* ref, uint8_t type, VALUE* v);
void dim_statement(void);
void erase_statement(void);

// Strings.
void str_reset_temps(void);
STR* str_temp(void);
// Room for n characters owned by d (the collector may move other strings first).
uint8_t* str_alloc(uint8_t n, STR* d);
void str_release(STR* d);
void str_collect(void);
uint16_t str_free(void);
// A new temporary string of n characters copied from p.
STR* str_make(const uint8_t* p, uint8_t n);

// Expressions.
void eval(VALUE* v);
void eval_num(num_t* n);
int16_t eval_int(void);
uint8_t eval_byte(void);
void eval_str(VALUE* v);
uint8_t skip_spaces(void);
void expect(uint8_t c);
uint8_t accept(uint8_t c);
uint8_t at_statement_end(void);

// Statements and running.
void execute_line(void);
void run_program(uint8_t* line);
uint8_t* find_line(uint16_t number);
void program_new(void);
void store_line(uint16_t number, const uint8_t* tokens, uint16_t len);
uint16_t read_line_number(void);
void stop_program(uint8_t how);

// The console.
extern uint8_t cur_x, cur_y;
extern uint8_t con_to_tape;
void con_putc(uint8_t c);
void con_puts(const char* s);
void con_newline(void);
void con_cls(void);
void con_locate(uint8_t x, uint8_t y);
void con_print_uint(uint16_t v);
// Reads a line after the prompt into line_buf; 0 when break ended it.
#define LINE_MAX 80
extern char line_buf[LINE_MAX + 1];
uint8_t read_line(const char* prompt, const char* preset);
// A line as typed at the prompt: stored when it starts with a number, else carried out
// (renum.s).
void enter_line(const char* s);
// Carries out the typed text s as a direct line.
void run_typed(const char* s);
// Stores the typed text s as program line number (an empty text deletes it).
void store_typed(uint16_t number, const char* s);
STR* str_copy(STR* src);
uint8_t str_is_temp(STR* d);
// Room for n more bytes of variables or arrays; fails with Out of memory.
void need_room(uint16_t n);
uint8_t is_name_start(uint8_t c);
extern uint8_t err_code;
extern uint16_t err_line;
void call_fn(VALUE* v);
// Set while an expression reads a variable: a missing one is not made.
extern uint8_t reading;
// The C stack must keep this much below its top (expressions nest by recursion).
#define STACK_LIMIT 0x5300
