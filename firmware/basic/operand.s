; The loop of expressions (see expr.c): an operand and the binary operators after it that bind at
; least as tightly as a given precedence, by precedence climbing. The common cases are done here:
; a number constant, a simple numeric variable whose place is known, and + - * / and the
; comparisons of two numbers. Everything else goes to expr.c's primary(), unary() and apply().
;
; VALUE: type (0 a number), the number (6 bytes), the string descriptor (2 bytes).

    .module operand
    .globl _operand, _eval, _known_variable, _variable_ref, _variable_ref_found
    .globl _txt, _primary, _unary, _apply, _error
    .globl _num_add, _num_sub, _num_mul, _num_div, _num_cmp
    .globl _precedence_of_char, _precedence_of_token

TOK_NUM = 0x01
VT_NUM = 'N'
VAR_PLACES_HIGH = 0x94          ; the places of variables: 64 of 8 bytes at 0x9400 (places.h)
STACK_LIMIT_HIGH = 0x53         ; the stack must stay above 0x5300 (basic.h)
ERR_OUT_OF_MEMORY = 7
P_COMPARE = 5

    .area _CODE

; eval(v): HL = v; the whole expression.
_eval::
    ld a,#1
    jr operand_a

; operand(v, min): HL = v, min on the stack (taken off here).
_operand::
    pop de
    dec sp
    pop af
    push de
; HL = v, A = min. The frame: b (a VALUE) at 0(ix), min at 9(ix), v at 10(ix).
operand_a:
    push ix
    push hl
    ld ix,#-10
    add ix,sp
    ld sp,ix
    ld 9(ix),a
    ld hl,#0
    add hl,sp
    ld a,h
    cp #STACK_LIMIT_HIGH
    jr nc,1$
    ld a,#ERR_OUT_OF_MEMORY
    call _error
1$: ld hl,(_txt)
    ld a,(hl)
    cp #' '
    call z,spaces
    cp #'-'
    jr z,2$
    cp #'+'
    jr z,2$
    ld hl,#_precedence_of_token ; the first byte: the token of NOT
    cp (hl)
    jr nz,3$
2$: ld l,10(ix)
    ld h,11(ix)
    call _unary
    jr loop
3$: ld hl,(_txt)
    cp #TOK_NUM
    jr nz,4$
    inc hl                      ; a number constant: its 6 bytes
    ld e,10(ix)
    ld d,11(ix)
    xor a
    ld (de),a
    inc de
    ld bc,#6
    ldir
    ld (_txt),hl
    jr loop
4$: sub #'A'
    cp #26
    jr nc,slow_primary
    ld a,l                      ; a name: its place, if known, of a simple number
    and #31                     ; the slot: the name's address, its low 6 bits (places.h)
    add a,a
    add a,a
    add a,a
    ld e,a
    ld a,l
    and #32
    rlca
    rlca
    rlca
    or #VAR_PLACES_HIGH
    ld d,a
    ld a,(de)
    cp l
    jr nz,slow_primary
    inc e
    ld a,(de)
    cp h
    jr nz,slow_primary
    inc e
    ld a,(de)
    ld c,a
    inc e
    ld a,(de)
    ld b,a                      ; BC = the text after the name
    inc e
    ld a,(de)
    ld l,a
    inc e
    ld a,(de)
    ld h,a                      ; HL = the value
    inc e
    ld a,(de)
    cp #VT_NUM
    jr nz,slow_primary
    inc e
    ld a,(de)
    or a
    jr nz,slow_primary
    ld (_txt),bc
    ld e,10(ix)
    ld d,11(ix)
    xor a
    ld (de),a
    inc de
    ld bc,#6
    ldir
    jr loop
slow_primary:
    ld l,10(ix)
    ld h,11(ix)
    call _primary
loop:
    ld hl,(_txt)
    ld a,(hl)
    cp #' '
    call z,spaces
    ld c,a                      ; C = the operator
    call precedence
    or a
    jp z,done
    cp 9(ix)
    jp c,done
    ld hl,(_txt)
    inc hl
    ld (_txt),hl
    ld b,#0                     ; B = the comparisons' bits: 1 less, 2 equal, 4 greater
    cp #P_COMPARE
    jr nz,7$
