; KEY (the function keys), FONT$ (the patterns of characters) and the MID$ statement, in
; assembly: they are small here, and room in the ROM is short. They follow the compiler's
; calling convention (first argument in A or HL, the second in L or DE, the rest on the stack;
; results in A or DE) and keep IX; every other register may change.

    .module keys
    .globl _key_statement, _font_function, _font_statement, _mid_statement, _help_statement
    .globl _keyword_text, _con_cls, _con_putc, _con_puts, _con_newline, _get_key, _cur_x, _cur_y
    .globl _prompt_jump, _longjmp, _swap_statement, _str_bottom
    .globl _eval_byte, _expect, _accept, _eval_str, _str_release, _str_make, _error
    .globl _skip_spaces, _variable_ref, _set_function_key, _read_char, _define_char
    .globl _reply_buf, eval_text, illegal

ERR_ILLEGAL_FUNCTION = 5
ERR_TYPE_MISMATCH = 13
MEM_TOP = 0x5000
VT_STR = 0x24
V_STR = 1
VALUE_S = 7                     ; the offset of the string's descriptor in a VALUE
SLOT_TEXT = 38                  ; the longest text of a function key (after its label)

; Working variables, in the second RAM (see scratch.h: SCRATCH_KEYS).
value = 0x9720                  ; a VALUE (9 bytes)
slot = 0x9729                   ; a function key's label and text, FONT$'s or the clock's text (42)
rows = 0x9753                   ; a character's pattern (8 bytes)
number = 0x975B
key_number = 0x975C
vtype = 0x975D
help_token = 0x975E

    .area _CODE_LOW

illegal::
    ld a,#ERR_ILLEGAL_FUNCTION
    jp _error

; Evaluates a string: HL = its characters, B = its length. The temporary is released; its
; characters stay readable until the next string is made.
eval_text::
    ld hl,#value
    call _eval_str
    ld hl,(value+VALUE_S)
    ld b,(hl)
    inc hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    dec hl
    dec hl
    push de
    push bc
    call _str_release
    pop bc
    pop hl
    ret

    .area _CODE

; KEY n, s$: function key n (1 to 6: F1 to F6, 7 to 12: with shift) types s$. Its label is
; the first three characters, in small letters, control characters as blanks.
_key_statement::
    call _eval_byte
    dec a
    cp #12
    jp nc,illegal
    ld (key_number),a
    ld a,#0x2C                  ; ,
    call _expect
    call eval_text
    ld a,b
    cp #SLOT_TEXT+1
    jp nc,illegal
    ld de,#slot
    push hl
    push bc
    ld c,#3
1$: ld a,#0x20                  ; a blank past the end of a short text
    inc b
    dec b
    jr z,3$
    dec b
    ld a,(hl)
    inc hl
    cp #0x20
    jr nc,2$
    ld a,#0x20
2$: cp #0x41                    ; A to Z become a to z
    jr c,3$
    cp #0x5B
    jr nc,3$
    add a,#0x20
3$: ld (de),a
    inc de
    dec c
    jr nz,1$
    pop bc
    pop hl
    ld c,b                      ; the text after the label, and a 0
    ld b,#0
    ld a,c
    or a
    jr z,4$
    ldir
4$: xor a
    ld (de),a
    ld a,(key_number)
    ld de,#slot
    jp _set_function_key

; ( code ): A = the code.
font_code:
    ld a,#0x28                  ; (
    call _expect
    call _eval_byte
    push af
    ld a,#0x29                  ; )
    call _expect
    pop af
    ret

; Writes A in decimal at DE, without leading zeros; DE moves past it.
decimal:
    ld c,#0                     ; 0 until a digit is written
    ld b,#100
    call place
    ld b,#10
    call place
    ld b,#1
    ld c,b
place:                          ; the digit of A for the place B
    ld l,#0x2F
1$: inc l
    sub b
    jr nc,1$
    add a,b
    push af
    ld a,l
    cp #0x30
    jr nz,2$
    inc c
    dec c
    jr z,3$                     ; a leading zero
