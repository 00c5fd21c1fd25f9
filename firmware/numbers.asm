; Reading and printing numbers.

; Skip spaces at HL.
skip_spaces:
    ld a,(hl)
    cp ' '
    ret nz
    inc hl
    jr skip_spaces

; Carry set unless only spaces are left at HL.
expect_end:
    call skip_spaces
    or a
    ret z
    scf
    ret

; An optional decimal number at HL: DE keeps its value when the line ends here.
; Carry set when something else than a number follows.
parse_optional:
    call skip_spaces
    or a
    ret z

; Read a decimal number at HL (after spaces) into DE; HL ends after it.
; Carry set when there is no number or it does not fit 16 bits.
parse_num:
    call skip_spaces
    sub '0'
    ret c
    cp 10
    ccf
    ret c
    ld de,0
pn_digit:
    ld a,(hl)
    sub '0'
    jr c,pn_end
    cp 10
    jr nc,pn_end
    push hl
    ld h,d                  ; DE = DE * 10 + digit
    ld l,e
    add hl,hl
    jr c,pn_too_big
    add hl,hl
    jr c,pn_too_big
    add hl,de
    jr c,pn_too_big
    add hl,hl
    jr c,pn_too_big
    ld e,a
    ld d,0
    add hl,de
    jr c,pn_too_big
    ex de,hl
    pop hl
    inc hl
    jr pn_digit
pn_too_big:
    pop hl
    scf
    ret
pn_end:
    ld a,(hl)               ; the number must end at a space or the end of the line
    cp ' '
    ret z
    or a
    ret z
    scf
    ret

; Print A in decimal with two digits at least.
print_2:
    ld l,a
    ld h,0
    ld b,2

; Print HL in decimal with B digits at least.
print_num:
    ld c,0                  ; digits on the stack
pr_divide:
    call div10
    push af
    inc c
    ld a,h
    or l
    jr nz,pr_divide
pr_pad:
    ld a,c
    cp b
    jr nc,pr_out
    xor a
    push af
    inc c
    jr pr_pad
pr_out:
    pop af
    add a,'0'
    call con_putc
    dec c
    jr nz,pr_out
    ret

; HL = HL / 10, A = the remainder.
div10:
    push bc
    ld b,16
    xor a
d10_bit:
    add hl,hl
    rla
    cp 10
    jr c,d10_next
    sub 10
    inc l
d10_next:
    djnz d10_bit
    pop bc
    ret

; A:HL = A:HL / DE (24 bits by 16). Uses the second register set for the remainder.
udiv24:
    push de
    exx
    pop de
    ld hl,0
    exx
    ld b,24
ud_bit:
    add hl,hl               ; the dividend moves left; its top bit enters the remainder
    rla
    exx
    adc hl,hl
    jr c,ud_subtract        ; 17 bits: certainly not below the divisor
    or a
    sbc hl,de
    jr nc,ud_one
    add hl,de
    exx
    djnz ud_bit
    ret
ud_subtract:
    or a
    sbc hl,de
ud_one:
    exx
    inc l                   ; this bit of the quotient is 1
    djnz ud_bit
    ret
