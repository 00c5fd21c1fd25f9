; The clock: the sub-processor's clock plus an offset of our own. The sub-processor's clock
; cannot be set from here, so TIME$ = and DATE$ = change the offset, which TIME$, DATE$ and
; TIME apply. The offset lies in RAM beside the program's record and, like the program,
; survives a reset; a cold start clears it. From 1980 to 2099 every fourth year is a leap
; year. In assembly for room (see keys.s for the calling convention).

    .module clock
    .globl _clock_text, _time_statement, _clock_statement, _clock_forget
    .globl _read_clock, _str_make, _con_puts, _con_newline, _expect, eval_text, illegal

V_STR = 1
VALUE_S = 7
FIRST_YEAR = 1980
LAST_YEAR = 2099

; The offset: whole days (modulo 65536), then hours, minutes, seconds.
offset = 0x0A06
offset_hms = 0x0A08

; Working variables, in the second RAM (scratch.h: SCRATCH_CLOCK).
now = 0x9700                    ; year (high, low), month, day, weekday, hours, minutes, seconds
target = 0x9708                 ; a date: year (high, low), month, day; or hours, minutes, seconds
field = 0x970C                  ; the three numbers of TIME$ = or DATE$ = (16 bits each)
year = 0x9712
month = 0x9714
limit = 0x9715
subtract = 0x9716
sep = 0x9717
fptr = 0x9718
digits = 0x971A
text = 0x9729                   ; keys.s's slot: the text made here (20 bytes)

    .area _CODE

_clock_forget::
    ld hl,#offset
    ld b,#5
    xor a
1$: ld (hl),a
    inc hl
    djnz 1$
    ret

month_days:
    .db 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31

; A := the length of month E (1 to 12) of the year whose low byte is C. Keeps HL, DE, BC.
month_length:
    push hl
    ld hl,#month_days-1
    ld a,l
    add a,e
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld a,(hl)
    pop hl
    cp #28
    ret nz
    ld a,c
    and #3
    ld a,#28
    ret nz
    inc a
    ret

; DE := the length of year BC.
year_length:
    ld de,#365
    ld a,c
    and #3
    ret nz
    inc de
    ret

; HL := the days since 1 January 1980 of the date at HL (year high, year low, month, day).
day_number:
    ld d,(hl)
    inc hl
    ld e,(hl)
    inc hl
    ld (year),de
    ld a,(hl)
    inc hl
    ld (month),a
    ld a,(hl)
    dec a
    ld l,a
    ld h,#0
    ld bc,#FIRST_YEAR
1$: push hl                     ; the years before
    ld hl,(year)
    or a
    sbc hl,bc
    pop hl
    jr z,2$
    jr c,2$
    call year_length
    add hl,de
    inc bc
    jr 1$
2$: ld bc,(year)                ; the months before
    ld e,#1
3$: ld a,(month)
    cp e
    ret z
    ret c
    call month_length
    add a,l
    ld l,a
    jr nc,4$
    inc h
4$: inc e
    jr 3$

; (HL) := (HL) + (DE), or (HL) - (DE) when A is not 0, on hours, minutes and seconds;
; A := the day carried or borrowed.
add_hms:
    ld (subtract),a
    ld bc,#2
    add hl,bc
    ex de,hl
    add hl,bc
    ex de,hl
    ld b,#3
    ld c,#0                     ; the carry
1$: ld a,b
    dec a
    ld a,#60
    jr nz,2$
    ld a,#24
2$: ld (limit),a
    ld a,(de)
    add a,c
    ld c,a
    ld a,(subtract)
    or a
    ld a,(hl)
    push hl
    ld hl,#limit
    jr z,3$
    sub c
    ld c,#0
    jr nc,5$
    add a,(hl)
    inc c
    jr 5$
3$: add a,c
    ld c,#0
    cp (hl)
    jr c,5$
    sub (hl)
    inc c
5$: pop hl
    ld (hl),a
    dec hl
    dec de
    djnz 1$
    ld a,c
    ret

; Fills now with the clock, the offset applied. Z (and zeros) when the sub-processor did not
; answer.
clock_now:
    ld hl,#now
    call _read_clock
    or a
    jr nz,1$
    ld hl,#now
    ld b,#8
