// The statements and commands.
#include "statements.h"
#include "clock.h"
#include "hw.h"
#include "keys.h"
#include "mathfn.h"
#include <string.h>

// Runs one BASIC statement or command: execute_statement looks at the byte at txt and hands over
// to a handler, through a table indexed by token for the most part. Handlers read their arguments
// by moving txt on, and jump by changing cur_line and txt, a cur_line of 0 standing for a typed
// line. FOR, GOSUB and WHILE share the control stack, whose entries hold the place to go on from.
// READ keeps a place of its own in the program, and DEF FN a small table of pointers into its
// text.
static void print_value(VALUE* v) {
    if (v->type == V_STR) {
        uint8_t i;
        for (i = 0; i < v->s->len; i++)
            con_putc(v->s->p[i]);
        // Gives back the slot of a temporary; the descriptor of a variable is left as it is, since
        // str_release acts on the temporaries alone.
        str_release(v->s);
    } else {
        char t[16];
        uint8_t n = num_format(&v->n, t);
        // A number is not split over two rows of 20: with cur_x at 15, 5 characters still fit, but
        // 6 start a new row. The blank after it is not counted.
        if (cur_x && cur_x + n > 20) con_newline();
        con_puts(t);
        con_putc(' ');
    }
}

static void spaces_to(uint8_t column) {
    while (cur_x < column)
        con_putc(' ');
}

static void print_statement(void) {
    // Tells whether the last thing seen was a value. A separator, TAB or SPC at the end leaves the
    // cursor where it is, and PRINT alone ends the row.
    uint8_t newline = 1;
    VALUE v;
    if (accept(T_USING)) {
        using_statement();
        return;
    }
    for (;;) {
        uint8_t c;
        if (at_statement_end()) break;
        c = *txt;
        if (c == ';') {
            txt++;
            newline = 0;
        } else if (c == ',') {
            txt++;
            newline = 0;
            // There are two zones of 10 columns: from column 3 the comma fills up to column 10,
            // from column 10 on it starts a new row.
            if (cur_x >= 10)
                con_newline();
            else
                spaces_to(10);
        } else if (c == T_TAB || c == T_SPC) {
            uint8_t n;
            txt++;
            n = eval_byte();
            // Only the closing parenthesis is looked for, so the opening one has to be part of the
            // token.
            expect(')');
            if (c == T_SPC)
                while (n--)
                    con_putc(' ');
            else {
                // Columns count from 1 here and wrap at 20: TAB(1) gives 0, TAB(20) gives 19,
                // TAB(21) gives 0 again, and TAB(0) is taken as 0. A column already passed is
                // reached on the next row.
                n = n ? (n - 1) % 20 : 0;
                if (n < cur_x) con_newline();
                spaces_to(n);
            }
            newline = 0;
        } else {
            eval(&v);
            print_value(&v);
            newline = 1;
        }
    }
    if (newline) con_newline();
}

// The end of a name and its subscripts, without reading them.
static void skip_target(void) {
    // An = inside the subscripts is a comparison: in A(B=1)=5 the depth is 1 at the first =, so
    // the scan stops at the second. Without any = it stops at the end of the line, where the
    // caller's expect fails.
    uint8_t depth = 0;
    while (*txt) {
        uint8_t c = *txt;
        if (c == '(') depth++;
        if (c == ')') depth--;
        if (!depth && c == '=') return;
        txt = skip_token(txt);
    }
}

// Assigns in one of two orders. A known variable has its address taken before the value is made;
// for any other target the text is passed over first, and read again for the address once the
// value is there.
static void let_statement(void) {
    const uint8_t *target = txt, *end;
    uint8_t type, *ref = known_variable(&type);
    VALUE v;
    if (ref) { // a simple variable stays where it is while the value is made
        expect('=');
        eval(&v);
        // A string that is no temporary belongs to a variable. As a string in string space records
        // a single owner, A$=B$ needs a copy of its own.
        if (v.type == V_STR && !str_is_temp(v.s)) v.s = str_copy(v.s);
        store_value(ref, type, &v);
        return;
    }
    skip_target();
    expect('=');
    eval(&v); // first: making the variable may move others, but no value in hand
    if (v.type == V_STR && !str_is_temp(v.s)) v.s = str_copy(v.s);
    end = txt;
    // Back to the target, whose subscripts are worked out only now, after the right side; then txt
    // returns to the end of the statement.
    txt = target;
    ref = variable_ref(&type);
    txt = end;
    store_value(ref, type, &v);
}

