// What the statements share with the run loop.
#pragma once
#include "basic.h"
#include <setjmp.h>

#define CONTROL_MAX 24
#define C_FOR 1
#define C_GOSUB 2
#define C_WHILE 3
typedef struct {
    uint8_t kind;
    uint8_t type;  // FOR: the variable's type
    uint8_t* line; // where to go on: the line, and the text in it
    const uint8_t* txt;
    uint8_t* var;      // FOR: the variable
    num_t limit, step; // FOR
} CONTROL;
extern CONTROL control[CONTROL_MAX];
extern uint8_t control_depth;
extern jmp_buf prompt_jump, run_jump;
extern const uint8_t* statement_start;

void execute_statement(void);
// NEXT: the common case (next.s), and every case.
void next_fast(void);
void next_statement_run(void);
void run_loop(void);
CONTROL* control_push(uint8_t kind);
void goto_line(uint16_t n);
void skip_statement(void);
uint8_t next_statement(void);
void skip_block(uint8_t open, uint8_t close, uint8_t err);
void cont_statement(void);
void forget_continue(void);
void reset_run_state(void);
void on_error_statement(void);
void resume_statement(void);
void restore_data(uint8_t* line);
void list_program(uint16_t from, uint16_t to);
uint8_t program_kept(void);
void save_statement(void);
void load_statement(void);
// PRINT USING (using.s), after USING.
void using_statement(void);
// AUTO and RENUM (renum.s).
void auto_statement(void);
void renum_statement(void);
// Deletes the lines from to to (and the variables) and goes to the prompt.
void delete_lines(uint16_t from, uint16_t to);
