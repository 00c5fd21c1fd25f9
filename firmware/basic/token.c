/*
 * Turns a typed BASIC line into a compact run of bytes and prints such a run back as text. One
 * keyword table serves both directions: a keyword's position in it, counted from 0x80, is its
 * token. tokenize stores numbers behind marker bytes together with their binary value, and
 * skip_token and list_tokens rely on exactly that layout, so the three must change together. Those
 * values may contain zero bytes, so a line has to be walked token by token to find the zero that
 * ends it.
 */
#include "basic.h"

// The keywords in token order, each ended by its last character with bit 7 set.
#define K(s) s
// The order must match the T_ constants, since tokens are found by counting entries. A last
// character is its code plus 0x80: the D of END, 0x44, is written \xC4. Each keyword is a string
// literal of its own because a hex escape takes in as many hex digits as follow, so \xC4 run on
// into FOR would swallow the F.
static const char keywords[] = "EN\xC4"
                               "FO\xD2"
                               "NEX\xD4"
                               "DAT\xC1"
                               "INPU\xD4"
                               "DI\xCD"
                               "REA\xC4"
                               "LE\xD4"
                               "GOT\xCF"
                               "RU\xCE"
                               "I\xC6"
                               "RESTOR\xC5"
                               "GOSU\xC2"
                               "RETUR\xCE"
                               "RE\xCD"
                               "STO\xD0"
                               "O\xCE"
                               "PRIN\xD4"
                               "CLEA\xD2"
                               "LIS\xD4"
                               "NE\xD7"
                               "CON\xD4"
                               "DELET\xC5"
                               "RENU\xCD"
                               "AUT\xCF"
                               "SAV\xC5"
                               "LOA\xC4"
                               "CL\xD3"
                               "LOCAT\xC5"
                               "BEE\xD0"
                               "PSE\xD4"
                               "PRESE\xD4"
                               "LIN\xC5"
                               "CIRCL\xC5"
                               "POK\xC5"
                               "OU\xD4"
                               "CAL\xCC"
                               "WHIL\xC5"
                               "WEN\xC4"
                               "DE\xC6"
                               "SWA\xD0"
                               "ERAS\xC5"
                               "RANDOMIZ\xC5"
                               "RESUM\xC5"
                               "ERRO\xD2"
                               "KE\xD9"
                               "HEL\xD0"
                               "TIM\xC5"
                               "DRA\xD7"
                               "FON\xD4"
                               "TRO\xCE"
                               "TROF\xC6"
                               "ELS\xC5"
                               "THE\xCE"
                               "T\xCF"
                               "STE\xD0"
                               "TAB\xA8"
                               "SPC\xA8"
                               "F\xCE"
                               "USIN\xC7"
                               "NO\xD4"
                               "AN\xC4"
                               "O\xD2"
                               "XO\xD2"
                               "MO\xC4"
                               "\xA7"
                               "AB\xD3"
                               "IN\xD4"
                               "FI\xD8"
                               "SG\xCE"
                               "SQ\xD2"
                               "SI\xCE"
                               "CO\xD3"
                               "TA\xCE"
                               "AT\xCE"
                               "LO\xC7"
                               "EX\xD0"
                               "RN\xC4"
                               "LE\xCE"
                               "LEFT\xA4"
                               "RIGHT\xA4"
                               "MID\xA4"
                               "CHR\xA4"
                               "AS\xC3"
                               "STR\xA4"
                               "VA\xCC"
                               "INST\xD2"
                               "HEX\xA4"
                               "OCT\xA4"
                               "STRING\xA4"
                               "SPACE\xA4"
                               "INKEY\xA4"
                               "INPUT\xA4"
                               "PEE\xCB"
                               "IN\xD0"
                               "POIN\xD4"
                               "FR\xC5"
                               "CSRLI\xCE"
                               "PO\xD3"
                               "TIME\xA4"
                               "DATE\xA4"
                               "ER\xD2"
                               "ER\xCC"
                               "FONT\xA4";