static uint8_t* for_variable(uint8_t* type) {
    uint8_t* ref;
    skip_spaces();
    ref = variable_ref(type);
    if (*type == VT_STR) error(ERR_TYPE_MISMATCH);
    return ref;
}

static uint8_t for_done(CONTROL* c) {
    VALUE v;
    int8_t r;
    load_value(&v, c->var, c->type);
    r = num_cmp(&v.n, &c->limit);
    // A negative step ends below the limit, any other above it. The limit itself still gets its
    // pass: in FOR I=1 TO 3 the loop is done at 4, not at 3.
    return c->step.s ? r < 0 : r > 0;
}

static void for_statement(void) {
    uint8_t type, *ref = for_variable(&type), i;
    VALUE v;
    CONTROL* c;
    expect('=');
    eval(&v);
    // Stored before the limit is read, so FOR I=5 TO I+2 runs to 7.
    store_value(ref, type, &v);
    for (i = control_depth; i-- > 0;) // a FOR of the same variable ends, with what it holds
        if (control[i].kind == C_FOR && control[i].var == ref) {
            // Drops the old loop with everything stacked above it. Otherwise a loop left by GOTO
            // and started again would take one more entry each time.
            control_depth = i;
            break;
        }
    c = control_push(C_FOR);
    c->var = ref;
    c->type = type;
    expect(T_TO);
    eval_num(&c->limit);
    num_from_int(&c->step, 1);
    if (accept(T_STEP)) eval_num(&c->step);
    // NEXT comes back to this place, behind limit and step, so both are evaluated once, when the
    // loop starts.
    c->txt = txt;
    // The test comes before the first pass: FOR I=5 TO 1 runs its body not at all, and its entry
    // has to go, as the NEXT that would remove it is skipped.
    if (for_done(c)) {
        control_depth--;
        skip_block(T_FOR, T_NEXT, ERR_FOR_WITHOUT_NEXT);
    }
}

// NEXT, each case (next.s does the common one).
void next_statement_run(void) {
    // Each round serves one name of a list such as NEXT J,I. A loop that goes on jumps back and
    // leaves the rest of the list unread; a finished one lets the next name have its turn.
    for (;;) {
        CONTROL* c;
        VALUE v;
        // With ref at 0, for a NEXT without a name, the innermost loop is taken.
        uint8_t *ref = 0, type;
        if (!at_statement_end()) ref = for_variable(&type);
        for (;;) { // the FOR of that variable; loops left inside it end
            // A GOSUB or WHILE entry on top ends the search with an error, so a subroutine cannot
            // step or end a loop of its caller.
            if (!control_depth || control[control_depth - 1].kind != C_FOR)
                error(ERR_NEXT_WITHOUT_FOR);
            c = &control[control_depth - 1];
            if (!ref || c->var == ref) break;
            control_depth--;
        }
        load_value(&v, c->var, c->type);
        num_add(&v.n, &c->step);
        store_value(c->var, c->type, &v);
        if (!for_done(c)) {
            cur_line = c->line;
            txt = c->txt;
            return;
        }
        control_depth--;
        if (!accept(',')) return;
    }
}

static void if_statement(void) {
    num_t n;
    uint8_t c;
    eval_num(&n);
    c = skip_spaces();
    if (c != T_THEN && c != T_GOTO) error(ERR_SYNTAX);
    txt++;
    if (!n.e) { // false: on after the ELSE of this IF, or with the next line
        // depth counts the IFs met on the way, each of which claims one ELSE. In IF 0 THEN IF 1
        // THEN A=1 ELSE A=2 ELSE A=3 the first ELSE brings depth from 1 to 0, and the second is
        // the one taken.
        uint8_t depth = 0, quote = 0;
        for (;;) {
            c = *txt;
            if (!c) return;
            if (c == '"') quote = !quote;
            if (!quote) {
                if (c == T_IF) depth++;
                if (c == T_REM || c == T_APOSTROPHE) {
                    // What follows is a remark, so an ELSE in it does not count.
                    while (*txt)
                        txt++;
                    return;
                }
                if (c == T_ELSE && !depth--) {
                    txt++;
                    break;
                }
                txt = skip_token(txt);
            } else
                txt++;
        }
    }
    // A line number after THEN, GOTO or ELSE is a jump; otherwise txt stays on the statement that
    // follows there, ready to be run.
    c = skip_spaces();
    if (IS_NUMBER_TOKEN(c)) goto_line(read_line_number());
}

