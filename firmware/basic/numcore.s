; The arithmetic of numbers (see num.h): a + b, a - b, a * b and a / b, correctly rounded to
; nearest, ties to even. The operands are copied to X and Y; a result is built with its
; mantissa in HL:DE (high word in HL), the bits below it in HL':DE' (the half at the top),
; its exponent in ex16 (16 bits, so that it may leave the range before the check) and its
; sign in rsign, then rounded and stored at the address in res.
;
; The alternate registers are ours: neither the compiled code nor the interrupt handlers use
; them. IX and IY are left alone.

    .module numcore
    .globl _num_add, _num_sub, _num_mul, _num_div, _num_mul_wide, _num_error
    .globl _num_from_int, _num_from_int16, _num_to_long, _num_to_int, _num_cmp, _num_fix
    .globl _wide, _wide_e

ERR_OVERFLOW = 6
ERR_DIV_ZERO = 11

    .area _DATA
X:      .ds 6
Y:      .ds 6
res:    .ds 2
ex16:   .ds 2
rsign:  .ds 1
count:  .ds 1
keep:   .ds 1                   ; 1: the product goes to _wide, unrounded
_wide:  .ds 8
_wide_e: .ds 2

    .area _CODE_LOW

; Copies *HL to X and *DE to Y; res = HL.
load_xy:
    ld (res),hl
    push de
    ld de,#X
    ld bc,#6
    ldir
    pop hl
    ld de,#Y
    ld bc,#6
    ldir
    ret

; *res = 0.
store_zero:
    ld hl,(res)
    xor a
    ld b,#6
1$: ld (hl),a
    inc hl
    djnz 1$
    ret

; Rounds HL:DE by HL':DE' and stores it with ex16 and rsign at res.
finish:
    exx
    ld a,h
    cp #0x80
    jr c,2$                 ; below the half
    jr nz,1$                ; above it
    ld a,l
    or d
    or e
    jr nz,1$
    exx                     ; exactly the half: to the even one
    bit 0,e
    jr z,store
    jr up
1$: exx
    jr up
2$: exx
    jr store
up: inc e
    jr nz,store
    inc d
    jr nz,store
    inc l
    jr nz,store
    inc h
    jr nz,store
    ld h,#0x80              ; 0xFFFFFFFF + 1: one place up
    ld bc,(ex16)
    inc bc
    ld (ex16),bc
store:
    ld bc,(ex16)
    ld a,b
    or a
    jr nz,3$
    ld a,c
    or a
    jr z,store_zero         ; too small: 0
    ld b,h
    ld c,l
    ld hl,(res)
    ld (hl),e
    inc hl
    ld (hl),d
    inc hl
    ld (hl),c
    inc hl
    ld (hl),b
    inc hl
    ld a,(ex16)
    ld (hl),a
    inc hl
    ld a,(rsign)
    ld (hl),a
    ret
3$: bit 7,b
    jr nz,store_zero
    ld a,#ERR_OVERFLOW
    jp _num_error

_num_sub::
    call load_xy
    ld a,(Y+4)
    or a
    jr z,add_xy
    ld a,(Y+5)
    xor #0x80
    ld (Y+5),a
    jr add_xy

_num_add::
    call load_xy
add_xy:
    ld a,(Y+4)
    or a
    ret z                   ; + 0: a as it is
    ld a,(X+4)
    or a
    jr nz,1$
    ld hl,#Y                ; 0 + b
    ld de,(res)
    ld bc,#6
    ldir
    ret
1$: ; the larger in magnitude to X
    ld hl,#Y+4
    cp (hl)
    jr c,swap
    jr nz,ordered
    ld hl,(X+2)
    ld de,(Y+2)
    or a
    sbc hl,de
    jr c,swap
    jr nz,ordered
    ld hl,(X)
    ld de,(Y)
    or a
    sbc hl,de
    jr nc,ordered
swap:
    ld hl,#X
    ld de,#Y
    ld b,#6
2$: ld a,(de)
    ld c,(hl)
    ld (hl),a
    ld a,c
    ld (de),a
    inc hl
    inc de
    djnz 2$