// Steps over one entry for each count above 0x80: 0x82 skips END and FOR and gives NEXT. No zero
// ends the result, so a reader stops at the character with bit 7 set. The token must be below
// T_LAST, or the walk leaves the table.
const char* keyword_text(uint8_t token) {
    const char* k = keywords;
    while (token-- > 0x80)
        while (!(*k++ & 0x80)) {
        }
    return k;
}

static uint8_t upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
static uint8_t is_letter(uint8_t c) {
    c = upper(c);
    return c >= 'A' && c <= 'Z';
}
static uint8_t is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// The token of the keyword spelt by the n characters at s (any case), or 0.
static uint8_t find_keyword(const char* s, uint8_t n) {
    // k stays at the start of an entry while i runs along it, so the skip to the next entry works
    // however far the comparison got.
    const char* k = keywords;
    uint8_t t, i;
    for (t = 0x80; t < T_LAST; t++) {
        for (i = 0;; i++) {
            uint8_t c = k[i] & 0x7F;
            if (i >= n || c != upper(s[i])) break;
            // The keyword ends here, and matches if the word does too. GOTOX fails here against
            // GOTO; GO has already run out of characters in the test above.
            if (k[i] & 0x80) {
                if (i + 1 == n) return t;
                break;
            }
        }
        while (!(*k++ & 0x80)) {
        }
    }
    return 0;
}

// Each pass of the loop takes one item from s; literal and lines carry what an earlier keyword
// means for the items after it. The returned length counts the closing zero.
uint16_t tokenize(const char* s, uint8_t* d, uint16_t room) {
    uint8_t* d0 = d;
    uint8_t literal = 0; // 1: the rest of the line as typed; 2: up to a colon (DATA)
    uint8_t lines = 0;   // numbers here are line numbers (after GOTO and the like)
    while (*s) {
        uint8_t c = *s;
        if ((uint16_t)(d - d0) + 12 > room) error(ERR_LINE_TOO_LONG);
        // Quotes are handled before literal is looked at, so the colon in DATA "A:B" does not end
        // the data. A string left open runs to the end of the line.
        if (c == '"') {
            do
                *d++ = *s++;
            while (*s && *s != '"');
            if (*s) *d++ = *s++;
            continue;
        }
        if (literal == 1 || (literal == 2 && c != ':')) {
            *d++ = *s++;
            continue;
        }
        // The colon that ends DATA arrives here and is then stored like any other character.
        literal = 0;
        if (is_letter(c)) {
            // a word: a keyword when it is one (with a $ or ( of its own), else a name
            uint8_t n = 1, t = 0, w;
            while (is_letter(s[n]) || is_digit(s[n]))
                n++;
            // LEFT$ and TAB( have the $ or ( in their table entry, so the longer spelling is tried
            // first. SIN( is not found that way and matches as SIN below.
            if (s[n] == '$' || s[n] == '(') t = find_keyword(s, n + 1);
            if (t)
                n++;
            else
                t = find_keyword(s, n);
            if (!t) { // a keyword and a number run together, as GOTO100
                for (w = 1; w < n && !is_digit(s[w]); w++) {
                }
                // For GOTO100, w stops at 4, GOTO is found, and 100 is left for the next pass. For
                // A1, w is 1, A is no keyword, and the whole word stays a name.
                if (w < n) t = find_keyword(s, w);
                if (t) n = w;
            }
            if (!t && n > 2 && upper(s[0]) == 'F' && upper(s[1]) == 'N') { // FNname
                t = T_FN;
                n = 2;
            }
            if (t) {
                *d++ = t;
                s += n;
                // Spaces, commas and minus signs leave this set, so both numbers in GOTO 10,20 or
                // LIST 10-20 become line numbers. The next keyword sets it afresh.
                lines = t == T_GOTO || t == T_GOSUB || t == T_THEN || t == T_ELSE ||
                        t == T_RESTORE || t == T_RESUME || t == T_RUN || t == T_LIST ||
                        t == T_DELETE;
                if (t == T_REM) literal = 1;
                if (t == T_DATA) literal = 2;
                continue;
            }
            while (n--)
                *d++ = upper(*s++);
            if (*s == '$' || *s == '%') *d++ = *s++;
            lines = 0;
            continue;
        }
        if (lines && is_digit(c)) { // plain digits: a line number of 16 bits
            uint16_t n = 0;
            const char* e = s;
            // The bound keeps n within 16 bits: 6552 * 10 + 9 is 65529. With 65530 the loop stops
            // at 6553 with a digit left over, and the test below then leaves it to the ordinary
            // number code, as it does when a point or an E follows.
            while (is_digit(*e) && n <= 6552)
                n = n * 10 + (*e++ - '0');
            if (n <= 65529U && *e != '.' && upper(*e) != 'E' && !is_digit(*e)) {
                *d++ = TOK_LINE;
                *d++ = (uint8_t)n;
                *d++ = (uint8_t)(n >> 8);
                s = e;
                continue;
            }
        }
        if (c != ' ' && c != ',' && c != '-') lines = 0;
        if (is_digit(c) || (c == '.' && is_digit(s[1]))) {
            num_t v;
            char text[16];
            const char* e = num_parse(&v, s);
            uint8_t n = (uint8_t)(e - s), i, same;
            num_format(&v, text);
            // Formatted digits start at text[1], hence the i + 1 below. With n at most 14, text[n
            // + 1] is still inside the 16 bytes.
            same = n < 15;
            // The typed text is dropped only if formatting the value gives it back. If 1.50
            // formats as 1.5, the last 0 meets the closing zero at text[4] and the spelling is
            // kept.
            for (i = 0; same && i < n; i++)
                same = upper(s[i]) == text[i + 1];
            // What was typed may be just the beginning of the formatted text.
            if (same && text[n + 1]) same = 0;
            if (same)
                *d++ = TOK_NUM;
            else {
                if (n > 40) error(ERR_SYNTAX);
                *d++ = TOK_NUMTEXT;
                *d++ = n;
                for (i = 0; i < n; i++)
                    *d++ = upper(s[i]);
            }
            // The value follows in both forms. It is copied by bytes because d can stand at any
            // address.
            for (i = 0; i < sizeof v; i++)
                *d++ = ((uint8_t*)&v)[i];
            s = e;
            continue;
        }
        if (c == '?') {
            *d++ = T_PRINT;
            s++;
            continue;
        }
        // A token of its own lets a listing show the apostrophe instead of REM.
        if (c == '\'') {
            *d++ = T_APOSTROPHE;
            s++;
            literal = 1;
            continue;
        }
        *d++ = c;
        s++;
    }
    *d++ = 0;
    return (uint16_t)(d - d0);
}

