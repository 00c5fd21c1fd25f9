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
