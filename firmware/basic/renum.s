; AUTO and RENUM, in assembly for room (see keys.s for the calling convention).
;
; A program line is its length (16 bits), its number (16 bits), the tokens and a 0; the lines
; follow each other in the order of their numbers up to a length of 0. A line number in the
; text (after GOTO, GOSUB, THEN, ELSE, RESTORE, RESUME, RUN, LIST, DELETE, ON ... GOTO and
; ERL =) is TOK_LINE and 16 bits.

    .module renum
    .globl _auto_statement, _renum_statement, _delete_lines, _clear_variables
    .globl _skip_spaces, _accept, _read_line_number, _read_line, _line_buf, _store_typed
    .globl _find_line, _skip_token, _con_puts, _con_print_uint, _con_newline, _con_putc
    .globl _con_cls, _forget_continue, _prompt_jump, _longjmp, _cur_x, illegal
    .globl _forget_line_places, _enter_line, _run_typed, _error

TOK_LINE = 0x03
PROG_START = 0x0A10
KEPT = 0x0A00                   ; magic, the program's end, magic ^ the end (16 bits each)
KEPT_MAGIC = 0xB45C
LAST_LINE = 65529
ERR_SYNTAX = 2

; Working variables, in the second RAM (scratch.h: SCRATCH_RENUM).
first = 0x97A0                  ; the new number of the first line renumbered, or AUTO's line
step = 0x97A2
old = 0x97A4                    ; the first line renumbered: its number, then its address
line = 0x97A6                   ; the line being looked through
quote = 0x97A8
target = 0x97A9

    .area _CODE_APP

; [a][,[b]...]: a line number into (HL) unless it is left out, then A = 1 when a comma
; followed (and was taken).
number_arg:
    push hl
    call _skip_spaces
    pop hl
    dec a
    cp #TOK_LINE
    jr nc,1$
    push hl
    call _read_line_number
    pop hl
    ld (hl),e
    inc hl
    ld (hl),d
1$: ld a,#0x2C
    jp _accept

; (step) must not be 0.
step_arg:
    ld hl,#step
    call number_arg
    ld hl,(step)
    ld a,h
    or l
    ret nz
    jp illegal

to_prompt:
    call _forget_line_places    ; the numbers lead elsewhere now
    call _forget_continue
    ld hl,#_prompt_jump
    ld de,#1
    jp _longjmp

; AUTO [line][,[step]]: numbers the lines typed, from line (10) on by step (10), until BREAK
; or an empty line.
_auto_statement::
    ld hl,#10
    ld (first),hl
    ld (step),hl
    ld hl,#first
    call number_arg
    or a
    call nz,step_arg
1$: ld hl,(first)
    call _con_print_uint
    ld a,#0x20
    call _con_putc
    ld hl,#blank
    ld de,#0
    call _read_line
    or a
    jr z,to_prompt              ; BREAK
    ld hl,#_line_buf
2$: ld a,(hl)
    inc hl
    cp #0x20
    jr z,2$
    or a
    jr z,to_prompt              ; an empty line
    ld hl,(first)
    ld de,#_line_buf
    call _store_typed
    ld hl,(first)
    ld de,(step)
    add hl,de
    jr c,to_prompt
    ld (first),hl
    ld de,#LAST_LINE+1
    sbc hl,de
    jr c,1$
    jr to_prompt
blank:
    .db 0

    .area _CODE_APP

; enter_line(s): the line typed at the prompt, stored when it starts with a line number (up
; to 65529; one blank after it is left out), else carried out.
_enter_line::
1$: ld a,(hl)
    cp #0x20
    jr nz,2$
    inc hl
    jr 1$
2$: sub #0x30
    cp #10
    jp nc,_run_typed
    ld de,#0
3$: ld a,(hl)
    sub #0x30
    cp #10
    jr nc,4$
    push hl
    ld h,d
    ld l,e
    ld bc,#LAST_LINE/10+1
    or a
    sbc hl,bc
    jr nc,5$
    add hl,bc
    add hl,hl
    add hl,hl
    add hl,de
    add hl,hl
    ld e,a
    ld d,#0
    add hl,de
    ex de,hl
    ld hl,#LAST_LINE
    or a
    sbc hl,de
    pop hl
    jr c,5$
    inc hl
    jr 3$
4$: ld a,(hl)
    cp #0x20
    jr nz,6$
    inc hl
6$: ex de,hl
    jp _store_typed
5$: ld a,#ERR_SYNTAX
    jp _error

; delete_lines(from, to): deletes the lines from to to, then the variables, and goes to the
; prompt.
_delete_lines::
    push de
    call _find_line
    pop bc
    ld (old),de                 ; the first line deleted
    ex de,hl
1$: call at_end                 ; HL := the first line kept after them
    jr z,2$
    push hl
    call line_number
    ld h,b
    ld l,c
    or a
    sbc hl,de
    pop hl
    jr c,2$
    call next_line
    jr 1$
