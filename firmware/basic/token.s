; The tokenizer: the keyword table, a typed line into tokens, and tokens listed back as typed.
; In assembly for room (see keys.s for the calling convention).
;
; Keywords are 0x80 + their place in the table (the enum of basic.h follows it); each is
; spelt with bit 7 set on its last character, after a byte below 0x20 of flags when it has
; any: 1 line numbers follow it, 2 the rest of the line is as typed, 4 the text up to a colon
; is as typed, 8 a name follows (FNname). Number constants are TOK_NUM and a num_t (when
; LIST shows them as they print) or TOK_NUMTEXT, the length, the text typed and a num_t; a
; line number after GOTO and the like is TOK_LINE and 16 bits.

    .module token
    .globl _tokenize, _list_tokens, _skip_token, _keyword_text
    .globl _num_parse, _num_format, _con_puts, _con_putc, _con_print_uint, _error

TOK_NUM = 0x01
TOK_NUMTEXT = 0x02
TOK_LINE = 0x03
F_LINES = 1
F_REST = 2
F_NAME = 8
ERR_SYNTAX = 2
ERR_LINE_TOO_LONG = 22

; Working variables, in the second RAM (scratch.h: SCRATCH_TOKEN).
src = 0x9760                    ; the next character typed
dst = 0x9762                    ; where the next token goes
dst0 = 0x9764
limit = 0x9766                  ; dst beyond it: the line is too long
literal = 0x9768                ; 1: the rest as typed, 2: up to a colon
lines = 0x9769                  ; not 0: numbers are line numbers
wlen = 0x976A                   ; the characters of the word or number being read
ftoken = 0x976B
numv = 0x976C                   ; a num_t (6 bytes)
numtext = 0x9772                ; a number as printed (16 bytes)
nend = 0x9782
lp = 0x9784                     ; list_tokens: the token being listed
quote = 0x9786
wtry = 0x9787

    .area _CODE