static void gosub_to(uint16_t n) {
    // The entry has to be pushed before the jump, while cur_line and txt still give the place
    // behind the line number.
    control_push(C_GOSUB); // comes back here
    goto_line(n);
}

static void return_statement(void) {
    // Loops that the subroutine opened and did not finish are dropped along with it.
    while (control_depth && control[control_depth - 1].kind != C_GOSUB)
        control_depth--;
    if (!control_depth) error(ERR_RETURN_WITHOUT_GOSUB);
    control_depth--;
    cur_line = control[control_depth].line;
    txt = control[control_depth].txt;
}

static void on_statement(void) {
    int16_t i;
    uint8_t how;
    if (accept(T_ERROR)) {
        expect(T_GOTO);
        on_error_statement();
        return;
    }
    i = eval_int();
    if (i < 0 || i > 255) error(ERR_ILLEGAL_FUNCTION);
    how = skip_spaces();
    if (how != T_GOTO && how != T_GOSUB) error(ERR_SYNTAX);
    txt++;
    for (;;) {
        uint16_t n = read_line_number();
        // With ON 2 GOTO 100,200,300, i falls to 1 at 100 and to 0 at 200, which is taken. A value
        // of 0 turns negative at once and never matches.
        if (!--i) {
            // The rest of the list is passed over before the jump, so that RETURN goes on with the
            // next statement and not inside the list.
            while (!at_statement_end())
                txt++;
            if (how == T_GOSUB)
                gosub_to(n);
            else
                goto_line(n);
            return;
        }
        if (!accept(',')) return; // none chosen: on with the next statement
    }
}

static void while_statement(void) {
    num_t n;
    // The place kept is the start of the WHILE itself, so that WEND runs it again and the
    // condition is evaluated for each pass.
    const uint8_t* start = statement_start;
    eval_num(&n);
    if (n.e) {
        CONTROL* c = control_push(C_WHILE);
        c->txt = start;
        return;
    }
    skip_block(T_WHILE, T_WEND, ERR_WHILE_WITHOUT_WEND);
}

static void wend_statement(void) {
    if (!control_depth || control[control_depth - 1].kind != C_WHILE) error(ERR_WEND_WITHOUT_WHILE);
    // The entry goes before the jump back, because WHILE pushes a new one if its condition still
    // holds.
    control_depth--;
    cur_line = control[control_depth].line;
    txt = control[control_depth].txt;
}

// DATA: the next item to read is at data_txt in data_line (0: look for the next DATA).
static uint8_t* data_line;
static const uint8_t* data_txt;

void restore_data(uint8_t* line) {
    data_line = line ? line : PROG_START;
    data_txt = 0;
}

// Moves data_txt to the next item; fails with Out of DATA.
static void find_data(void) {
    // skip_spaces and next_statement work on txt and cur_line, so these are lent to the search and
    // put back on each way out, before the error too, which then belongs to the READ and not to
    // the end of the program.
    const uint8_t* save_txt = txt;
    uint8_t* save_line = cur_line;
    // A comma behind the last item means that the same DATA has another one.
    if (data_txt && *data_txt == ',') {
        data_txt++;
        return;
    }
    if (!data_txt) {
        // A line of length 0 is the end of the program.
        if (!LINE_LENGTH(data_line)) error(ERR_OUT_OF_DATA);
        txt = LINE_TEXT(data_line);
    } else
        txt = data_txt;
    cur_line = data_line;
    for (;;) {
        if (skip_spaces() == T_DATA) {
            data_txt = txt + 1;
            data_line = cur_line;
            break;
        }
        if (!next_statement()) {
            txt = save_txt;
            cur_line = save_line;
            error(ERR_OUT_OF_DATA);
        }
    }
    txt = save_txt;
    cur_line = save_line;
}