2$: ld (de),a
    inc de
    ld c,a
3$: pop af
    ret

; FONT$(code), the function (HL = the VALUE): the 8 rows of the character's pattern, top
; first, bit 7 the left dot, as numbers joined by commas: "0,32,80,136,136,248,136,136".
_font_function::
    push hl
    call font_code
    call _read_char
    ld hl,#_reply_buf
    or a
    jr nz,1$
    ld b,#8                     ; no answer: a blank pattern
2$: ld (hl),a
    inc hl
    djnz 2$
    ld hl,#_reply_buf
1$: ld de,#slot
    ld b,#8
3$: push bc
    ld a,(hl)
    inc hl
    push hl
    call decimal
    pop hl
    pop bc
    ld a,#0x2C
    ld (de),a
    inc de
    djnz 3$
    ld a,e                      ; the length, without the last comma
    sub #<slot
    dec a
    push af
    inc sp
    ld hl,#slot
    call _str_make
    pop hl
    ld (hl),#V_STR
    ld bc,#VALUE_S
    add hl,bc
    ld (hl),e
    inc hl
    ld (hl),d
    ret

    .area _CODE_APP

; FONT$(code) = s$: the character's pattern from up to 8 numbers 0 to 255 joined by commas;
; rows left out are blank. Anything else is an Illegal function call.
_font_statement::
    call font_code
    push af
    ld a,#0x3D                  ; =
    call _expect
    call eval_text
    ld de,#rows
    push de
    xor a
    ld c,#8
1$: ld (de),a
    inc de
    dec c
    jr nz,1$
    pop de
    ld c,#8                     ; the rows left
    inc b
    dec b
    jr z,6$
2$: dec c
    jp m,illegal                ; a ninth number
    xor a
    ld (number),a
    ld a,(hl)
    sub #0x30
    cp #10
    jp nc,illegal               ; a number starts with a digit
3$: ld a,(hl)
    sub #0x30
    cp #10
    jr nc,4$
    push de
    ld e,a
    ld a,(number)
    cp #26
    jp nc,illegal               ; (error leaves through the prompt: the stack does not matter)
    ld d,a
    add a,a
    add a,a
    add a,d
    add a,a
    add a,e
    jp c,illegal
    ld (number),a
    pop de
    inc hl
    djnz 3$
4$: ld a,(number)
    ld (de),a
    inc de
    ld a,b
    or a
    jr z,6$
    ld a,(hl)
    cp #0x2C
    jp nz,illegal
    inc hl
    djnz 2$
5$: jp illegal                  ; a comma at the end
6$: pop af
    ld de,#rows
    jp _define_char

; MID$(v$, p[, n]) = s$: the characters of v$ from p on become those of s$, no more than n of
; them and never beyond the end of v$: its length stays. A variable's string is its own, in
; string space, so it is changed in place.
_mid_statement::
    ld a,#0x28                  ; (
    call _expect
    call _skip_spaces
    ld hl,#vtype
    call _variable_ref
    ld a,(vtype)
    cp #VT_STR
    ld a,#ERR_TYPE_MISMATCH
    jp nz,_error
    push de                     ; the variable's descriptor
    ld a,#0x2C
    call _expect
    call _eval_byte             ; p
    push af
    ld a,#0x2C
    call _accept
    or a
    ld a,#0xFF
    call nz,_eval_byte          ; n
    push af
    ld a,#0x29
    call _expect
    ld a,#0x3D
    call _expect
    call eval_text              ; HL = the new characters, B = how many
    pop af
    cp b
    jr c,1$
    ld a,b
1$: ld c,a                      ; C = n, no more than s$ has
    pop af                      ; p
    pop de
    or a
    jp z,illegal
    ex de,hl                    ; HL = v$'s descriptor, DE = the source
    ld b,a
    ld a,(hl)
    cp b
    jp c,illegal                ; p beyond the end of v$
    sub b
    inc a                       ; the characters from p on
    cp c
    jr nc,2$
    ld c,a
