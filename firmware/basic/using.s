; PRINT USING format$; items: each item printed by the next field of the format, as the
; Microsoft BASICs did. In assembly for room (see keys.s for the calling convention).
;
; Number fields: # a digit, . the point, , (left of the point) a comma between each three
; digits, + first or last the sign, - last a minus or a blank, ** first blanks as *, $$ first
; a $ just before the digits, **$ both, ^^^^ last E notation; at most 24 digits. A number too
; wide for its field is printed whole after a %. String fields: ! the first character, & the
; whole string, \ n blanks \ n + 2 characters. _ prints the character after it; any other
; character prints as it is. The format starts again when items remain; one without a field
; is an Illegal function call.

    .module using
    .globl _using_statement
    .globl _eval, _eval_str, _expect, _accept, _at_statement_end, _str_release
    .globl _num_format, _con_putc, _con_newline, _error, illegal

ERR_TYPE_MISMATCH = 13
V_STR = 1
VALUE_S = 7

; Working variables, in the second RAM (scratch.h: SCRATCH_USING).
uv = 0x97B0                     ; the item (a VALUE)
fv = 0x97B9                     ; the format (a VALUE)
fdesc = 0x97C0                  ; its descriptor (in fv)
fi = 0x97C2                     ; the place in the format
more = 0x97C3                   ; items remain
any = 0x97C4                    ; a field was found
newline = 0x97C5                ; the line ends after the items
kind = 0x97C6                   ; the field found: 0 none, 1 number, 2 string
flen = 0x97C7                   ; its length in the format
strw = 0x97C8                   ; a string field's width (0: the whole string)
lead = 0x97C9                   ; a number field: digit places before the point
decs = 0x97CA                   ; after it
point = 0x97CB
comma = 0x97CC
plus = 0x97CD
star = 0x97CE
dollar = 0x97CF
expf = 0x97D0
trail = 0x97D1                  ; '+' or '-' after the number, or 0
FIELD_BYTES = 12                ; kind to trail
neg = 0x97D2
gl = 0x97D3                     ; the digits in g, the guard digit first
kg = 0x97D4                     ; the value is 0.g[0]g[1]... times 10 to the power kg
count = 0x97D5
room = 0x97D6
zero_int = 0x97D7
g = 0x97D8                      ; '0' and the digits of the number (11 bytes)
ntext = 0x97E3                  ; the number as PRINT prints it (16 bytes)
third = 0x97F3                  ; digits left to the next comma

    .area _CODE

; A = the character at HL, or 0 (and Z) when B is 0.
peek:
    ld a,b
    or a
    ret z
    ld a,(hl)
    ret

; Takes the character at HL: HL and C (the length) up, B down.
take:
    inc hl
    dec b
    inc c
    ret

; Z when the characters at HL and HL + 1 are both A (and there are two).
pair:
    ld e,a
    ld a,b
    cp #2
    jr c,1$
    ld a,(hl)
    cp e
    ret nz
    inc hl
    ld a,(hl)
    dec hl
    cp e
    ret
1$: or a                        ; NZ (A is 0 or 1)
    inc a
    ret

; The field at HL (B characters left): kind, flen and its details.
parse_field:
    push hl
    ld hl,#kind
    ld c,#FIELD_BYTES
1$: ld (hl),#0
    inc hl
    dec c
    jr nz,1$
    pop hl
    call peek
    cp #0x21                    ; !
    jr nz,2$
    ld a,#1
    jr string_field
2$: cp #0x26                    ; &
    jr nz,not_and
    xor a
string_field:
    ld (strw),a
    ld a,#1
    ld (flen),a
    inc a
    ld (kind),a
    ret
not_and:
    cp #0x5C                    ; \ blanks \
    jr nz,5$
4$: call take
    call peek
    cp #0x20
    jr z,4$
    cp #0x5C
    ret nz
    inc c
    ld a,c
    ld (strw),a
    ld (flen),a
    ld a,#2
    ld (kind),a
    ret
5$: cp #0x2B                    ; + first
    jr nz,6$
    ld (plus),a
    call take
6$: ld a,#0x2A                  ; ** (and $)
    call pair
    jr nz,7$
    ld (star),a
    call take
    call take
    ld a,#2
    ld (lead),a
    call peek
    cp #0x24
    jr nz,8$
    ld (dollar),a
    call take
    ld a,#3
    ld (lead),a
    jr 8$
7$: ld a,#0x24                  ; $$
    call pair
    jr nz,8$
    ld (dollar),a
    call take
    call take
    ld a,#2
    ld (lead),a