// An item of DATA or of a typed INPUT line at *p: a quoted text, or the text up to a comma
// (or a colon, in DATA), without the blanks around it.
static void read_item(const uint8_t** p, uint8_t stop, const uint8_t** start, uint8_t* n) {
    // The item is not copied: start and n mark it where it stands. From "  AB C ," come the 4
    // characters AB C, and *p is left on the comma. Between quotes, commas, colons and blanks
    // belong to the item.
    const uint8_t *s = *p, *e;
    while (*s == ' ')
        s++;
    if (*s == '"') {
        *start = ++s;
        while (*s && *s != '"')
            s++;
        *n = (uint8_t)(s - *start);
        if (*s) s++;
        while (*s == ' ')
            s++;
        *p = s;
        return;
    }
    *start = s;
    while (*s && *s != ',' && *s != stop)
        s++;
    e = s;
    while (e > *start && e[-1] == ' ')
        e--;
    *n = (uint8_t)(e - *start);
    *p = s;
}

// Puts the item into the variable; 0 when a number was wanted and it is none.
static uint8_t assign_item(uint8_t* ref, uint8_t type, const uint8_t* s, uint8_t n) {
    VALUE v;
    if (type == VT_STR) {
        v.type = V_STR;
        v.s = str_make(s, n);
    } else {
        char t[42];
        const char *e, *q = t;
        uint8_t neg = 0;
        // Together with its closing 0 the text has to fit into t.
        if (n > 40) return 0;
        memcpy(t, s, n);
        t[n] = 0;
        if (*q == '-' || *q == '+') neg = *q++ == '-';
        v.type = V_NUM;
        e = num_parse(&v.n, q);
        // Refuses a text in which no number was found, such as a sign alone, and one with
        // something left behind the number, such as 12A. An empty item passes.
        if ((e == q && n) || *e) return 0;
        // Zero, which has an exponent of 0, gets no sign.
        if (neg && v.n.e) v.n.s ^= 0x80;
    }
    store_value(ref, type, &v);
    return 1;
}

static void read_statement(void) {
    do {
        uint8_t type, *ref, n;
        const uint8_t* s;
        skip_spaces();
        ref = variable_ref(&type);
        find_data();
        read_item(&data_txt, ':', &s, &n);
        if (!assign_item(ref, type, s, n)) {
            // The error is reported for the line of the DATA, where the wrong item stands, and not
            // for that of the READ.
            cur_line = data_line;
            error(ERR_SYNTAX);
        }
        // A string item takes one of the few temporaries; freeing them after each item lets the
        // list be of any length.
        str_reset_temps();
    } while (accept(','));
}

static void restore_statement(void) {
    uint8_t* line = 0;
    if (!at_statement_end()) {
        uint16_t n = read_line_number();
        line = find_line(n);
    }
    restore_data(line);
}

// The prompt of INPUT and LINE INPUT: a quoted text and ; (with "? ") or , (without).
static uint8_t input_prompt(char* prompt) {
    uint8_t n = 0, q = 1;
    if (skip_spaces() == '"') {
        txt++;
        // At most 40 characters, "? " and the closing 0 make 43, which the callers' 44 bytes hold.
        while (*txt && *txt != '"' && n < 40)
            prompt[n++] = *txt++;
        if (*txt == '"') txt++;
        if (accept(','))
            q = 0;
        else
            expect(';');
    }
    if (q) {
        prompt[n++] = '?';
        prompt[n++] = ' ';
    }
    prompt[n] = 0;
    return n;
}

static void typed_line(const char* prompt) {
    if (!read_line(prompt, 0)) stop_program(1);
}

