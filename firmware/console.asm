; Text output: a console on text lines 0 to 2 that scrolls, with the function-key labels
; kept on line 3.

; Clear the display, set our function keys, show their labels, scroll only lines 0 to 2,
; and turn the cursor on.
screen_init:
    ld a,CMD_CLEAR
    call sub_send
    ld hl,function_keys
si_key:
    ld a,(hl)
    cp 0xFF                 ; end of the table
    jr z,si_rest
    ld a,CMD_FKEY
    call sub_send
    ld a,(hl)               ; slot
    inc hl
    call sub_send
    call sub_send_string    ; label and text, 0
    jr si_key
si_rest:
    ld hl,screen_setup
    ld b,screen_setup_end-screen_setup
    call sub_send_block
    xor a
    ld (cur_x),a
    ld (cur_y),a
    ret

screen_setup:
    db CMD_SCROLL_SET, 0, TEXT_LINES-1
    db CMD_SHOW_KEYS
    db CMD_CURSOR_ON
screen_setup_end:

; Our function keys: slot (0 to 4: F1 to F5, 5: F6, 6 to 11: the same with shift), the
; three-letter label, then the text the key types.
function_keys:
    db 0
    db "hlpHELP", KEY_RETURN, 0
    db 1
    db "timTIME", KEY_RETURN, 0
    db 2
    db "clsCLS", KEY_RETURN, 0
    db 3
    db "drwDRAW", KEY_RETURN, 0
    db 4
    db "bepBEEP ", 0
    db 5
    db "fntFONT", KEY_RETURN, 0
    db 6
    db "txtTEXT", KEY_RETURN, 0
    db 7
    db "lstLIST", KEY_RETURN, 0
    db 8
    db "savSAVE", KEY_RETURN, 0
    db 9
    db "lodLOAD", KEY_RETURN, 0
    db 10
    db "bepBEEP 440", KEY_RETURN, 0
    db 11, 0
    db 0xFF

; Draw the character A at column C, line B; A = 0 only moves the cursor there.
; Only A changes.
put_at:
    push af
    ld a,CMD_LOCATE
    call sub_send
    ld a,c
    call sub_send
    ld a,b
    call sub_send
    pop af
    jp sub_send

; Show the cursor at the console position.
show_cursor:
    push bc
    ld bc,(cur_x)           ; C = cur_x, B = cur_y
    xor a
    call put_at
    pop bc
    ret

; Print the character in A; a carriage return ends the line. Keeps BC, DE and HL.
con_putc:
    cp KEY_RETURN
    jr z,con_newline
    push bc
    ld bc,(cur_x)
    call put_at
    ld a,c
    inc a
    ld (cur_x),a
    pop bc
    cp 20
    ret c
    ; the line is full: go on with the next one

; Start a new line: the next one down, or a blank bottom line after a scroll.
con_newline:
    push bc
    xor a
    ld (cur_x),a
    ld a,(cur_y)
    inc a
    cp TEXT_LINES
    jr c,cn_down
    ld a,CMD_SCROLL
    call sub_send
    jr cn_done
cn_down:
    ld (cur_y),a
    ld b,a
    ld a,CMD_CLEAR_LINE     ; the line may still hold an old picture
    call sub_send
    ld a,b
    call sub_send
cn_done:
    pop bc
    ret

; Print the 0-terminated text at HL; HL ends after it.
con_puts:
    ld a,(hl)
    inc hl
    or a
    ret z
    call con_putc
    jr con_puts

; Clear the text lines and start again at the top.
con_cls:
    push bc
    ld b,0
cc_line:
    ld a,CMD_CLEAR_LINE
    call sub_send
    ld a,b
    call sub_send
    inc b
    ld a,b
    cp TEXT_LINES
    jr c,cc_line
    xor a
    ld (cur_x),a
    ld (cur_y),a
    pop bc
    ret

; A page of its own (HELP, DRAW): hide the cursor and clear the text lines ...
page_start:
    ld a,CMD_CURSOR_OFF
    call sub_send
    jr con_cls

; ... and leave it on any key: clear again and bring the cursor back.
page_end:
    call get_key
    call con_cls
    ld a,CMD_CURSOR_ON
    jp sub_send