8$: call peek                   ; # and commas
    cp #0x23
    jr z,10$
    cp #0x2C
    jr nz,11$
    ld a,b                      ; a comma counts when a #, a comma or the point follows
    cp #2
    jr c,11$
    inc hl
    ld a,(hl)
    dec hl
    cp #0x23
    jr z,9$
    cp #0x2C
    jr z,9$
    cp #0x2E
    jr nz,11$
9$: ld (comma),a
10$:
    call take
    ld de,#lead
    ld a,(de)
    inc a
    ld (de),a
    jr 8$
11$:
    call peek                   ; the point and the # after it
    cp #0x2E
    jr nz,13$
    call take
    ld (point),a
12$:
    call peek
    cp #0x23
    jr nz,13$
    call take
    ld de,#decs
    ld a,(de)
    inc a
    ld (de),a
    jr 12$
13$:
    ld a,(lead)
    ld e,a
    ld a,(decs)
    add a,e
    ret z                       ; no digit places: no field
    cp #25
    jp nc,illegal
    ld a,b                      ; ^^^^
    cp #4
    jr c,15$
    push hl
    ld e,#4
14$:
    ld a,(hl)
    inc hl
    cp #0x5E
    jr nz,16$
    dec e
    jr nz,14$
    pop hl
    ld (expf),a
    call take
    call take
    call take
    call take
    jr 15$
16$:
    pop hl
15$:
    ld a,(plus)                 ; + or - last
    or a
    jr nz,17$
    call peek
    cp #0x2B
    jr z,18$
    cp #0x2D
    jr nz,17$
18$:
    ld (trail),a
    call take
17$:
    ld a,c
    ld (flen),a
    ld a,#1
    ld (kind),a
    ret

; HL := the format's characters from fi on, B := how many.
format_here:
    ld hl,(fdesc)
    ld a,(hl)
    inc hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    ld hl,#fi
    sub (hl)
    ld b,a
    ld l,(hl)
    ld h,#0
    add hl,de
    ret

putc:
    push hl
    push bc
    push de
    call _con_putc
    pop de
    pop bc
    pop hl
    ret

; B times the character A.
repeat:
    inc b
1$: dec b
    ret z
    push af
    call putc
    pop af
    jr 1$

_using_statement::
    ld hl,#fv
    call _eval_str
    ld a,#0x3B                  ; ;
    call _expect
    xor a
    ld (fi),a
    ld (any),a
    inc a
    ld (newline),a
    call _at_statement_end
    xor #1
    ld (more),a
next_field:
    call format_here            ; literal characters up to a field
    ld a,b
    or a
    jr nz,2$
    ld a,(more)                 ; the end of the format
    or a
    jp z,done
    ld a,(any)
    or a
    jp z,illegal
    xor a
    ld (fi),a
    jp next_field
2$: push hl
    push bc
    call parse_field
    pop bc
    pop hl
    ld a,(kind)
    or a
    jr nz,4$
    ld c,#1
    ld a,(hl)
    cp #0x5F                    ; _ and the character after it
    jr nz,3$
    dec b
    jr z,3$
    inc hl
    inc c
    ld a,(hl)
3$: call putc
    ld a,(fi)
    add a,c
    ld (fi),a
    jp next_field
4$: ld a,(more)
    or a
    jp z,done
    ld (any),a
    ld a,(flen)
    ld hl,#fi
    add a,(hl)
    ld (hl),a
    ld hl,#uv
    call _eval
    ld a,(kind)
    dec a
    ld a,(uv)
    jr nz,5$
    or a                        ; a number field
    jr nz,mismatch
    call number
    jr 6$
5$: dec a                       ; a string field
    jr nz,mismatch
    call string
6$: ld a,#0x3B                  ; the next item after ; or ,
    call _accept
    or a
    jr nz,7$
    ld a,#0x2C
    call _accept
    or a
    jr nz,7$
    xor a
    ld (more),a
    jp next_field
7$: call _at_statement_end
    or a
    jp z,next_field
    xor a
    ld (more),a
    ld (newline),a
    jp next_field
done:
    ld hl,(fdesc)
    call _str_release
    ld a,(newline)
    or a
    ret z
    jp _con_newline
mismatch:
    ld a,#ERR_TYPE_MISMATCH
    jp _error