static void input_statement(void) {
    char prompt[44];
    const uint8_t* vars;
    input_prompt(prompt);
    // The list of variables is read again from here for each new try, so after a wrong item all of
    // them are asked for anew, the ones already filled included.
    vars = txt;
    for (;;) {
        const uint8_t* p;
        uint8_t ok = 1;
        typed_line(prompt);
        p = (const uint8_t*)line_buf;
        txt = vars;
        for (;;) {
            uint8_t type, *ref, n;
            const uint8_t* s;
            skip_spaces();
            ref = variable_ref(&type);
            // An empty first line is accepted as an empty item; only when the line runs out later
            // on is another one asked for.
            if (!*p && p != (const uint8_t*)line_buf) { // more wanted: ask with ??
                typed_line("?? ");
                p = (const uint8_t*)line_buf;
            }
            read_item(&p, 0, &s, &n);
            if (!assign_item(ref, type, s, n)) {
                ok = 0;
                break;
            }
            str_reset_temps();
            if (!accept(',')) break;
            if (*p == ',')
                p++;
            else
                p = (const uint8_t*)"";
        }
        if (ok) {
            if (*p) con_puts("?Extra ignored\r");
            return;
        }
        con_puts("?Redo from start\r");
    }
}

static void line_statement(void);

static void line_input_statement(void) {
    char prompt[44];
    uint8_t type, *ref;
    VALUE v;
    prompt[input_prompt(prompt) - 2] = 0; // no "? " here
    if (prompt[0] == '?' && !prompt[1]) prompt[0] = 0;
    skip_spaces();
    ref = variable_ref(&type);
    if (type != VT_STR) error(ERR_TYPE_MISMATCH);
    typed_line(prompt);
    v.type = V_STR;
    // The whole line is the value, with its commas, quotes and blanks.
    v.s = str_make((const uint8_t*)line_buf, (uint8_t)strlen(line_buf));
    store_value(ref, type, &v);
}

// DEF FN: the functions defined, by name; their parameters are made at DEF.
#define FN_MAX 8
// Both pointers lead into the text of the program, from which a call reads the definition again.
// The name's length leaves out a $ or %, which is kept as the type, so FNA and FNA$ are two
// functions.
typedef struct {
    const uint8_t* name;
    uint8_t len, type;
    const uint8_t* def; // the parameter list (or '=')
} FN;
static FN fns[FN_MAX];
static uint8_t fn_count;

static const uint8_t* fn_name(uint8_t* len, uint8_t* type) {
    const uint8_t* s;
    skip_spaces();
    s = txt;
    if (!is_name_start(*txt)) error(ERR_SYNTAX);
    while ((*txt >= 'A' && *txt <= 'Z') || (*txt >= '0' && *txt <= '9'))
        txt++;
    *len = (uint8_t)(txt - s);
    *type = VT_NUM;
    if (*txt == '$' || *txt == '%') *type = *txt++;
    return s;
}

static FN* find_fn(const uint8_t* name, uint8_t len, uint8_t type) {
    uint8_t i;
    for (i = 0; i < fn_count; i++)
        if (fns[i].len == len && fns[i].type == type && !memcmp(fns[i].name, name, len))
            return &fns[i];
    return 0;
}

static void def_statement(void) {
    uint8_t len, type, t;
    const uint8_t* name;
    FN* f;
    // A definition in a typed line would leave pointers into a text that does not last.
    if (!cur_line) error(ERR_ILLEGAL_DIRECT);
    expect(T_FN);
    name = fn_name(&len, &type);
    // Defining a name again reuses its entry, so only different names count towards FN_MAX.
    f = find_fn(name, len, type);
    if (!f) {
        if (fn_count == FN_MAX) error(ERR_OUT_OF_MEMORY);
        f = &fns[fn_count++];
    }
    f->name = name;
    f->len = len;
    f->type = type;
    f->def = txt;
    if (accept('(')) {
        do {
            skip_spaces();
            // Called for its effect alone: the parameter exists from here on, so a call need not
            // make it while holding the addresses of others.
            variable_ref(&t);
        } while (accept(','));
        expect(')');
    }
    expect('=');
    skip_statement();
}

