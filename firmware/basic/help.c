// HELP: the keywords and the editing keys, a screen at a time.
#include "hw.h"
#include "keys.h"
#include "statements.h"

// The screen is full: a key shows the next one, BREAK leaves.
static void help_next(void) {
    if (get_key() == KEY_BREAK) {
        con_cls();
        longjmp(prompt_jump, 1);
    }
    con_cls();
}

// HELP: the keywords (statements, then functions) a screen at a time, then the editing keys.
void help_statement(void) {
    uint8_t t;
    con_cls();
    for (t = T_END; t < T_LAST; t++) {
        const char *k = keyword_text(t), *e = k;
        while (!(*e++ & 0x80)) {
        }
        if (t >= T_DRAW && t <= T_TROFF) continue;
        if (cur_x + (e - k) > 20) {
            if (cur_y == 2)
                help_next();
            else
                con_newline();
        }
        while (k != e)
            con_putc(*k++ & 0x7F);
        if (cur_x < 20) con_putc(' ');
    }
    help_next();
    con_puts("<- -> HOME DEL: edit\rup: the last line\rBREAK stops, CONT on");
    help_next();
}