keywords:
    .ascii "EN"
    .db 0xC4                    ; END
    .ascii "FO"
    .db 0xD2                    ; FOR
    .ascii "NEX"
    .db 0xD4                    ; NEXT
    .db 0x04
    .ascii "DAT"
    .db 0xC1                    ; DATA
    .ascii "INPU"
    .db 0xD4                    ; INPUT
    .ascii "DI"
    .db 0xCD                    ; DIM
    .ascii "REA"
    .db 0xC4                    ; READ
    .ascii "LE"
    .db 0xD4                    ; LET
    .db 0x01
    .ascii "GOT"
    .db 0xCF                    ; GOTO
    .db 0x01
    .ascii "RU"
    .db 0xCE                    ; RUN
    .ascii "I"
    .db 0xC6                    ; IF
    .db 0x01
    .ascii "RESTOR"
    .db 0xC5                    ; RESTORE
    .db 0x01
    .ascii "GOSU"
    .db 0xC2                    ; GOSUB
    .ascii "RETUR"
    .db 0xCE                    ; RETURN
    .db 0x02
    .ascii "RE"
    .db 0xCD                    ; REM
    .ascii "STO"
    .db 0xD0                    ; STOP
    .ascii "O"
    .db 0xCE                    ; ON
    .ascii "PRIN"
    .db 0xD4                    ; PRINT
    .ascii "CLEA"
    .db 0xD2                    ; CLEAR
    .db 0x01
    .ascii "LIS"
    .db 0xD4                    ; LIST
    .ascii "NE"
    .db 0xD7                    ; NEW
    .ascii "CON"
    .db 0xD4                    ; CONT
    .db 0x01
    .ascii "DELET"
    .db 0xC5                    ; DELETE
    .ascii "RENU"
    .db 0xCD                    ; RENUM
    .ascii "AUT"
    .db 0xCF                    ; AUTO
    .ascii "SAV"
    .db 0xC5                    ; SAVE
    .ascii "LOA"
    .db 0xC4                    ; LOAD
    .ascii "CL"
    .db 0xD3                    ; CLS
    .ascii "LOCAT"
    .db 0xC5                    ; LOCATE
    .ascii "BEE"
    .db 0xD0                    ; BEEP
    .ascii "PSE"
    .db 0xD4                    ; PSET
    .ascii "PRESE"
    .db 0xD4                    ; PRESET
    .ascii "LIN"
    .db 0xC5                    ; LINE
    .ascii "CIRCL"
    .db 0xC5                    ; CIRCLE
    .ascii "POK"
    .db 0xC5                    ; POKE
    .ascii "OU"
    .db 0xD4                    ; OUT
    .ascii "CAL"
    .db 0xCC                    ; CALL
    .ascii "WHIL"
    .db 0xC5                    ; WHILE
    .ascii "WEN"
    .db 0xC4                    ; WEND
    .ascii "DE"
    .db 0xC6                    ; DEF
    .ascii "SWA"
    .db 0xD0                    ; SWAP
    .ascii "ERAS"
    .db 0xC5                    ; ERASE
    .ascii "RANDOMIZ"
    .db 0xC5                    ; RANDOMIZE
    .db 0x01
    .ascii "RESUM"
    .db 0xC5                    ; RESUME
    .ascii "ERRO"
    .db 0xD2                    ; ERROR
    .ascii "KE"
    .db 0xD9                    ; KEY
    .ascii "HEL"
    .db 0xD0                    ; HELP
    .ascii "TIM"
    .db 0xC5                    ; TIME
    .db 0x01
    .ascii "ELS"
    .db 0xC5                    ; ELSE
    .db 0x01
    .ascii "THE"
    .db 0xCE                    ; THEN
    .ascii "T"
    .db 0xCF                    ; TO
    .ascii "STE"
    .db 0xD0                    ; STEP
    .ascii "TAB"
    .db 0xA8                    ; TAB(
    .ascii "SPC"
    .db 0xA8                    ; SPC(
    .db 0x08
    .ascii "F"
    .db 0xCE                    ; FN
    .ascii "USIN"
    .db 0xC7                    ; USING
    .ascii "NO"
    .db 0xD4                    ; NOT
    .ascii "AN"
    .db 0xC4                    ; AND
    .ascii "O"
    .db 0xD2                    ; OR
    .ascii "XO"
    .db 0xD2                    ; XOR
    .ascii "MO"
    .db 0xC4                    ; MOD
    .db 0x02
    .db 0xA7                    ; '
    .ascii "AB"
    .db 0xD3                    ; ABS
    .ascii "IN"
    .db 0xD4                    ; INT
    .ascii "FI"
    .db 0xD8                    ; FIX
    .ascii "SG"
    .db 0xCE                    ; SGN
    .ascii "SQ"
    .db 0xD2                    ; SQR
    .ascii "SI"
    .db 0xCE                    ; SIN
    .ascii "CO"
    .db 0xD3                    ; COS
    .ascii "TA"
    .db 0xCE                    ; TAN
    .ascii "AT"
    .db 0xCE                    ; ATN
    .ascii "LO"
    .db 0xC7                    ; LOG
    .ascii "EX"
    .db 0xD0                    ; EXP
    .ascii "RN"
    .db 0xC4                    ; RND
    .ascii "LE"
    .db 0xCE                    ; LEN
    .ascii "LEFT"
    .db 0xA4                    ; LEFT$
    .ascii "RIGHT"
    .db 0xA4                    ; RIGHT$
    .ascii "MID"
    .db 0xA4                    ; MID$
    .ascii "CHR"
    .db 0xA4                    ; CHR$
    .ascii "AS"
    .db 0xC3                    ; ASC
    .ascii "STR"
    .db 0xA4                    ; STR$
    .ascii "VA"
    .db 0xCC                    ; VAL
    .ascii "INST"
    .db 0xD2                    ; INSTR
    .ascii "HEX"
    .db 0xA4                    ; HEX$
    .ascii "OCT"
    .db 0xA4                    ; OCT$
    .ascii "STRING"
    .db 0xA4                    ; STRING$
    .ascii "SPACE"
    .db 0xA4                    ; SPACE$
    .ascii "INKEY"
    .db 0xA4                    ; INKEY$
    .ascii "INPUT"
    .db 0xA4                    ; INPUT$
    .ascii "PEE"
    .db 0xCB                    ; PEEK
    .ascii "IN"
    .db 0xD0                    ; INP
    .ascii "POIN"
    .db 0xD4                    ; POINT
    .ascii "FR"
    .db 0xC5                    ; FRE
    .ascii "CSRLI"
    .db 0xCE                    ; CSRLIN
    .ascii "PO"
    .db 0xD3                    ; POS
    .ascii "TIME"
    .db 0xA4                    ; TIME$
    .ascii "DATE"
    .db 0xA4                    ; DATE$
    .ascii "ER"
    .db 0xD2                    ; ERR
    .db 0x01
    .ascii "ER"
    .db 0xCC                    ; ERL
    .ascii "FONT"
    .db 0xA4                    ; FONT$
    .db 0                       ; the end of the table

print_word:
    .ascii "PRINT"

; upper: A in capitals. is_digit, is_letter, is_alnum: carry when A is one; A stays.
upper:
    cp #0x61
    ret c
    cp #0x7B
    ret nc
    sub #0x20
    ret

is_digit:
    cp #0x30
    ccf
    ret nc
    cp #0x3A
    ret

is_alnum:
    call is_digit
    ret c
is_letter:
    push bc
    ld b,a
    call upper
    cp #0x41
    ccf
    jr nc,1$
    cp #0x5B
1$: ld a,b
    pop bc
    ret

; keyword_text(A = token): DE = its first character, C = its flags; Z when the token lies
; beyond the table.
_keyword_text::
    ld hl,#keywords
    sub #0x80
    ld b,a
    inc b
1$: ld c,#0
    ld a,(hl)
    or a
    ret z
    cp #0x20
    jr nc,2$
    ld c,a
    inc hl
2$: dec b
    jr z,4$
3$: bit 7,(hl)
    inc hl
    jr z,3$
    jr 1$
4$: ex de,hl
    or a
    ret

; The token of the keyword spelt by the B characters at (src) (any case): A = the token, C =
; its flags; Z when there is none.
find_src:
    ld hl,(src)
; The same for the B characters at HL.
find_keyword:
    ld de,#keywords
    ld a,#0x80
    ld (ftoken),a
1$: ld a,(de)
    or a
    ret z
    ld c,#0
    cp #0x20
    jr nc,2$
    ld c,a
    inc de
2$: push hl
    push bc
3$: ld a,(hl)
    call upper
    ex de,hl
    xor (hl)
    ex de,hl
    and #0x7F
    jr nz,4$
    ld a,(de)
    inc de
    inc hl
    rla
    jr c,6$
    djnz 3$
4$: ld a,(de)                   ; on past this keyword
    inc de
    rla
    jr nc,4$
5$: pop bc
    pop hl
    ld a,(ftoken)
    inc a
    ld (ftoken),a
    jr 1$
6$: djnz 5$                     ; the keyword ended: a match when the characters did too
    pop bc
    pop hl
    ld a,(ftoken)
    or a
    ret

; *dst++ = *src++ (in capitals from emit_src_upper), or A; A = the byte.
emit_src_upper:
    ld hl,(src)
    ld a,(hl)
    inc hl
    ld (src),hl
    call upper
    jr emit
emit_src:
    ld hl,(src)
    ld a,(hl)
    inc hl
    ld (src),hl
emit:
    ld hl,(dst)
    ld (hl),a
    inc hl
    ld (dst),hl
    ret

; tokenize(src, dst, room): the typed line src into tokens at dst; DE = their length with the
; ending 0. A line that does not fit in room is a Line buffer overflow.
_tokenize::
    ld (src),hl
    ld (dst),de
    ld (dst0),de
    pop bc
    pop hl
    push bc
    add hl,de
    ld de,#-12                  ; the most a step below writes but for a long number
    add hl,de
    ld (limit),hl
    xor a
    ld (literal),a
    ld (lines),a
loop:
    ld hl,(src)
    ld a,(hl)
    or a
    jp z,finish
    ld c,a
    ld hl,(limit)
    ld de,(dst)
    or a
    sbc hl,de
    ld a,#ERR_LINE_TOO_LONG
    jp c,_error
    ld a,c
    cp #0x22
    jr nz,not_quote
1$: call emit_src               ; a quoted text as it is
    ld hl,(src)
    ld a,(hl)
    or a
    jr z,loop
    cp #0x22
    jr nz,1$
raw:
    call emit_src
    jr loop
not_quote:
    cp #0x20
    jr nc,1$
    ld hl,(src)                 ; control characters outside quotes are dropped
    inc hl
    ld (src),hl
    jr loop
1$: ld a,(literal)
    dec a
    jr z,raw
    dec a
    jr nz,2$
    ld a,c
    cp #0x3A
    jr nz,raw
2$: xor a
    ld (literal),a
    ld a,c
    call is_letter
    jp nc,not_word
    ld hl,(src)                 ; a word: a keyword (with a $ or ( of its own), or a name
    ld b,#1
3$: inc hl
    ld a,(hl)
    call is_alnum
    jr nc,4$
    inc b
    jr 3$
4$: ld c,a
    ld a,b
    ld (wlen),a
    ld a,c
    cp #0x24
    jr z,5$
    cp #0x28
    jr nz,6$
5$: inc b
    call find_src
    jr z,6$
    ld hl,#wlen
    inc (hl)
    jr found
6$: ld a,(wlen)
    ld b,a
    call find_src
    jr nz,found
    ld hl,(src)                 ; a keyword and a number run together, as GOTO100
    ld b,#0
7$: inc hl
    inc b
    ld a,(wlen)
    cp b
    jr z,8$                     ; no digit in the word
    ld a,(hl)
    call is_digit
    jr nc,7$
    ld a,b
    ld (wtry),a
    call find_src
    jr z,8$
    push af
    ld a,(wtry)
    jr 9$
8$: ld a,(wlen)                 ; FNname
    cp #3
    jr c,name
    ld b,#2
    call find_src
    jr z,name
    bit 3,c
    jr z,name
    push af
    ld a,#2
9$: ld (wlen),a
    pop af
found:                          ; A = the token, C = its flags, (wlen) characters
    call emit
    ld hl,(src)
    ld a,(wlen)
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld (src),hl
    ld a,c
    and #F_LINES
    ld (lines),a
    ld a,c
    rra
    and #3
    ld (literal),a
    jp loop
name:
    ld a,(wlen)
    ld b,a
1$: call emit_src_upper
    djnz 1$
    ld hl,(src)
    ld a,(hl)
    cp #0x24
    jr z,2$
    cp #0x25
    jr nz,3$
2$: call emit_src
3$: xor a
    ld (lines),a
    jp loop
not_word:
    ld a,(lines)
    or a
    jr z,not_line
    ld a,c
    call is_digit
    jr nc,not_line
    ld hl,(src)                 ; a line number: up to 65529, no . E or digit after it
    ld de,#0
1$: ld a,(hl)
    call is_digit
    jr nc,2$
    push hl
    ld hl,#6552
    or a
    sbc hl,de
    jr c,3$
    ld h,d
    ld l,e
    add hl,hl
    add hl,hl
    add hl,de
    add hl,hl
    sub #0x30
    ld e,a
    ld d,#0
    add hl,de
    ex de,hl
    pop hl
    inc hl
    jr 1$
3$: pop hl
2$: ld a,(hl)
    call is_digit
    jr c,not_line
    cp #0x2E
    jr z,not_line
    call upper
    cp #0x45
    jr z,not_line
    push hl
    ld hl,#65529
    or a
    sbc hl,de
    pop hl
    jr c,not_line
    ld (src),hl
    ld a,#TOK_LINE
    call emit
    ld a,e
    call emit
    ld a,d
    call emit
    jp loop
not_line:
    ld a,c                      ; line numbers go on after blanks, commas, - and comparisons
    cp #0x20
    jr z,1$
    cp #0x2C
    jr z,1$
    cp #0x2D
    jr z,1$
    cp #0x3C
    jr c,0$
    cp #0x3F
    jr c,1$
0$: xor a
    ld (lines),a
1$: ld a,c
    call is_digit
    jr c,number
    cp #0x2E
    jr nz,2$
    ld hl,(src)
    inc hl
    ld a,(hl)
    call is_digit
    jr c,number
2$: ld a,c
    ld b,#1
    ld hl,#wlen
    ld (hl),b
    cp #0x3F                    ; ? is PRINT
    jr nz,3$
    ld hl,#print_word
    ld b,#5
    call find_keyword
    jp found
3$: cp #0x27                    ; ' is a keyword of its own
    jp nz,raw
    call find_src
    jp found
number:
    ld hl,#numv
    ld de,(src)
    call _num_parse
    ld (nend),de
    ex de,hl
    ld de,(src)
    or a
    sbc hl,de
    ld a,l
    ld (wlen),a
    ld hl,#numv
    ld de,#numtext
    call _num_format
    ld a,(wlen)                 ; as it prints: TOK_NUM
    cp #15
    jr nc,2$
    ld b,a
    ld hl,(src)
    ld de,#numtext+1
1$: ld a,(hl)
    call upper
    ex de,hl
    cp (hl)
    ex de,hl
    jr nz,2$
    inc hl
    inc de
    djnz 1$
    ld a,(de)
    or a
    jr nz,2$
    ld a,#TOK_NUM
    call emit
    jr 4$
2$: ld a,(wlen)                 ; else TOK_NUMTEXT and the text
    cp #41
    ld a,#ERR_SYNTAX
    jp nc,_error
    ld a,#TOK_NUMTEXT
    call emit
    ld a,(wlen)
    call emit
    ld b,a
3$: call emit_src_upper
    djnz 3$
4$: ld hl,#numv                 ; the value
    ld b,#6
5$: ld a,(hl)
    inc hl
    push hl
    call emit
    pop hl
    djnz 5$
    ld hl,(nend)
    ld (src),hl
    jp loop
finish:
    xor a
    call emit
    ld hl,(dst)
    ld de,(dst0)
    or a
    sbc hl,de
    ex de,hl
    ret

; skip_token(p): DE = the byte after the token at p (a number constant as a whole).
_skip_token::
    ld a,(hl)
    ld de,#7
    dec a
    jr z,2$
    dec a
    jr z,1$
    dec a
    ld e,#3
    jr z,2$
    ld e,#1
    jr 2$
1$: inc hl
    ld a,(hl)
    add a,e
    ld e,a
2$: add hl,de
    ex de,hl
    ret

; list_tokens(p): prints the tokens at p as they were typed, up to the 0.
_list_tokens::
    ld (lp),hl
    xor a
    ld (quote),a
list_next:
    ld hl,(lp)
    ld a,(hl)
    or a
    ret z
    cp #0x22
    jr nz,2$
    ld a,(quote)
    xor #1
    ld (quote),a
    ld a,#0x22
    jr nz,plain
2$: ld c,a
    ld a,(quote)
    or a
    ld a,c
    jr nz,plain
    inc hl
    cp #TOK_NUM
    jr nz,3$
    ld de,#numtext
    call _num_format
    ld hl,#numtext+1
    call _con_puts
    jr next
3$: cp #TOK_LINE
    jr nz,4$
    ld a,(hl)
    inc hl
    ld h,(hl)
    ld l,a
    call _con_print_uint
    jr next
4$: cp #TOK_NUMTEXT
    jr nz,6$
    ld b,(hl)
    inc b
    dec b
    jr z,next
5$: inc hl
    ld a,(hl)
    push hl
    push bc
    call _con_putc
    pop bc
    pop hl
    djnz 5$
    jr next
6$: cp #0x80
    jr c,plain
    call _keyword_text
    jr z,7$
8$: ld a,(de)
    inc de
    push af
    and #0x7F
    push de
    push bc
    call _con_putc
    pop bc
    pop de
    pop af
    rla
    jr nc,8$
    bit 1,c                     ; REM and ': the rest as typed
    jr z,next
    ld hl,(lp)
9$: inc hl
    ld a,(hl)
    or a
    ret z
    push hl
    call _con_putc
    pop hl
    jr 9$
7$: ld hl,(lp)                  ; beyond the table: as it is
    ld a,(hl)
plain:
    call _con_putc
    ld hl,(lp)
    inc hl
    ld (lp),hl
    jp list_next
next:
    ld hl,(lp)
    call _skip_token
    ld (lp),de
    jp list_next