ordered:
    ld a,(X+4)
    ld l,a
    ld h,#0
    ld (ex16),hl
    ld a,(X+5)
    ld (rsign),a
    ld a,(Y+4)
    ld b,a
    ld a,(X+4)
    sub b
    ld c,a                  ; C = places to shift Y right
    ld hl,(Y+2)
    ld de,(Y)
    exx
    ld hl,#0
    ld d,h
    ld e,l
    ld b,h                  ; B' = sticky: bits shifted out below
    exx
    ld a,c
    cp #64
    jr c,bytes
    ld hl,#0                ; far below: only a sticky bit
    ld d,h
    ld e,l
    exx
    ld e,#1
    exx
    jr aligned
bytes:
    ld a,c
    cp #8
    jr c,bits
    sub #8
    ld c,a
    ld a,e
    exx
    ld c,a
    ld a,e
    or b
    ld b,a
    ld e,d
    ld d,l
    ld l,h
    ld h,c
    exx
    ld e,d
    ld d,l
    ld l,h
    ld h,#0
    jr bytes
bits:
    or a
    jr z,sticky
    ld b,a
3$: srl h
    rr l
    rr d
    rr e
    exx
    rr h
    rr l
    rr d
    rr e
    jr nc,4$
    set 0,b
4$: exx
    djnz 3$
sticky:
    exx
    ld a,b
    or a
    jr z,5$
    set 0,e
5$: exx
aligned:
    ld a,(X+5)
    ld b,a
    ld a,(Y+5)
    xor b
    jp m,subtract
    ; the same signs: X + Y
    ld bc,(X)
    ex de,hl
    add hl,bc
    ex de,hl
    ld bc,(X+2)
    adc hl,bc
    jp nc,finish
    rr h                    ; the carry comes in at the top
    rr l
    rr d
    rr e
    exx
    rr h
    rr l
    rr d
    rr e
    jr nc,6$
    set 0,e
6$: exx
    ld bc,(ex16)
    inc bc
    ld (ex16),bc
    jp finish
subtract:
    ; (X : 0) - (Y : lo)
    exx
    xor a
    sub e
    ld e,a
    ld a,#0
    sbc a,d
    ld d,a
    ld a,#0
    sbc a,l
    ld l,a
    ld a,#0
    sbc a,h
    ld h,a
    exx
    ld b,h
    ld c,l
    ld hl,(X)
    sbc hl,de
    ex de,hl
    ld hl,(X+2)
    sbc hl,bc
    ; normalize: whole bytes, then bits
7$: ld a,h
    or a
    jr nz,9$
    or l
    or d
    or e
    exx
    or h
    or l
    or d
    or e
    exx
    jp z,store_zero         ; equal magnitudes: 0
    ld h,l
    ld l,d
    ld d,e
    exx
    ld a,h
    ld h,l
    ld l,d
    ld d,e
    ld e,#0
    exx
    ld e,a
    ld bc,(ex16)
    ld a,c
    sub #8
    ld c,a
    jr nc,8$
    dec b
8$: ld (ex16),bc
    jr 7$
9$: bit 7,h
    jp nz,finish
    exx
    sla e
    rl d
    rl l
    rl h
    exx
    rl e
    rl d
    rl l
    rl h
    ld bc,(ex16)
    dec bc
    ld (ex16),bc
    jr 9$

; a * b: the mantissas' 64-bit product by shifts and adds, a byte of the multiplier at a time;
; a byte of zeros only shifts.
; The whole product of two numbers, for printing: its 64 bits in _wide (lowest byte first),
; the top bit set, and its exponent in _wide_e.
_num_mul_wide::
    ld a,#1
    jr mul_start
_num_mul::
    xor a
mul_start:
    ld (keep),a
    call load_xy
    ld a,(X+4)
    or a
    jp z,store_zero
    ld b,a
    ld a,(Y+4)
    or a
    jp z,store_zero
    ld l,a
    ld h,#0
    ld c,b
    ld b,#0
    add hl,bc
    ld bc,#-128
    add hl,bc
    ld (ex16),hl
    ld a,(X+5)
    ld b,a
    ld a,(Y+5)
    xor b
    ld (rsign),a
    ; multiplicand X.m: BC (high), BC' (low); multiplier Y.m: DE (high), DE' (low);
    ; product high half HL, HL'
    ld bc,(X+2)
    ld de,(Y+2)
    ld hl,#0
    exx
    ld bc,(X)
    ld de,(Y)
    ld hl,#0
    exx
    ld a,#4
    ld (count),a
m_byte:
    exx
    ld a,e
    exx
    or a
    jr nz,m_bits
    ; a zero byte: (HL HL' DE DE') >> 8
    ld a,e
    exx
    ld e,d
    ld d,a
    ld a,l
    ld l,h
    exx
    ld e,d
    ld d,a
    ld a,l
    ld l,h
    ld h,#0
    exx
    ld h,a
    exx
    jr m_next