#define FN_ARGS 4
// Parameters are ordinary variables, lent to the function for the time of the call. With X at 3
// and DEF FNA(X)=X*2, FNA(X+1) evaluates 4, saves the 3, stores 4 in X, gets 8 and puts the 3
// back. All arguments are evaluated before any parameter changes, so one may itself call a
// function.
void call_fn(VALUE* v) {
    uint8_t len, type, i, n = 0, t;
    const uint8_t *name = fn_name(&len, &type), *back;
    uint8_t *refs[FN_ARGS], saved[FN_ARGS][sizeof(num_t)], types[FN_ARGS];
    VALUE args[FN_ARGS];
    uint8_t* line = cur_line;
    FN* f = find_fn(name, len, type);
    if (!f) error(ERR_UNDEFINED_FN);
    if (accept('(')) {
        do {
            if (n == FN_ARGS) error(ERR_SYNTAX);
            eval(&args[n++]);
        } while (accept(','));
        expect(')');
    }
    back = txt;
    txt = f->def;
    i = 0;
    if (accept('(')) {
        do {
            uint8_t size;
            if (i == n) error(ERR_SYNTAX);
            skip_spaces();
            refs[i] = variable_ref(&t);
            types[i] = t;
            size = t == VT_NUM ? sizeof(num_t) : t == VT_INT ? 2 : sizeof(STR);
            memcpy(saved[i], refs[i], size);
            i++;
        } while (accept(','));
        expect(')');
    }
    // Too few parameters for the arguments end up here; too many are caught in the loop above.
    if (i != n) error(ERR_SYNTAX);
    for (i = 0; i < n; i++) {
        if (types[i] == VT_STR) memset(refs[i], 0, sizeof(STR)); // the saved one stays its owner's
        store_value(refs[i], types[i], &args[i]);
    }
    expect('=');
    eval(v);
    // The result may be the string of a parameter, as in DEF FNA$(X$)=X$, whose descriptor is
    // about to be overwritten.
    if (v->type == V_STR && !str_is_temp(v->s)) v->s = str_copy(v->s);
    for (i = 0; i < n; i++) {
        uint8_t size = types[i] == VT_NUM ? sizeof(num_t) : types[i] == VT_INT ? 2 : sizeof(STR);
        memcpy(refs[i], saved[i], size);
        if (types[i] == VT_STR) {
            STR* s = (STR*)refs[i];
            // Only a string within string space has its owner's address behind it; behind a text
            // elsewhere, these bytes belong to something else.
            if (s->len && s->p >= str_bottom && s->p < MEM_TOP) *(STR**)(s->p + s->len + 1) = s;
        }
    }
    // A name with $ has to give a string, any other name a number.
    if ((type == VT_STR) != (v->type == V_STR)) error(ERR_TYPE_MISMATCH);
    cur_line = line;
    txt = back;
}

static uint8_t coordinate(uint8_t* x, uint8_t* y) {
    expect('(');
    *x = eval_byte();
    expect(',');
    *y = eval_byte();
    expect(')');
    return 1;
}

static void pset_statement(uint8_t cmd) {
    uint8_t x, y;
    coordinate(&x, &y);
    set_dot(cmd, x, y);
}

