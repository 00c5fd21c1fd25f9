; SAVE and LOAD: programs on the cassette, as their bytes or as a listing. In assembly for room
; (see keys.s for the calling convention).
;
; On the tape each file is a leader of 8 bytes 0x55, "X07", its kind ('B' the program's
; bytes, 'A' a listing), its name in 8 bytes (blanks after it), then for 'B' the length (16
; bits, low byte first), the bytes and their sum modulo 256; for 'A' the listing's lines, each
; ended by a carriage return, and 0x1A. 2000 bytes of 0 in a row end the recording.

    .module tape
    .globl _save_statement, _load_statement
    .globl _motor, _tape_put, _tape_get, _list_program, _con_puts, _con_putc, _con_newline
    .globl _program_new, _program_kept, _reset_run_state, _forget_continue, _enter_line
    .globl _error, _stop_program, _accept, _expect, _line_buf, _con_to_tape, _cur_x, _cur_y
    .globl _prompt_jump, _longjmp, eval_text

NAME_LEN = 8
END_OF_TEXT = 0x1A
ERR_TAPE = 27
LINE_MAX = 80
KEPT = 0x0A00                   ; magic, the program's end, magic ^ the end (16 bits each)
PROG_START = 0x0A10
MEM_TOP = 0x5000

; Working variables, in the second RAM (scratch.h: SCRATCH_TAPE).
name = 0x9788
found = 0x9790
zeros = 0x9798
kind = 0x979A
any = 0x979B
sum = 0x979C
count = 0x979D
where = 0x979E                  ; (2 bytes: to 0x979F)

    .area _CODE_APP

magic:
    .ascii "X07"
found_text:
    .ascii "Found: "
    .db 0

; The name argument into name, blanks after it; A = its length (0: any file will do).
tape_name:
    call eval_text
    ld de,#name
    ld c,#NAME_LEN
    ld a,b
    push af
1$: ld a,#0x20
    inc b
    dec b
    jr z,2$
    ld a,(hl)
    inc hl
    dec b
2$: ld (de),a
    inc de
    dec c
    jr nz,1$
    pop af
    ret

; Puts A on the tape, adding it to sum. Keeps BC, DE, HL.
put_summed:
    push hl
    ld hl,#sum
    push af
    add a,(hl)
    ld (hl),a
    pop af
    pop hl
; Puts A on the tape. Keeps BC, DE, HL.
put:
    push hl
    push de
    push bc
    call _tape_put
    pop bc
    pop de
    pop hl
    ret

; Puts the B bytes at HL on the tape.
put_bytes:
    ld a,(hl)
    inc hl
    call put
    djnz put_bytes
    ret