// p must be at the start of a token outside quotes and remarks, where a typed byte could pass for
// a marker. The closing zero is stepped over like any single byte, so test for it first.
const uint8_t* skip_token(const uint8_t* p) {
    if (*p == TOK_NUM) return p + 1 + sizeof(num_t);
    if (*p == TOK_NUMTEXT) return p + 2 + p[1] + sizeof(num_t);
    if (*p == TOK_LINE) return p + 3;
    return p + 1;
}

void list_tokens(const uint8_t* p) {
    uint8_t quote = 0;
    while (*p) {
        uint8_t c = *p;
        if (c == '"') quote = !quote;
        if (!quote && c == TOK_NUM) {
            char text[16];
            num_format((const num_t*)(p + 1), text);
            // Leaves out the same first character that tokenize passed over when comparing.
            con_puts(text + 1);
        } else if (!quote && c == TOK_LINE) {
            con_print_uint(p[1] | (p[2] << 8));
        } else if (!quote && c == TOK_NUMTEXT) {
            uint8_t i;
            for (i = 0; i < p[1]; i++)
                con_putc(p[2 + i]);
        } else if (!quote && c >= 0x80 && c < T_LAST) {
            const char* k = keyword_text(c);
            do
                con_putc(*k & 0x7F);
            while (!(*k++ & 0x80));
            if (c == T_REM || c == T_APOSTROPHE) { // the rest as typed
                for (p++; *p; p++)
                    con_putc(*p);
                return;
            }
        } else
            con_putc(c);
        // Inside quotes each byte is a character, so it moves on by one and decodes nothing.
        p = quote ? p + 1 : skip_token(p);
    }
}