m_bits:
    ld a,#8
m_bit:
    exx
    bit 0,e
    jr z,1$
    add hl,bc
    exx
    adc hl,bc
    jr 2$
1$: exx
    or a
2$: rr h
    rr l
    exx
    rr h
    rr l
    exx
    rr d
    rr e
    exx
    rr d
    rr e
    exx
    dec a
    jr nz,m_bit
m_next:
    ld a,(count)
    dec a
    ld (count),a
    jr nz,m_byte
    ; HL HL' : DE DE' -> HL DE : HL' DE'
    push de
    exx
    push hl
    exx
    pop de
    exx
    pop hl
    exx
    bit 7,h
    jr nz,m_done
    exx                     ; below 1/2: one place left
    sla e
    rl d
    rl l
    rl h
    exx
    rl e
    rl d
    rl l
    rl h
    ld bc,(ex16)
    dec bc
    ld (ex16),bc
m_done:
    ld a,(keep)
    or a
    jp z,finish
    ld (_wide+4),de
    ld (_wide+6),hl
    exx
    ld (_wide),de
    ld (_wide+2),hl
    exx
    ld hl,(ex16)
    ld (_wide_e),hl
    ret

; a / b: restoring division of the mantissas, 32 quotient bits, then the next one and whether
; anything remains for the rounding. A divisor of 1/2 (a power of two) only moves the exponent.
_num_div::
    call load_xy
    ld a,(Y+4)
    or a
    jr nz,1$
    ld a,#ERR_DIV_ZERO
    jp _num_error
1$: ld a,(X+4)
    or a
    jp z,store_zero
    ld b,a
    ld a,(Y+4)
    ld c,a
    ld l,b
    ld h,#0
    ld b,#0
    or a
    sbc hl,bc
    ld bc,#129
    add hl,bc
    ld (ex16),hl
    ld a,(X+5)
    ld b,a
    ld a,(Y+5)
    xor b
    ld (rsign),a
    ld hl,(Y+2)
    ld a,h
    cp #0x80
    jr nz,d_general
    ld a,l
    ld hl,(Y)
    or h
    or l
    jr nz,d_general
    ld hl,(X+2)             ; X.m / 0x80000000: X.m itself, exactly
    ld de,(X)
    exx
    ld hl,#0
    ld d,h
    ld e,l
    exx
    jp finish
d_general:
    ; X.m below Y.m: the remainder starts one place left (the first quotient bit is then 1)
    ld hl,(X+2)
    ld de,(Y+2)
    or a
    sbc hl,de
    jr nz,1$
    ld hl,(X)
    ld de,(Y)
    sbc hl,de
1$: jr nc,2$
    ld hl,(ex16)
    dec hl
    ld (ex16),hl
    scf
2$: push af
    ; remainder HL, HL'; divisor BC, BC'; quotient DE, DE'
    ld hl,(X+2)
    ld bc,(Y+2)
    ld de,#0
    exx
    ld hl,(X)
    ld bc,(Y)
    ld de,#0
    exx
    pop af
    jr nc,3$
    exx
    add hl,hl
    exx
    adc hl,hl               ; carry: the bit above 32
    jr 4$
3$: or a
4$: ld a,#32
d_loop:
    jr c,d_force            ; the remainder has a bit above 32: surely not below the divisor
    exx
    or a
    sbc hl,bc
    exx
    sbc hl,bc
    jr nc,d_one
    exx
    add hl,bc
    exx
    adc hl,bc
    or a
    jr d_shift
d_force:
    exx
    or a
    sbc hl,bc
    exx
    sbc hl,bc
d_one:
    scf
d_shift:
    exx
    rl e
    rl d
    exx
    rl e
    rl d
    exx
    add hl,hl
    exx
    adc hl,hl
    dec a
    jr nz,d_loop
    ; the bit after the last one kept (B), and whether anything remains after it (C)
    jr c,6$
    exx
    or a
    sbc hl,bc
    exx
    sbc hl,bc
    jr c,7$
    ld a,#0x80
    jr 8$
6$: ld b,#0x80
    ld c,#1
    jr 9$
7$: exx
    add hl,bc
    exx
    adc hl,bc
    xor a
8$: ld b,a
    ld a,h
    or l
    exx
    or h
    or l
    exx
    ld c,#0
    jr z,9$
    ld c,#1