0$: ld (hl),a
    inc hl
    djnz 0$
    ret
1$: ld hl,#now
    call day_number
    ld de,(offset)
    add hl,de
    push hl
    ld hl,#now+5
    ld de,#offset_hms
    xor a
    call add_hms
    pop hl
    ld e,a
    ld d,#0
    add hl,de                   ; the day
    push hl
    inc hl                      ; the weekday: 1 January 1980 was a Tuesday
    inc hl
    ld de,#7*8192
2$: or a
    sbc hl,de
    jr nc,3$
    add hl,de
3$: srl d
    rr e
    ld a,d                      ; on down to 7
    or a
    jr nz,2$
    ld a,e
    cp #7
    jr nc,2$
    inc l                       ; 0xFF00 >> (weekday + 1)
    ld b,l
    ld de,#0xFF00
4$: srl d
    rr e
    djnz 4$
    ld a,e
    ld (now+4),a
    pop hl
    ld bc,#FIRST_YEAR
5$: call year_length
    or a
    sbc hl,de
    jr c,6$
    inc bc
    jr 5$
6$: add hl,de
    ld a,b
    ld (now),a
    ld a,c
    ld (now+1),a
    ld e,#1
7$: call month_length
    push de
    ld e,a
    ld d,#0
    or a
    sbc hl,de
    pop de
    jr c,8$
    inc e
    jr 7$
8$: add a,l
    inc a
    ld (now+3),a
    ld a,e
    ld (now+2),a
    or a                        ; NZ
    ret

; Writes A (0 to 99) as two digits at DE; DE moves past them.
two_digits:
    ld b,#0x2F
1$: inc b
    sub #10
    jr nc,1$
    add a,#0x3A
    ex de,hl
    ld (hl),b
    inc hl
    ld (hl),a
    inc hl
    ex de,hl
    ret

; Writes the three numbers at HL as two digits each with (sep) between them at DE.
three:
    ld c,#3
1$: ld a,(hl)
    inc hl
    push bc
    call two_digits
    pop bc
    dec c
    ret z
    ld a,(sep)
    ld (de),a
    inc de
    jr 1$

; Writes the date as YYYY/MM/DD (with (sep) for /) when A is not 0, else the time as HH:MM:SS,
; at DE; DE moves past it.
clock_format:
    or a
    jr nz,1$
    ld a,#0x3A
    ld (sep),a
    ld hl,#now+5
    jr three
1$: ld a,(now)
    ld h,a
    ld a,(now+1)
    ld l,a
    ld bc,#-100
    ld a,#0xFF
2$: inc a
    add hl,bc
    jr c,2$
    ld bc,#100
    add hl,bc
    ld b,a
    ld a,l                      ; the year in the century, the month and the day
    ld (target),a
    ld a,(now+2)
    ld (target+1),a
    ld a,(now+3)
    ld (target+2),a
    ld a,b
    call two_digits             ; the century
    ld hl,#target
    jr three

; clock_text(date, v): TIME$, or DATE$ when date is not 0, into the VALUE at DE.
_clock_text::
    push de
    push af
    call clock_now
    ld a,#0x2F
    ld (sep),a
    pop af
    ld de,#text
    call clock_format
    ld a,e
    sub #<text
    push af
    inc sp
    ld hl,#text
    call _str_make
    pop hl
    ld (hl),#V_STR
    ld bc,#VALUE_S
    add hl,bc
    ld (hl),e
    inc hl
    ld (hl),d
    ret

; TIME: prints the clock as YYYY-MM-DD HH:MM:SS.
_time_statement::
    call clock_now
    ld a,#0x2D
    ld (sep),a
    ld de,#text
    call clock_format           ; A is not 0: the date
    ld a,#0x20
    ld (de),a
    inc de
    xor a
    call clock_format
    xor a
    ld (de),a
    ld hl,#text
    call _con_puts
    jp _con_newline