; SAVE "name" (the program's bytes) or SAVE "name",A (a listing).
_save_statement::
    call tape_name
    ld a,#0x2C
    call _accept
    ld (kind),a
    or a
    jr z,1$
    ld a,#0x41
    call _expect
1$: ld a,#1
    call _motor
    ld b,#8
2$: ld a,#0x55
    call put
    djnz 2$
    ld hl,#magic
    ld b,#3
    call put_bytes
    ld a,(kind)
    or a
    ld a,#0x42
    jr z,3$
    dec a
3$: call put
    ld hl,#name
    ld b,#NAME_LEN
    call put_bytes
    ld a,(kind)
    or a
    jr z,4$
    ld hl,(_cur_x)              ; the listing, as LIST prints it, to the tape
    push hl
    ld hl,(_cur_y)
    push hl
    ld a,#1
    ld (_con_to_tape),a
    ld hl,#0
    ld de,#0xFFFF
    call _list_program
    xor a
    ld (_con_to_tape),a
    pop hl
    ld a,l
    ld (_cur_y),a
    pop hl
    ld a,l
    ld (_cur_x),a
    ld a,#END_OF_TEXT
    call put
    jr 6$
4$: ld hl,(KEPT+2)              ; the length, the bytes up to the end mark, their sum
    inc hl
    inc hl
    ld de,#PROG_START
    or a
    sbc hl,de
    ld a,l
    call put
    ld a,h
    call put
    ld b,h
    ld c,l
    ex de,hl
    xor a
    ld (sum),a
5$: ld a,b
    or c
    jr z,7$
    ld a,(hl)
    inc hl
    call put_summed
    dec bc
    jr 5$
7$: ld a,(sum)
    call put
6$: xor a
    jp _motor

; A = the next byte from the tape; BREAK stops LOAD, the end of the recording is a Tape read
; error. Keeps nothing.
get:
    call _tape_get
    bit 7,d
    jr z,1$
    xor a
    call _motor
    ld a,#1
    jp _stop_program
1$: ld hl,#0
    ld a,e
    or a
    jr nz,2$
    ld hl,(zeros)
    inc hl
2$: ld (zeros),hl
    ld de,#-2001
    add hl,de
    ret nc
tape_error:
    xor a
    call _motor
    ld a,#ERR_TAPE
    jp _error

; HL = the next two bytes, the low one first.
get_length:
    call get
    push af
    call get
    ld h,a
    pop af
    ld l,a
    ret

; A bad program: none is left.
failed:
    call _program_new
    jr tape_error

; LOAD "name" (LOAD "": the first file): the program of that name, in either form, saying
; "Found: NAME" for each file on the way; BREAK stops it.
_load_statement::
    call tape_name
    or a
    ld a,#0
    jr nz,1$
    inc a
1$: ld (any),a
    ld hl,#0
    ld (zeros),hl
    ld a,#1
    call _motor
next_file:
    xor a                       ; "X07"
    ld (count),a
2$: call get
    ld hl,#count
    ld e,(hl)
    ld d,#0
    push hl
    ld hl,#magic
    add hl,de
    cp (hl)
    pop hl
    jr nz,3$
    inc (hl)
    ld a,(hl)
    cp #3
    jr nz,2$
    jr 4$
3$: sub #0x58                   ; an X starts it again
    jr z,5$
    ld a,#0xFF
5$: inc a
    ld (hl),a
    jr 2$
4$: call get                    ; the kind and the name
    ld (kind),a
    ld hl,#found
    ld b,#NAME_LEN
6$: push hl
    push bc
    call get
    pop bc
    pop hl
    ld (hl),a
    inc hl
    djnz 6$
    ld hl,#found_text
    call _con_puts
    ld hl,#found+NAME_LEN       ; the name without the blanks after it
    ld b,#NAME_LEN
7$: dec hl
    ld a,(hl)
    cp #0x20
    jr nz,8$
    djnz 7$
8$: ld hl,#found
    inc b
9$: dec b
    jr z,10$
    ld a,(hl)
    inc hl
    push hl
    push bc
    call _con_putc
    pop bc
    pop hl
    jr 9$
10$:
    call _con_newline
    ld a,(kind)                 ; the one wanted?
    cp #0x41
    jr z,11$
    cp #0x42
    jr nz,pass_over
11$:
    ld a,(any)
    or a
    jr nz,load
    ld hl,#found
    ld de,#name
    ld b,#NAME_LEN
12$:
    ld a,(de)
    cp (hl)
    jr nz,pass_over
    inc hl
    inc de
    djnz 12$
    jr load
pass_over:
    ld a,(kind)
    cp #0x42
    jr nz,2$
    call get_length             ; the bytes and their sum
1$: ld a,h
    or l
    jr z,3$
    push hl
    call get
    pop hl
    dec hl
    jr 1$
3$: call get
    jp next_file
2$: call get                    ; a listing: up to its end mark
    cp #END_OF_TEXT
    jr nz,2$
    jp next_file
load:
    call _program_new
    call _reset_run_state
    call _forget_continue
    ld a,(kind)
    cp #0x42
    jr nz,listing
    xor a
    ld (sum),a
    call get_length             ; the length: 2 (the end mark) up to the room there is
    ld d,h
    ld e,l
    ld bc,#2
    or a
    sbc hl,bc
    jp c,failed
    ld hl,#MEM_TOP-PROG_START-512
    sbc hl,de
    jp c,failed
    ld hl,#PROG_START
1$: ld a,d
    or e
    jr z,2$
    ld (where),hl
    push de
    call get
    pop de
    ld hl,(where)
    ld (hl),a
    inc hl
    push hl
    ld hl,#sum
    add a,(hl)
    ld (hl),a
    pop hl
    dec de
    jr 1$
2$: dec hl                      ; the end mark: the program's record
    dec hl
    ld (KEPT+2),hl
    ld a,(KEPT)
    xor l
    ld (KEPT+4),a
    ld a,(KEPT+1)
    xor h
    ld (KEPT+5),a
    call get
    ld hl,#sum
    cp (hl)
    jp nz,failed
    call _program_kept
    or a
    jp z,failed
    jr loaded
listing:                        ; each line as if typed
    xor a
    ld (count),a
1$: call get
    cp #0x0D
    jr z,2$
    cp #END_OF_TEXT
    jr z,2$
    ld e,a
    ld hl,#count
    ld a,(hl)
    cp #LINE_MAX
    jr nc,1$
    inc (hl)
    ld hl,#_line_buf
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld (hl),e
    jr 1$
2$: push af
    ld a,(count)
    ld hl,#_line_buf
    add a,l
    ld l,a
    adc a,h
    sub l
    ld h,a
    ld (hl),#0
    ld a,(_line_buf)
    sub #0x30
    cp #10
    ld hl,#_line_buf
    call c,_enter_line
    pop af
    cp #END_OF_TEXT
    jr nz,listing
loaded:
    xor a
    call _motor
    ld hl,#_prompt_jump         ; the line that held LOAD is gone with the old program
    ld de,#1
    jp _longjmp
