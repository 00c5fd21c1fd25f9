; The commands typed at the prompt: a word, then its arguments.

; Carry out the line in line_buf.
run_line:
    xor a
    ld (break_flag),a       ; a break before the command started does not stop it
    ld hl,line_buf
    call skip_spaces
    ld a,(hl)
    or a
    ret z                   ; an empty line
    ld de,word_buf          ; the command word, in capitals
    ld b,WORD_MAX
rn_word:
    ld a,(hl)
    or a
    jr z,rn_word_end
    cp ' '
    jr z,rn_word_end
    cp 'a'
    jr c,rn_capital
    cp 'z'+1
    jr nc,rn_capital
    sub 'a'-'A'
rn_capital:
    inc hl
    dec b
    jp m,rn_word            ; longer than any command: keep reading, store no more
    ld (de),a
    inc de
    jr rn_word
rn_word_end:
    xor a
    ld (de),a
    push hl                 ; the arguments
    ld hl,command_table
rn_find:
    ld e,(hl)
    inc hl
    ld d,(hl)
    inc hl
    ld a,d
    or e
    jr z,rn_unknown
    ld c,(hl)
    inc hl
    ld b,(hl)
    inc hl
    push hl
    ld hl,word_buf
    call same_text
    pop hl
    jr nz,rn_find
    pop hl
    push bc                 ; jump to the handler with HL at the arguments
    ret
rn_unknown:
    pop hl
    ld hl,s_unknown
    call con_puts
    ld hl,word_buf
    call con_puts
    jp con_newline

; Zero flag set when the 0-terminated texts at HL and DE are equal.
same_text:
    ld a,(de)
    cp (hl)
    ret nz
    or a
    ret z
    inc hl
    inc de
    jr same_text

command_table:
    dw s_help, do_help
    dw s_time, do_time
    dw s_cls, con_cls
    dw s_beep, do_beep
    dw s_draw, do_draw
    dw s_font, do_font
    dw s_text, do_text
    dw s_list, do_list
    dw s_save, do_save
    dw s_load, do_load
    dw 0

s_help:     db "HELP", 0
s_time:     db "TIME", 0
s_cls:      db "CLS", 0
s_beep:     db "BEEP", 0
s_draw:     db "DRAW", 0
s_font:     db "FONT", 0
s_text:     db "TEXT", 0
s_list:     db "LIST", 0
s_save:     db "SAVE", 0
s_load:     db "LOAD", 0
s_unknown:  db "?UNKNOWN: ", 0
s_bad_number: db "?BAD NUMBER", KEY_RETURN, 0

; HELP: a page with every command, until a key is pressed.
do_help:
    call page_start
    ld hl,s_help_page
    call con_puts
    jp page_end

s_help_page:
    db "TIME CLS DRAW FONT", KEY_RETURN
    db "BEEP [Hz [x50ms]]", KEY_RETURN
    db "TEXT LIST SAVE LOAD", 0

; TIME: the date and the time of the sub-processor's clock.
do_time:
    jp print_clock

; Print the clock as "YYYY-MM-DD HH:MM:SS" and end the line.
print_clock:
    ld b,4                  ; tries: a key arriving meanwhile can take a reply's place
pc_try:
    push bc
    ld a,CMD_CLOCK
    ld c,8
    call sub_request
    pop bc
    jr nc,pc_print
    djnz pc_try
    ld hl,s_no_clock
    jp con_puts
pc_print:
    ld a,(reply_buf)
    ld h,a
    ld a,(reply_buf+1)
    ld l,a
    ld b,4
    call print_num
    ld hl,clock_format
pc_field:
    ld a,(hl)               ; separator, then the index of the reply byte
    or a
    jr z,pc_end
    call con_putc
    inc hl
    ld a,(hl)
    inc hl
    push hl
    ld hl,reply_buf
    add a,l
    ld l,a
    ld a,(hl)
    call print_2
    pop hl
    jr pc_field
pc_end:
    jp con_newline

clock_format:
    db "-", 2, "-", 3, " ", 5, ":", 6, ":", 7, 0
s_no_clock: db "?NO CLOCK", KEY_RETURN, 0