; The string item in its field.
string:
    ld hl,(uv+VALUE_S)
    push hl
    ld c,(hl)                   ; C = its length
    inc hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    ex de,hl
    ld a,(strw)
    ld b,a
    or a
    jr nz,1$
    ld b,c                      ; &: all of it
1$: inc b
2$: dec b
    jr z,4$
    ld a,#0x20
    inc c
    dec c
    jr z,3$
    ld a,(hl)
    inc hl
    dec c
3$: call putc
    jr 2$
4$: pop hl
    jp _str_release

    .area _CODE_APP

; A := digit A of g (A signed), '0' outside it.
digit:
    or a
    jp m,1$
    ld hl,#gl
    cp (hl)
    jr nc,1$
    ld hl,#g
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld a,(hl)
    ret
1$: ld a,#0x30
    ret

; Prints B digits of g from A on.
digits:
    inc b
1$: dec b
    ret z
    push af
    call digit
    call putc
    pop af
    inc a
    jr 1$

; Rounds g at digit A (signed): the digits from A on are dropped, carrying into those before.
round:
    or a
    jp m,zero
    jr z,zero
    ld hl,#gl
    cp (hl)
    ret nc
    ld (hl),a
    ld hl,#g
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld a,(hl)
    cp #0x35
    ret c
1$: dec hl
    inc (hl)
    ld a,(hl)
    cp #0x3A
    ret c
    ld (hl),#0x30
    jr 1$
zero:
    xor a
    ld (gl),a
    ret

; A := the first digit of g not 0 (Z when there is none).
first_digit:
    ld hl,#g
    ld a,(gl)
    ld b,a
    ld c,#0
1$: ld a,b
    or a
    ret z
    ld a,(hl)
    cp #0x30
    jr nz,2$
    inc hl
    inc c
    dec b
    jr 1$
2$: ld a,c
    or #0x80                    ; NZ, and A & 0x7F the place
    ret

; E notation: the digits left-justified, the exponent adjusted.
e_notation:
    ld a,(plus)                 ; a place for the sign unless + or - is given
    ld c,a
    ld a,(trail)
    or c
    ld c,#0
    jr nz,1$
    inc c
1$: ld a,c
    ld (room),a
    ld a,(lead)
    sub c
    jr nc,2$
    xor a
2$: ld (count),a                ; the digits before the point
    ld hl,#decs
    add a,(hl)
    inc a
    call round
    call first_digit
    ld e,#0
    ld a,#1
    jr z,3$
    ld e,c
    xor a
3$: ld (zero_int),a
    ld a,(room)
    push de
    call lead_sign
    pop de
    ld a,(count)
    ld b,a
    ld a,e
    push de
    call digits
    pop de
    ld a,(point)
    or a
    jr z,4$
    ld a,#0x2E
    call putc
    ld a,(decs)
    ld b,a
    ld a,(count)
    add a,e
    push de
    call digits
    pop de
4$: ld a,#0x45
    call putc
    xor a                       ; the exponent (0 for 0)
    ld hl,#zero_int
    or (hl)
    ld a,#0
    jr nz,5$
    ld a,(kg)
    sub e
    ld hl,#count
    sub (hl)
5$: ld c,#0x2B
    or a
    jp p,6$
    neg
    ld c,#0x2D
6$: ld b,a
    ld a,c
    call putc
    ld a,b
    ld c,#0x2F
7$: inc c
    sub #10
    jr nc,7$
    add a,#0x3A
    ld b,a
    ld a,c
    call putc
    ld a,b
    call putc
    jp trail_sign

    .area _CODE_LOW

; The sign before the number: with + first, + or -; with a sign after the number, none;
; else - for a negative number and, when A is not 0, a blank for another.
lead_sign:
    ld c,a
    ld a,(plus)
    or a
    jr z,1$
    ld a,(neg)
    or a
    ld a,#0x2B
    jr z,3$
    jr 2$
1$: ld a,(trail)
    or a
    ret nz
    ld a,(neg)
    or a
    jr nz,2$
    or c
    ret z
    ld a,#0x20
    jr 3$
2$: ld a,#0x2D
3$: jp putc

; The sign after the number: - or a blank (-), + or - (+).
trail_sign:
    ld a,(trail)
    or a
    ret z
    ld c,a
    ld a,(neg)
    or a
    ld a,#0x2D
    jr nz,1$
    ld a,c
    cp #0x2D
    jr nz,1$
    ld a,#0x20
1$: jp putc

; The number item in its field.
number:
    ld hl,#uv+6                 ; its sign, and the number made positive
    ld a,(uv+5)
    or a
    jr z,1$
    ld a,(hl)