9$: push bc
    ex de,hl                ; the quotient: HL high ...
    exx
    push de
    exx
    pop de                  ; ... DE low
    exx
    pop bc
    ld h,b                  ; below it: the bit after, and the sticky bit
    ld l,#0
    ld d,#0
    ld e,c
    exx
    jp finish

; num_from_int(a, v): HL = a, the 32-bit v on the stack (taken off here).
_num_from_int::
    pop af                  ; the return address
    pop de                  ; v, low word
    pop bc                  ; v, high word
    push af
from_bcde:
    ld a,b
    or a
    jp p,1$
    call negate_bcde        ; negative: the magnitude, and the sign
    ld a,#0x80
    jr 2$
1$: xor a
2$: push af                 ; the sign
    ld a,#160               ; the exponent of a whole 32-bit number
3$: inc b                   ; whole bytes up while the top one is 0
    dec b
    jr nz,5$
    inc c
    dec c
    jr nz,4$
    inc d
    dec d
    jr nz,4$
    inc e
    dec e
    jr z,zero_a
4$: ld b,c
    ld c,d
    ld d,e
    ld e,#0
    sub #8
    jr 3$
5$: bit 7,b                 ; then bits
    jr nz,6$
    sla e
    rl d
    rl c
    rl b
    dec a
    jr 5$
6$: ld (hl),e
    inc hl
    ld (hl),d
    inc hl
    ld (hl),c
    inc hl
    ld (hl),b
    inc hl
    ld (hl),a
    inc hl
    pop af
    ld (hl),a
    ret
zero_a:
    pop af
zero6:
    ld b,#6
7$: ld (hl),#0
    inc hl
    djnz 7$
    ret

; num_from_int16(a, v): HL = a, DE = v.
_num_from_int16::
    ld a,d
    rlca
    sbc a,a
    ld b,a
    ld c,a
    jr from_bcde

; BC:DE negated.
negate_bcde:
    xor a
    sub e
    ld e,a
    ld a,#0
    sbc a,d
    ld d,a
    ld a,#0
    sbc a,c
    ld c,a
    ld a,#0
    sbc a,b
    ld b,a
    ret

; The magnitude of the number at HL (kept) rounded toward zero: BC:DE, A = its exponent, carry
; clear; carry set when it is 2^32 or more. A number below 1 gives 0.
whole_part:
    push hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    inc hl
    ld c,(hl)
    inc hl
    ld b,(hl)
    inc hl
    ld a,(hl)
    pop hl
    cp #161
    ccf
    ret c
    push af
    sub #129
    jr nc,1$
    ld bc,#0                ; below 1
    ld d,b
    ld e,c
    pop af
    ret
1$: cpl
    add a,#32               ; 160 - e: the places to shift right
2$: cp #8
    jr c,3$
    ld e,d
    ld d,c
    ld c,b
    ld b,#0
    sub #8
    jr 2$
3$: or a
    jr z,5$
4$: srl b
    rr c
    rr d
    rr e
    dec a
    jr nz,4$
5$: pop af
    or a
    ret

; Z when the number at HL (kept), of exponent A (129 to 160), has no bits below the point.
no_fraction:
    sub #160
    neg                     ; the bits below the point
    ret z
    push hl
1$: cp #8
    jr c,2$
    ld b,a
    ld a,(hl)
    or a
    jr nz,9$
    ld a,b
    inc hl
    sub #8
    jr 1$
2$: or a
    jr z,9$
    ld b,a
    ld a,#0xFF
3$: add a,a
    djnz 3$
    cpl
    and (hl)
9$: pop hl
    ret

; A = the sign byte of the number at HL (kept).
sign_of:
    push hl
    ld a,#5
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld a,(hl)
    pop hl
    ret

; num_to_long(a, lo, hi): HL = a, lo and hi on the stack (left there); HL:DE = the value
; rounded toward zero, Overflow outside lo to hi (a number below 1 is 0 without a check).
_num_to_long::
    call whole_part
    jr c,overflow
    cp #129
    jr nc,1$
    ld h,b
    ld l,c
    ret
1$: call sign_of
    bit 7,b
    jr z,2$
    or a                    ; 2^31 or more: only -2^31 itself
    jr z,overflow
    ld a,b
    xor #0x80
    or c
    or d
    or e
    jr nz,overflow
    jr 3$
2$: or a
    call nz,negate_bcde