; BEEP [pitch in Hz [length in steps of 50 ms]]: 1000 Hz and 200 ms unless given.
do_beep:
    ld de,1000
    call parse_optional
    jr c,bad_number
    ld a,d                  ; the divisor 192000 / pitch must fit 16 bits
    or a
    jr nz,bp_pitch_ok
    ld a,e
    cp 3
    jr c,bad_number
bp_pitch_ok:
    push de
    ld de,4
    call parse_optional
    ld a,d
    pop bc                  ; BC = pitch
    jr c,bad_number
    or a
    jr nz,bad_number
    or e
    jr z,bad_number
    call expect_end
    jr c,bad_number
    ld a,e
    ld (BEEP_LENGTH),a
    ld h,b                  ; divisor = (192000 + pitch / 2) / pitch, rounded
    ld l,c
    srl h
    rr l
    ld de,0xEE00            ; 192000 = 0x02EE00
    add hl,de
    ld a,0x02
    adc a,0
    ld d,b
    ld e,c
    call udiv24             ; A:HL / DE
    ld a,l
    out (P_STATUS),a
    ld a,h
    out (P_DIVHIGH),a
    ld a,CONTROL_BEEP
    out (P_CONTROL),a
bp_wait:
    ld a,(break_flag)
    or a
    jr nz,bp_end
    in a,(P_CONTROL)
    and 0x02                ; cleared when the beep has run its time
    jr nz,bp_wait
bp_end:
    xor a
    out (P_CONTROL),a
    ld (break_flag),a
    ret

bad_number:
    ld hl,s_bad_number
    jp con_puts

; DRAW: dots, a line and a circle, until a key is pressed.
do_draw:
    call page_start
    ld b,0                  ; a dotted line along the bottom of the text area
dw_dot:
    ld a,CMD_DOT
    call sub_send
    ld a,b
    call sub_send
    ld a,23
    call sub_send
    ld a,b
    add a,4
    ld b,a
    cp 120
    jr c,dw_dot
    ld hl,drawing
    ld b,drawing_end-drawing
    call sub_send_block
    jp page_end

drawing:
    db CMD_LINE, 2, 2, 60, 20
    db CMD_CIRCLE, 90, 11, 10
drawing_end:

; FONT: define character 0x80 as a face of our own and show it.
USER_CHAR: equ 0x80
do_font:
    ld a,CMD_GLYPH
    call sub_send
    ld hl,user_glyph
    ld b,9
    call sub_send_block
    ld hl,s_font_line
    jp con_puts

user_glyph:
    db USER_CHAR
    db 0x78, 0x84, 0xCC, 0x84, 0xB4, 0x84, 0x78, 0x00
s_font_line:
    db "USER CHAR: ", USER_CHAR, USER_CHAR, USER_CHAR, KEY_RETURN, 0

; TEXT: start a new text; every line typed goes into it, until an empty line or break.
do_text:
    ld hl,0
    ld (text_len),hl
tx_line:
    ld hl,s_text_prompt
    call read_line
    jr c,tx_end
    ld a,(edit_len)
    or a
    jr z,tx_end
    ld c,a                  ; room for the line and its carriage return?
    ld b,0
    ld hl,(text_len)
    add hl,bc
    inc hl
    ld de,TEXT_MAX+1
    or a
    sbc hl,de
    jr nc,tx_full
    ld hl,(text_len)
    ld de,TEXT_BUF
    add hl,de
    ex de,hl
    ld hl,line_buf
    ldir
    ld a,KEY_RETURN
    ld (de),a
    ld hl,(text_len)
    ld a,(edit_len)
    ld c,a
    add hl,bc
    inc hl
    ld (text_len),hl
    jr tx_line
tx_full:
    ld hl,s_text_full
    call con_puts
tx_end:
    ld hl,(text_len)
    jp print_bytes

s_text_prompt: db ": ", 0
s_text_full:   db "?TEXT FULL", KEY_RETURN, 0

; LIST: print the text; break stops it.
do_list:
    ld hl,TEXT_BUF
    ld bc,(text_len)
ls_next:
    ld a,b
    or c
    ret z
    ld a,(break_flag)
    or a
    ret nz
    ld a,(hl)
    call con_putc
    inc hl
    dec bc
    jr ls_next

; Print "HL BYTES" and end the line.
print_bytes:
    ld b,1
    call print_num
    ld hl,s_bytes
    jp con_puts

s_bytes:    db " BYTES", KEY_RETURN, 0