5$: ld e,a
    ld a,c
    cp #'<'
    ld d,#1
    jr z,6$
    cp #'='
    ld d,#2
    jr z,6$
    ld d,#4
6$: ld a,b
    or d
    ld b,a
    call spaces
    ld c,a
    cp #'<'
    jr z,65$
    cp #'='
    jr z,65$
    cp #'>'
    jr nz,66$
65$: ld hl,(_txt)
    inc hl
    ld (_txt),hl
    ld a,e
    jr 5$
66$: ld a,e
7$: push bc
    inc a                       ; the right operand binds tighter
    push ix
    pop hl
    call operand_a
    pop bc
    ; both numbers: done here
    ld l,10(ix)
    ld h,11(ix)
    ld a,(hl)
    or 0(ix)
    jr nz,general
    inc hl                      ; HL = v's number, DE = b's
    push ix
    pop de
    inc de
    ld a,b
    or a
    jr nz,compare
    ld a,c
    cp #'+'
    jr nz,8$
    call _num_add
    jr loop
8$: cp #'-'
    jr nz,9$
    call _num_sub
    jp loop
9$: cp #'*'
    jr nz,10$
    call _num_mul
    jp loop
10$: cp #'/'
    jr nz,general
    call _num_div
    jp loop
compare:
    push hl
    push bc
    call _num_cmp
    pop bc
    pop hl
    ld d,#1                     ; the bit of the outcome
    or a
    jp m,11$
    ld d,#2
    jr z,11$
    ld d,#4
11$: ld a,b
    and d
    ld b,#6
    jr z,12$
    ld (hl),#0                  ; true: -1
    inc hl
    ld (hl),#0
    inc hl
    ld (hl),#0
    inc hl
    ld (hl),#0x80
    inc hl
    ld (hl),#129
    inc hl
    ld (hl),#0x80
    jp loop
12$: ld (hl),a                  ; false: 0
    inc hl
    djnz 12$
    jp loop
general:
    push bc                     ; apply(v, b, op | rel << 8)
    push ix
    pop de
    ld l,10(ix)
    ld h,11(ix)
    call _apply
    jp loop
done:
    ld hl,#12                   ; past b, min and v
    add hl,sp
    ld sp,hl
    pop ix
    ret

; A = *txt after the blanks, which txt passes.
spaces:
    ld hl,(_txt)
1$: ld a,(hl)
    cp #' '
    ret nz
    inc hl
    ld (_txt),hl
    jr 1$

; A = the precedence of the binary operator C (0: none).
precedence:
    ld a,c
    sub #'*'
    jr c,2$
    cp #'^' - '*' + 1
    jr nc,1$
    ld hl,#_precedence_of_char
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld a,(hl)
    ret
1$: ld hl,#_precedence_of_token
    ld a,c
    sub (hl)
    jr c,2$
    cp #5
    jr nc,2$
    inc a
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld a,(hl)
    ret
2$: xor a
    ret

; known_variable(type): HL = type; when the name at txt is a simple variable whose place is
; known, DE = its value, *type its type and txt passes the name; else DE = 0, txt unmoved.
_known_variable::
    ld de,(_txt)
    ld a,e
    and #31
    add a,a
    add a,a
    add a,a
    ld c,a
    ld a,e
    and #32
    rlca
    rlca
    rlca
    or #VAR_PLACES_HIGH
    ld b,a
    ld a,(bc)
    cp e
    jr nz,1$
    inc c
    ld a,(bc)
    cp d
    jr nz,1$
    ld a,c
    add a,#6
    ld c,a
    ld a,(bc)                   ; an array's name length: 0 for a simple variable
    or a
    jr nz,1$
    dec c
    ld a,(bc)
    ld (hl),a
    dec c
    ld a,(bc)
    ld d,a
    dec c
    ld a,(bc)
    ld e,a
    dec c
    ld a,(bc)
    ld h,a
    dec c
    ld a,(bc)
    ld l,a
    ld (_txt),hl
    ret
1$: ld de,#0
    ret

; variable_ref(type): the place known, or found by vars.c.
_variable_ref::
    push hl
    call _known_variable
    pop hl
    ld a,d
    or e
    ret nz
    jp _variable_ref_found