3$: ld hl,#2                ; lo, past the return address
    add hl,sp
    call below_at           ; v < lo
    jr c,overflow
    push bc
    push de
    ld hl,#10               ; hi < v, with v on the stack
    add hl,sp
    ld e,(hl)
    inc hl
    ld d,(hl)
    inc hl
    ld c,(hl)
    inc hl
    ld b,(hl)
    ld hl,#0
    add hl,sp
    call below_at
    pop de
    pop bc
    jr c,overflow
    ld h,b
    ld l,c
    ret
overflow:
    ld a,#ERR_OVERFLOW
    jp _num_error

; Carry set when the signed BC:DE is below the signed 32 bits at HL (lowest byte first).
below_at:
    ld a,e
    sub (hl)
    inc hl
    ld a,d
    sbc a,(hl)
    inc hl
    ld a,c
    sbc a,(hl)
    inc hl
    ld a,b
    sbc a,(hl)              ; less: S xor V
    jp pe,1$
    rlca
    ret
1$: rlca
    ccf
    ret

; num_to_int(a): HL = a; DE = a rounded to the nearest integer (halves away from zero), as
; 16 bits; Overflow outside. A whole number is taken as it is; any other is a + 1/2 (with a's
; sign), rounded as num_add rounds, then cut toward zero.
_num_to_int::
    call whole_part
    jr c,overflow
    or a
    ret z                   ; 0 (DE = 0)
    cp #129
    jr c,1$
    push bc
    call no_fraction
    pop bc
    jr nz,1$
    call sign_of
    jr int_sign
1$: ld bc,#-12              ; t at SP, the half at SP + 6
    ex de,hl
    ld hl,#0
    add hl,bc
    add hl,sp
    ld sp,hl
    ex de,hl
    push de
    ld bc,#6
    ldir                    ; t = a
    ex de,hl
    dec hl
    ld a,(hl)               ; a's sign
    inc hl
    ld (hl),#0
    inc hl
    ld (hl),#0
    inc hl
    ld (hl),#0
    inc hl
    ld (hl),#0x80
    inc hl
    ld (hl),#128
    inc hl
    ld (hl),a
    pop hl                  ; t
    ld de,#6
    ex de,hl
    add hl,de
    ex de,hl
    call _num_add
    ld hl,#0
    add hl,sp
    call whole_part
    jr c,overflow
    call sign_of
    ld hl,#12
    add hl,sp
    ld sp,hl
int_sign:
    ; BC:DE the magnitude, A the sign: within -32768 to 32767
    ld h,a
    ld a,b
    or c
    jr nz,overflow
    ld a,h
    or a
    jr z,2$
    ld a,d                  ; negative: down to -32768
    xor #0x80
    or e
    ret z
    bit 7,d
    jp nz,overflow
    xor a
    sub e
    ld e,a
    sbc a,a
    sub d
    ld d,a
    ret
2$: bit 7,d
    jp nz,overflow
    ret

; num_cmp(a, b): HL = a, DE = b; A = -1, 0 or 1.
_num_cmp::
    ld bc,#5
    add hl,bc
    ex de,hl
    add hl,bc               ; HL = b's sign, DE = a's
    ld a,(de)
    xor (hl)
    jp p,2$
    dec hl                  ; signs differ: two zeros are equal
    dec de
    ld a,(de)
    or (hl)
    ret z
    inc de
    ld a,(de)
    or a
    ld a,#1
    ret z
    ld a,#-1
    ret
2$: ld a,(de)
    ld c,a                  ; the sign
    ld b,#5                 ; the exponent, then the mantissa from its top byte
3$: dec hl
    dec de
    ld a,(de)
    cp (hl)
    jr nz,4$
    djnz 3$
    xor a
    ret
4$: sbc a,a                 ; carry: a is smaller in magnitude
    add a,a
    inc a
    bit 7,c
    ret z
    neg
    ret

; num_fix(a): HL = a; a's integer part.
_num_fix::
    push hl
    ld bc,#4
    add hl,bc
    ld a,(hl)
    pop hl
    cp #160
    ret nc
    cp #129
    jp c,zero6
    sub #160
    neg                     ; the bits below the point
1$: cp #8
    jr c,2$
    ld (hl),#0
    inc hl
    sub #8
    jr 1$
2$: or a
    ret z
    ld b,a
    ld a,#0xFF
3$: add a,a
    djnz 3$
    and (hl)
    ld (hl),a
    ret