; TIME$ = "HH:MM:SS" (or "HH:MM", "HH") when A is 0; DATE$ = "YYYY/MM/DD" (or "YY/MM/DD")
; otherwise. Anything else is an Illegal function call.
_clock_statement::
    push af
    ld c,#0x3A
    or a
    jr z,1$
    ld c,#0x2F
1$: ld a,c
    ld (sep),a
    ld a,#0x3D
    call _expect
    call eval_text              ; HL = the text, B = its length
    ld de,#field
    ld (fptr),de
    xor a
    ld (digits),a
    ld c,#6
2$: ld (de),a
    inc de
    dec c
    jr nz,2$
3$: ld a,b                      ; the numbers, each of 1 to 4 digits
    or a
    jr z,5$
    dec b
    ld a,(sep)
    cp (hl)
    jr z,4$
    ld a,(hl)
    sub #0x30
    cp #10
    jp nc,illegal
    push hl
    ld c,a
    ld hl,#digits
    inc (hl)
    ld a,(hl)
    cp #5
    jp nc,illegal               ; a fifth digit
    ld hl,(fptr)
    push hl
    ld e,(hl)
    inc hl
    ld d,(hl)
    ex de,hl
    ld d,h
    ld e,l
    add hl,hl
    add hl,hl
    add hl,de
    add hl,hl
    ld e,c
    ld d,#0
    add hl,de
    ex de,hl
    pop hl
    ld (hl),e
    inc hl
    ld (hl),d
    pop hl
    inc hl
    jr 3$
4$: inc hl                      ; a separator: the next number
    ld a,(digits)
    or a
    jp z,illegal
    xor a
    ld (digits),a
    push hl
    ld hl,(fptr)
    inc hl
    inc hl
    ld (fptr),hl
    ld de,#field+6
    or a
    sbc hl,de
    pop hl
    jp z,illegal                ; a fourth number
    jr 3$
5$: ld a,(digits)
    or a
    jp z,illegal
    call clock_now
    jp z,illegal
    pop af
    or a
    jr nz,date
    ld hl,#field                ; the time: hours, minutes, seconds
    ld de,#target
    ld c,#24
6$: ld a,(hl)
    inc hl
    cp c
    jp nc,illegal
    ld b,a
    ld a,(hl)
    inc hl
    or a
    jp nz,illegal
    ld a,b
    ld (de),a
    inc de
    ld c,#60
    ld a,e
    cp #<target+3
    jr nz,6$
    ld hl,#offset_hms           ; offset += the time wanted - the time shown
    ld de,#target
    xor a
    call add_hms
    ld hl,(offset)
    ld e,a
    ld d,#0
    add hl,de
    push hl
    ld hl,#offset_hms
    ld de,#now+5
    ld a,#1
    call add_hms
    pop hl
    ld e,a
    ld d,#0
    or a
    sbc hl,de
    ld (offset),hl
    ret
date:
    ld hl,(fptr)                ; three numbers
    ld de,#field+4
    or a
    sbc hl,de
    jp nz,illegal
    ld hl,(field)
    ld de,#100
    or a
    sbc hl,de
    add hl,de
    jr nc,1$
    ld de,#2000
    add hl,de
1$: ld de,#FIRST_YEAR
    or a
    sbc hl,de
    jp c,illegal
    ld de,#LAST_YEAR-FIRST_YEAR+1
    or a
    sbc hl,de
    jp nc,illegal
    ld de,#LAST_YEAR+1
    add hl,de
    ld a,h
    ld (target),a
    ld a,l
    ld (target+1),a
    ld c,l
    ld hl,(field+2)             ; the month
    ld a,h
    or a
    jp nz,illegal
    ld a,l
    dec a
    cp #12
    jp nc,illegal
    inc a
    ld (target+2),a
    ld e,a
    call month_length
    ld hl,(field+4)             ; the day
    inc h
    dec h
    jp nz,illegal
    cp l
    jp c,illegal
    ld a,l
    or a
    jp z,illegal
    ld (target+3),a
    ld hl,#now                  ; offset += the day wanted - the day shown
    call day_number
    push hl
    ld hl,#target
    call day_number
    pop de
    or a
    sbc hl,de
    ld de,(offset)
    add hl,de
    ld (offset),hl
    ret