static void line_statement(void) {
    uint8_t x0, y0, x1, y1, clear = 0;
    if (accept(T_INPUT)) {
        line_input_statement();
        return;
    }
    coordinate(&x0, &y0);
    expect('-');
    coordinate(&x1, &y1);
    if (accept(',')) {
        if (accept(T_PRESET))
            clear = 1;
        else
            expect(T_PSET);
    }
    if (!clear) {
        draw_line(x0, y0, x1, y1);
        return;
    }
    { // dot by dot, each cleared
        int16_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
        int8_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int16_t err = dx + dy;
        for (;;) {
            set_dot(18, x0, y0);
            if (x0 == x1 && y0 == y1) break;
            if (2 * err >= dy) {
                err += dy;
                x0 += sx;
            }
            if (2 * err <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
}

static void circle_statement(void) {
    uint8_t x, y, r;
    coordinate(&x, &y);
    expect(',');
    r = eval_byte();
    draw_circle(x, y, r);
}

static void beep_statement(void) {
    num_t n, d;
    uint8_t length = 4;
    num_from_int(&n, 1000);
    if (!at_statement_end()) {
        eval_num(&n);
        if (accept(',')) length = eval_byte();
    }
    // Called for the check of the range, its result is not used. From 3 Hz up the divisor fits
    // into 16 bits: 192000 / 3 is 64000, while 2 Hz would need 96000. The default of 1000 Hz gives
    // 192.
    num_to_long(&n, 3, 65535L); // the pitch in Hz
    if (!length) return;
    num_from_int(&d, 192000L); // the divisor of the beeper's clock
    num_div(&d, &n);
    beep((uint16_t)num_to_int(&d), length);
    take_break();
}

static void locate_statement(void) {
    uint8_t x, y;
    x = eval_byte();
    expect(',');
    y = eval_byte();
    if (x > 19 || y > 2) error(ERR_ILLEGAL_FUNCTION);
    con_locate(x, y);
    if (accept(',')) cursor_show(eval_byte());
}

static uint16_t address_arg(void) {
    num_t n;
    eval_num(&n);
    // Addresses from 0x8000 up may also be written as negative numbers: -1 and 65535 both give
    // 0xFFFF.
    return (uint16_t)num_to_long(&n, -32768L, 65535L);
}

void list_program(uint16_t from, uint16_t to) {
    uint8_t* p = find_line(from);
    while (LINE_LENGTH(p) && LINE_NUMBER(p) <= to) {
        uint8_t k;
        if (take_break()) break;
        k = poll_key();
        if (k == ' ') { // SPACE pauses; another key goes on
            k = get_key();
            if (k == KEY_BREAK) break;
        }
        con_print_uint(LINE_NUMBER(p));
        con_putc(' ');
        list_tokens(LINE_TEXT(p));
        // A listing that just filled its row has already moved the cursor to column 0, and another
        // new line would leave a blank row.
        if (cur_x) con_newline();
        p += LINE_LENGTH(p);
    }
}

// A range: [from][-[to]].
static void line_range(uint16_t* from, uint16_t* to) {
    // Nothing at all gives 0 to 65535, 100 gives that line alone, 100- all from there on, and -200
    // all up to 200.
    uint8_t c;
    *from = 0;
    *to = 65535U;
    c = skip_spaces();
    if (IS_NUMBER_TOKEN(c)) *from = *to = read_line_number();
    if (accept('-')) {
        *to = 65535U;
        c = skip_spaces();
        if (IS_NUMBER_TOKEN(c)) *to = read_line_number();
    }
}

static void run_statement(void) {
    uint8_t c = skip_spaces();
    uint8_t* p = PROG_START;
    clear_variables();
    reset_run_state();
    fn_count = 0;
    if (IS_NUMBER_TOKEN(c)) {
        goto_line(read_line_number());
        return;
    }
    // With no program to run, cur_line becomes 0 and the rest of the typed line is dropped.
    if (!LINE_LENGTH(p)) {
        cur_line = 0;
        while (*txt)
            txt++;
        return;
    }
    cur_line = p;
    txt = LINE_TEXT(p);
}

static void delete_statement(void) {
    uint16_t from, to;
    line_range(&from, &to);
    delete_lines(from, to);
}

// REM and ': the rest of the line, colons and all.
static void rem_statement(void) {
    while (*txt)
        txt++;
}

static void syntax_error(void) {
    error(ERR_SYNTAX);
}

static void let_keyword(void) {
    skip_spaces();
    let_statement();
}

static void goto_statement(void) {
    goto_line(read_line_number());
}

static void gosub_statement(void) {
    gosub_to(read_line_number());
}

static void end_statement(void) {
    stop_program(0);
}

static void stop_statement(void) {
    stop_program(1);
}

static void randomize_statement(void) {
    num_t n;
    // Without an argument the seed is the same each time, and so are the numbers that follow from
    // it.
    num_from_int(&n, 12345);
    if (!at_statement_end()) eval_num(&n);
    rnd_seed(n.m ^ n.e);
}

static void pset_keyword(void) {
    pset_statement(17);
}

static void preset_keyword(void) {
    pset_statement(18);
}

static void poke_statement(void) {
    uint16_t a = address_arg();
    expect(',');
    *(volatile uint8_t*)a = eval_byte();
}

static void out_statement(void) {
    uint8_t p = eval_byte();
    expect(',');
    port_out(p, eval_byte());
}

static void call_statement(void) {
    call_machine(address_arg());
}

static void list_statement(void) {
    uint16_t from, to;
    line_range(&from, &to);
    list_program(from, to);
}

static void new_statement(void) {
    program_new();
    reset_run_state();
    forget_continue();
    // The text being run may have gone with the program, so the statement does not return to its
    // caller but leaves straight for the prompt.
    longjmp(prompt_jump, 1);
}

static void clear_statement(void) {
    // Arguments are accepted but passed over without being evaluated.
    while (!at_statement_end())
        txt++;
    clear_variables();
    reset_run_state();
    // The functions go along with the variables, since a call counts on the parameters that DEF
    // made.
    fn_count = 0;
}

// The statements by their keyword; the keywords left out are no statements.
static void (*const statements[])(void) = {
    [T_END - T_END] = end_statement,
    [T_FOR - T_END] = for_statement,
    [T_NEXT - T_END] = next_fast,
    [T_DATA - T_END] = skip_statement,
    [T_INPUT - T_END] = input_statement,
    [T_DIM - T_END] = dim_statement,
    [T_READ - T_END] = read_statement,
    [T_LET - T_END] = let_keyword,
    [T_GOTO - T_END] = goto_statement,
    [T_RUN - T_END] = run_statement,
    [T_IF - T_END] = if_statement,
    [T_RESTORE - T_END] = restore_statement,
    [T_GOSUB - T_END] = gosub_statement,
    [T_RETURN - T_END] = return_statement,
    [T_REM - T_END] = rem_statement,
    [T_STOP - T_END] = stop_statement,
    [T_ON - T_END] = on_statement,
    [T_PRINT - T_END] = print_statement,
    [T_CLEAR - T_END] = clear_statement,
    [T_LIST - T_END] = list_statement,
    [T_NEW - T_END] = new_statement,
    [T_CONT - T_END] = cont_statement,
    [T_DELETE - T_END] = delete_statement,
    [T_RENUM - T_END] = renum_statement,
    [T_AUTO - T_END] = auto_statement,
    [T_SAVE - T_END] = save_statement,
    [T_LOAD - T_END] = load_statement,
    [T_CLS - T_END] = con_cls,
    [T_LOCATE - T_END] = locate_statement,
    [T_BEEP - T_END] = beep_statement,
    [T_PSET - T_END] = pset_keyword,
    [T_PRESET - T_END] = preset_keyword,
    [T_LINE - T_END] = line_statement,
    [T_CIRCLE - T_END] = circle_statement,
    [T_POKE - T_END] = poke_statement,
    [T_OUT - T_END] = out_statement,
    [T_CALL - T_END] = call_statement,
    [T_WHILE - T_END] = while_statement,
    [T_WEND - T_END] = wend_statement,
    [T_DEF - T_END] = def_statement,
    [T_SWAP - T_END] = swap_statement,
    [T_ERASE - T_END] = erase_statement,
    [T_RANDOMIZE - T_END] = randomize_statement,
    [T_RESUME - T_END] = resume_statement,
    [T_KEY - T_END] = key_statement,
    [T_HELP - T_END] = help_statement,
    [T_TIME - T_END] = time_statement,
};

// Bytes below 0x80 are plain characters, so a letter there starts an assignment, with txt left on
// the name. For a token, txt moves past it first, and the handler starts at its arguments.
void execute_statement(void) {
    uint8_t c = *txt;
    void (*f)(void) = 0;
    if (c < 0x80) {
        if (!is_name_start(c)) error(ERR_SYNTAX);
        let_statement();
        return;
    }
    txt++;
    if (c <= T_LAST_STATEMENT)
        f = statements[c - T_END];
    else if (c == T_APOSTROPHE)
        f = rem_statement;
    else if (c == T_ELSE)
        f = skip_statement;
    else if (c == T_MIDS)
        f = mid_statement;
    else if (c == T_FONTS)
        f = font_statement;
    else if (c == T_TIMES || c == T_DATES) {
        clock_statement(c == T_DATES);
        return;
    }
    // Keywords without an entry in the table are 0 there, and a token that no branch knows leaves
    // f at 0, so both end as a syntax error.
    if (!f) f = syntax_error;
    f();
}
