// OPEN X-07 BASIC: the start, and the prompt where lines are stored or run.
#include "clock.h"
#include "hw.h"
#include "statements.h"
#include <string.h>

// The function keys: slot (0 to 5: F1 to F6; 6 to 11: with shift), label and text.
static const char function_keys[] = "\x00"
                                    "runRUN\r\0"
                                    "\x01"
                                    "lstLIST \0"
                                    "\x02"
                                    "cntCONT\r\0"
                                    "\x03"
                                    "prtPRINT \0"
                                    "\x04"
                                    "clsCLS\r\0"
                                    "\x05"
                                    "inpINPUT \0"
                                    "\x06"
                                    "timTIME\r\0"
                                    "\x07"
                                    "newNEW\0"
                                    "\x08"
                                    "savSAVE\"\0"
                                    "\x09"
                                    "lodLOAD\"\0"
                                    "\x0A"
                                    "gtoGOTO \0"
                                    "\x0B"
                                    "\0"
                                    "\xFF";

static void set_keys(void) {
    const char* k = function_keys;
    while ((uint8_t)*k != 0xFF) {
        set_function_key((uint8_t)k[0], k + 1);
        k += 2 + strlen(k + 1);
    }
}

static uint8_t direct[300];

void store_typed(uint16_t number, const char* s) {
    uint16_t n = tokenize(s, direct, sizeof direct);
    store_line(number, direct, n);
    forget_continue();
}

void run_typed(const char* s) {
    tokenize(s, direct, sizeof direct);
    cur_line = 0;
    txt = direct;
    run_loop();
}

void main(void) {
    hw_init();
    clear_display();
    cursor_show(1);
    cur_x = cur_y = 0;
    con_puts("OPEN X-07 BASIC 1.0\r");
    if (!program_kept()) { // a cold start; else the keys and the clock stay as they were set
        program_new();
        set_keys();
        clock_forget();
    }
    con_print_uint(str_free());
    con_puts(" Bytes free\r");
    reset_run_state();
    setjmp(prompt_jump);
    for (;;) {
        cur_line = 0;
        str_reset_temps();
        cursor_show(1);
        if (cur_x) con_newline();
        if (!read_line("> ", 0)) continue;
        break_flag = 0; // a break before the line started does not stop it
        enter_line(line_buf);
    }
}
