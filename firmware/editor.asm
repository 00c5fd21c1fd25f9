; Line input on one screen line: typing inserts at the cursor, DEL (and ctrl+H) removes the
; character before it, the left and right keys move, HOME goes to the start, the up key
; brings back the last line entered, the down key empties the line, CLR clears the screen.

; Read a line after the prompt at HL (printed at the start of a console line). The line is
; left in line_buf, 0-terminated; carry set when the break key ended it. The console then
; stands at the start of the next line.
read_line:
    ld (edit_prompt),hl
    call con_puts
    ld a,(cur_x)
    ld (edit_x0),a
    ld b,a
    ld a,20
    sub b
    ld (edit_max),a
    xor a
    ld (edit_len),a
    ld (edit_pos),a
    ld (line_buf),a
rl_key:
    call edit_cursor
    call get_key
    ld c,a
    ld hl,edit_keys
rl_find:
    ld a,(hl)
    inc hl
    or a
    jr z,rl_char
    cp c
    jr z,rl_found
    inc hl
    inc hl
    jr rl_find
rl_found:
    ld a,(hl)
    inc hl
    ld h,(hl)
    ld l,a
    jp (hl)
rl_char:
    ld a,c
    cp 0x20
    jr c,rl_key             ; other control codes do nothing,
    cp 0x7F
    jr nc,rl_key            ; nor do graphic and kana characters: the font has none
    call edit_insert
    jr rl_key

; The keys with a job of their own, and where they lead.
edit_keys:
    db KEY_BREAK
    dw rl_break
    db KEY_RETURN
    dw rl_return
    db KEY_DEL
    dw rl_delete
    db KEY_BS
    dw rl_delete
    db KEY_LEFT
    dw rl_left
    db KEY_RIGHT
    dw rl_right
    db KEY_HOME
    dw rl_home
    db KEY_UP
    dw rl_up
    db KEY_DOWN
    dw rl_down
    db KEY_CLR
    dw rl_clear
    db 0

rl_return:
    ld a,(edit_len)
    or a
    jr z,rl_end
    ld c,a                  ; keep the line for the up key
    ld b,0
    inc bc
    ld hl,line_buf
    ld de,history
    ldir
rl_end:
    call rl_next_line
    or a
    ret

rl_break:
    call rl_next_line
    scf
    ret

rl_next_line:
    call con_newline
    jp show_cursor          ; a long command then shows it on the empty line, not in the text

rl_left:
    ld hl,edit_pos
    ld a,(hl)
    or a
    jp z,rl_key
    dec (hl)
    jp rl_key

rl_right:
    ld a,(edit_len)
    ld hl,edit_pos
    cp (hl)
    jp z,rl_key
    inc (hl)
    jp rl_key

rl_home:
    xor a
    ld (edit_pos),a
    jp rl_key

rl_up:
    ld hl,history
    call edit_set
    jp rl_key

rl_down:
    ld hl,s_empty
    call edit_set
    jp rl_key

rl_clear:
    call con_cls
    ld hl,(edit_prompt)
    call con_puts
    xor a
    call edit_redraw
    jp rl_key

rl_delete:
    ld a,(edit_pos)
    or a
    jp z,rl_key
    dec a
    ld (edit_pos),a
    ld e,a                  ; close the gap: the characters after it and the 0 move down
    ld d,0
    ld hl,line_buf
    add hl,de
    ld d,h
    ld e,l
    inc hl
    ld b,a
    ld a,(edit_len)
    sub b
    ld c,a
    ld b,0
    ldir
    ld hl,edit_len
    dec (hl)
    ld a,(edit_pos)
    call edit_redraw
    jp rl_key

; Insert the character in A at the cursor, if the line has room.
edit_insert:
    ld e,a
    ld a,(edit_max)
    ld b,a
    ld a,(edit_len)
    cp b
    ret nc                  ; the line is full
    push de
    ld c,a
    ld b,0
    ld hl,line_buf
    add hl,bc               ; the terminating 0 ...
    ld d,h
    ld e,l
    inc de
    ld a,(edit_pos)
    ld b,a
    ld a,c
    sub b
    inc a
    ld c,a
    ld b,0
    lddr                    ; ... and the characters from the cursor on move up by one
    pop de
    inc hl
    ld (hl),e
    ld hl,edit_len
    inc (hl)
    ld hl,edit_pos
    ld a,(hl)
    inc (hl)
    jr edit_redraw

; Replace the line by the 0-terminated text at HL (cut to the room there is).
edit_set:
    ld de,line_buf
    ld a,(edit_max)
    ld b,a
    ld c,0
es_copy:
    ld a,c
    cp b
    jr z,es_end
    ld a,(hl)
    or a
    jr z,es_end
    ld (de),a
    inc hl
    inc de
    inc c
    jr es_copy
es_end:
    xor a
    ld (de),a
    ld a,c
    ld (edit_len),a
    ld (edit_pos),a
    xor a
    jr edit_redraw

; Draw the line from index A to the end of the screen line, blanks after its end.
edit_redraw:
    ld c,a
er_next:
    ld a,(edit_max)
    cp c
    ret z
    ret c
    ld a,(edit_len)
    cp c
    ld a,' '
    jr z,er_put
    jr c,er_put
    ld hl,line_buf
    ld e,c
    ld d,0
    add hl,de
    ld a,(hl)
er_put:
    ld d,a
    ld a,(edit_x0)
    add a,c
    push bc
    ld c,a
    ld a,(cur_y)
    ld b,a
    ld a,d
    call put_at
    pop bc
    inc c
    jr er_next

; Put the cursor where the next character goes.
edit_cursor:
    ld a,(edit_x0)
    ld b,a
    ld a,(edit_pos)
    add a,b
    ld c,a
    ld a,(cur_y)
    ld b,a
    xor a
    jp put_at

s_empty:    db 0