1$: ld (hl),#0
    ld (neg),a
    ld hl,#uv+1
    ld de,#ntext
    call _num_format
    ld hl,#ntext+1              ; g := '0' and its digits; C := the places before the point
    ld de,#g+1
    ld a,#0x30
    ld (g),a
    ld a,#1
    ld (gl),a
    ld c,#0
    xor a
    ld (count),a                ; 1 once the point has passed
2$: ld a,(hl)
    inc hl
    or a
    jr z,6$
    cp #0x2E
    jr nz,3$
    ld a,#1
    ld (count),a
    jr 2$
3$: cp #0x45
    jr z,5$
    cp #0x30
    jr nz,4$
    ld b,a
    ld a,(gl)
    dec a
    ld a,b
    jr nz,4$
    ld a,(count)                ; a zero before the first digit: after the point, the places
    or a                        ; move
    jr z,2$
    dec c
    jr 2$
4$: ld (de),a
    inc de
    push hl
    ld hl,#gl
    inc (hl)
    pop hl
    ld a,(count)
    or a
    jr nz,2$
    inc c
    jr 2$
5$: ld e,(hl)                   ; E+dd or E-dd
    inc hl
    ld a,(hl)
    inc hl
    sub #0x30
    ld b,a
    add a,a
    add a,a
    add a,b
    add a,a
    ld b,a
    ld a,(hl)
    sub #0x30
    add a,b
    ld b,a
    ld a,e
    cp #0x2D
    ld a,b
    jr nz,7$
    neg
7$: add a,c
    ld c,a
6$: ld a,c
    inc a
    ld (kg),a                   ; (with the guard digit)
    ld a,(expf)
    or a
    jp nz,e_notation
    ld a,(decs)                 ; rounded to the places after the point
    ld hl,#kg
    add a,(hl)
    call round
    call first_digit            ; the whole digits
    ld c,#0
    jr z,8$
    and #0x7F
    ld c,a
    ld a,(kg)
    sub c
    ld c,a
    jp p,8$
    ld c,#0
8$: ld a,c
    ld (count),a
    ld b,a                      ; B := the width of the sign, $, digits and commas
    ld a,(plus)
    or a
    jr nz,9$
    ld a,(trail)
    or a
    jr nz,10$
    ld a,(neg)
    or a
    jr z,10$
9$: inc b
10$:
    ld a,(dollar)
    or a
    jr z,11$
    inc b
11$:
    ld a,(comma)
    or a
    jr z,13$
    ld a,c
    or a
    jr z,13$
    dec a
12$:
    sub #3
    jr c,13$
    inc b
    jr 12$
13$:
    ld a,(lead)                 ; E := the places before the point
    ld e,a
    ld a,(plus)
    or a
    jr z,14$
    inc e
14$:
    xor a
    ld (zero_int),a
    ld a,c
    or a
    jr nz,15$
    ld a,b                      ; no whole digit: a 0 where it fits
    cp e
    jr nc,15$
    inc b
    ld a,#1
    ld (zero_int),a
15$:
    ld a,e
    sub b
    jr nc,16$
    ld a,#0x25                  ; too wide: % and all of it
    call putc
    xor a
16$:
    ld b,a
    ld a,(star)
    or a
    ld a,#0x20
    jr z,17$
    ld a,#0x2A
17$:
    call repeat
    xor a
    call lead_sign
    ld a,(dollar)
    or a
    ld a,#0x24
    call nz,putc
    ld a,(zero_int)
    or a
    ld a,#0x30
    call nz,putc
    ld a,(count)                ; the whole digits, with commas
    ld c,a
    ld a,(kg)
    sub c
    ld d,a                      ; D = the digit of g
    ld a,c
18$:
    sub #3
    jr nc,18$
    add a,#3
    ld (third),a                ; the digits up to the first comma
19$:
    ld a,c
    or a
    jr z,21$
    ld a,(third)
    or a
    jr nz,20$
    ld a,#3
    ld (third),a
    ld a,(comma)
    or a
    ld a,#0x2C
    call nz,putc
20$:
    ld a,d
    call digit
    call putc
    inc d
    dec c
    ld hl,#third
    dec (hl)
    jr 19$
21$:
    ld a,(point)                ; the point and the places after it
    or a
    jr z,22$
    ld a,#0x2E
    call putc
    ld a,(decs)
    ld b,a
    ld a,(kg)
    call digits
22$:
    jp trail_sign