2$: inc hl
    ld a,(hl)
    inc hl
    ld h,(hl)
    ld l,a
    push de
    ld e,b
    dec e
    ld d,#0
    add hl,de
    ex de,hl                    ; DE = where they go
    pop hl                      ; HL = the source
    ld b,#0
    ld a,c
    or a
    ret z
    ld a,e                      ; the source may overlap (MID$(A$,2)=A$): copy from the end
    sub l                       ; when the destination lies above it
    ld a,d
    sbc a,h
    jr c,3$
    add hl,bc
    dec hl
    ex de,hl
    add hl,bc
    dec hl
    ex de,hl
    lddr
    ret
3$: ldir
    ret

; SWAP a, b: the values of two variables of one type change places; strings are told their
; new owners.
_swap_statement::
    call _skip_spaces
    ld hl,#vtype
    call _variable_ref
    push de
    ld a,(vtype)
    push af
    ld a,#0x2C
    call _expect
    call _skip_spaces
    ld hl,#vtype
    call _variable_ref
    pop af
    pop hl
    ld c,a
    ld a,(vtype)
    cp c
    ld a,#ERR_TYPE_MISMATCH
    jp nz,_error
    ld a,c
    ld b,#6                     ; the size of its value
    cp #0x4E
    jr z,1$
    ld b,#2
    cp #0x25
    jr z,1$
    ld b,#3
1$: push hl
    push de
2$: ld a,(de)
    ld c,(hl)
    ld (hl),a
    ld a,c
    ld (de),a
    inc hl
    inc de
    djnz 2$
    pop de
    pop hl
    ld a,(vtype)
    cp #VT_STR
    ret nz
    push de
    call own
    pop hl
; The string of the descriptor at HL, when it lies in string space, is told its owner.
own:
    ld a,(hl)
    or a
    ret z
    push hl
    ld c,a
    inc hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    ld hl,(_str_bottom)
    ex de,hl
    or a
    sbc hl,de
    add hl,de
    jr c,1$
    ld de,#MEM_TOP
    or a
    sbc hl,de
    add hl,de
    jr nc,1$
    ld b,#0
    add hl,bc
    inc hl
    pop de
    ld (hl),e
    inc hl
    ld (hl),d
    ret
1$: pop hl
    ret

; HELP: the keywords (statements, then functions) a screen at a time, then the editing keys.
_help_statement::
    call _con_cls
    ld a,#0x80
1$: ld (help_token),a
    call _keyword_text          ; DE = its text; Z past the last keyword
    jr z,8$
    ld h,d
    ld l,e
    ld b,#1
2$: bit 7,(hl)                  ; B = its length
    inc hl
    jr nz,3$
    inc b
    jr 2$
3$: ld a,(_cur_x)               ; on the next line, or the next screen, unless it fits
    add a,b
    cp #21
    jr c,6$
    push de
    push bc
    ld a,(_cur_y)
    cp #2
    jr nz,4$
    call help_next
    jr 5$
4$: call _con_newline
5$: pop bc
    pop de
6$: ld a,(de)
    inc de
    and #0x7F
    push de
    push bc
    call _con_putc
    pop bc
    pop de
    djnz 6$
    ld a,(_cur_x)
    cp #20
    ld a,#0x20
    call c,_con_putc
    ld a,(help_token)
    inc a
    jr 1$
8$: call help_next
    ld hl,#keys_text
    call _con_puts
; The screen is full: a key shows the next one, BREAK leaves.
help_next:
    call _get_key
    push af
    call _con_cls
    pop af
    cp #3                       ; BREAK
    ret nz
    ld hl,#_prompt_jump
    ld de,#1
    jp _longjmp
keys_text:
    .ascii "<- -> HOME DEL: edit"
    .db 0x0D
    .ascii "up: the last line"
    .db 0x0D
    .ascii "BREAK stops, CONT on"
    .db 0