2$: push hl
    ld de,(old)
    or a
    sbc hl,de                   ; the bytes deleted
    ex de,hl
    ld hl,(KEPT+2)
    push hl
    or a
    sbc hl,de
    ld (KEPT+2),hl              ; the end moves down
    ld a,l
    xor #<KEPT_MAGIC
    ld (KEPT+4),a
    ld a,h
    xor #>KEPT_MAGIC
    ld (KEPT+5),a
    pop hl                      ; the bytes kept after them, the end mark too
    inc hl
    inc hl
    pop de
    or a
    sbc hl,de
    ld b,h
    ld c,l
    ex de,hl
    ld de,(old)
    ldir
    call _clear_variables
    jp to_prompt

; Z when the line at HL is the end of the program.
at_end:
    ld a,(hl)
    inc hl
    or (hl)
    dec hl
    ret

; HL := the line after the line at HL. Keeps DE.
next_line:
    push de
    ld e,(hl)
    inc hl
    ld d,(hl)
    dec hl
    add hl,de
    pop de
    ret

; DE := the number of the line at HL.
line_number:
    inc hl
    inc hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    dec hl
    dec hl
    dec hl
    ret

; RENUM [new][,[old][,step]]: the lines from old (the first) on are numbered new (10), new +
; step (10), and so on, and every reference to them follows. The lines must stay in their
; order; a reference to a line that does not exist is told ("Undefined line 50 in 20") and
; left as it is.
_renum_statement::
    ld hl,#10
    ld (first),hl
    ld (step),hl
    ld hl,#0
    ld (old),hl
    ld hl,#first
    call number_arg
    or a
    jr z,1$
    ld hl,#old
    call number_arg
    or a
    call nz,step_arg
1$: ld hl,(old)
    call _find_line
    ld (old),de
    ex de,hl
    call at_end
    jp z,to_prompt              ; no line to renumber
    ex de,hl
    ld hl,#PROG_START           ; the line before old must stay below new
    ld bc,#0xFFFF
2$: ld de,(old)
    push hl
    or a
    sbc hl,de
    pop hl
    jr z,3$
    call line_number
    ld b,d
    ld c,e
    call next_line
    jr 2$
3$: inc bc                      ; BC = that line's number + 1, or 0 when there is none
    ld hl,(first)
    or a
    sbc hl,bc
    jp c,illegal
    ex de,hl                    ; each new number must be a line number
    ld de,(first)
4$: call at_end
    jr z,5$
    push hl
    ld hl,#LAST_LINE
    or a
    sbc hl,de
    pop hl
    jp c,illegal
    call next_line
    push hl
    ld hl,(step)
    add hl,de
    ex de,hl
    pop hl
    jr nc,4$
    call at_end                 ; beyond 65535: wrong only when a line follows
    jp nz,illegal
5$:
    ld hl,#PROG_START           ; every reference, by the numbers as they are
6$: call at_end
    jr z,renumber
    ld (line),hl
    ld bc,#4
    add hl,bc
    xor a
    ld (quote),a
7$: ld a,(hl)
    or a
    jr z,9$
    cp #0x22
    jr nz,8$
    ld a,(quote)
    xor #1
    ld (quote),a
    inc hl
    jr 7$
8$: ld a,(quote)
    or a
    jr nz,10$
    ld a,(hl)
    cp #TOK_LINE
    call z,reference
    call _skip_token
    ex de,hl
    jr 7$
10$:
    inc hl
    jr 7$
9$: ld hl,(line)
    call next_line
    jr 6$
renumber:
    ld hl,(old)                 ; then the lines
    ld de,(first)
1$: call at_end
    jp z,to_prompt
    inc hl
    inc hl
    ld (hl),e
    inc hl
    ld (hl),d
    dec hl
    dec hl
    dec hl
    push hl
    ld hl,(step)
    add hl,de
    ex de,hl
    pop hl
    call next_line
    jr 1$

; The reference at HL (TOK_LINE and 16 bits) gets the new number of its line. Keeps HL.
reference:
    push hl
    inc hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    push de
    ex de,hl
    call _find_line             ; DE = the line of that number or the one after it
    pop bc                      ; BC = the number
    ex de,hl
    call at_end
    jr z,undefined
    call line_number
    ex de,hl
    or a
    sbc hl,bc
    ex de,hl
    jr nz,undefined
    ex de,hl                    ; DE = its line
    ld (target),de
    ld hl,(old)
    push hl
    or a
    sbc hl,de
    pop hl
    jr z,2$
    jr nc,3$                    ; before old: it keeps its number
    ld bc,(first)               ; count the lines from old to it
1$: ld de,(target)
    push hl
    or a
    sbc hl,de
    pop hl
    jr z,4$
    push hl
    ld hl,(step)
    add hl,bc
    ld b,h
    ld c,l
    pop hl
    call next_line
    jr 1$
2$: ld bc,(first)
4$: pop hl
    push hl
    inc hl
    ld (hl),c
    inc hl
    ld (hl),b
3$: pop hl
    ret
undefined:
    push bc
    ld hl,#undefined_text
    call _con_puts
    pop hl
    call _con_print_uint
    ld hl,#in_text
    call _con_puts
    ld hl,(line)
    call line_number
    ex de,hl
    call _con_print_uint
    call _con_newline
    pop hl
    ret
undefined_text:
    .ascii "Undefined line "
    .db 0
in_text:
    .ascii " in "
    .db 0
