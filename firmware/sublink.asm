; The link to the sub-processor: command bytes out, messages (keys, replies, break) in.
;
; Every command byte is sent with bit 7 set. The sub-processor ignores that bit in a command
; number, and a byte of 0x80 or more is never taken for a character to print directly, so a
; command can follow any position command without a surprise.

CMD_CLOCK:      equ 0x80|1      ; 8 replies: year high, year low, month, day, weekday, h, m, s
CMD_SCROLL_SET: equ 0x80|7      ; first line, last line of the scroll region
CMD_SCROLL:     equ 0x80|8      ; move the scroll region up by one line
CMD_CLEAR_LINE: equ 0x80|9      ; text line
CMD_DOT:        equ 0x80|17     ; x, y
CMD_LINE:       equ 0x80|20     ; x0, y0, x1, y1
CMD_CIRCLE:     equ 0x80|21     ; x, y, radius
CMD_FKEY:       equ 0x80|22     ; slot, label and text, 0
CMD_GLYPH:      equ 0x80|26     ; code, 8 dot rows
CMD_LOCATE:     equ 0x80|36     ; column, line, character (0: just move the cursor)
CMD_CURSOR_ON:  equ 0x80|37
CMD_CURSOR_OFF: equ 0x80|38
CMD_CLEAR:      equ 0x80|46     ; the whole display
CMD_SHOW_KEYS:  equ 0x80|48     ; function-key labels on line 3
CMD_POLL:       equ 0x80|55     ; answers one byte, or hands over a key still waiting

; Send the byte in A. Only A changes.
sub_send:
    out (P_DATA),a
    ld a,STROBE_COMMAND
    out (P_STROBE),a
    ret

; Send the B bytes at HL.
sub_send_block:
    ld a,(hl)
    call sub_send
    inc hl
    djnz sub_send_block
    ret

; Send the 0-terminated bytes at HL, the 0 included.
sub_send_string:
    ld a,(hl)
    inc hl
    push af
    call sub_send
    pop af
    or a
    jr nz,sub_send_string
    ret

; Send the command in A and wait for C reply bytes in reply_buf.
; Carry set when they did not all come (a key posted meanwhile can take a reply's place).
sub_request:
    push af
    xor a
    ld (reply_count),a
    pop af
    call sub_send
    ld de,2000              ; replies come at once; this is only a safety limit
sr_wait:
    ld a,(reply_count)
    cp c
    ret nc
    dec de
    ld a,d
    or e
    jr nz,sr_wait
    scf
    ret

; Leave no reply announced and untaken on the sub-processor side: such a reply would be
; posted before a tape byte's interrupt and hold it back.
sub_sync:
    ld b,16
ss_try:
    push bc
    ld a,CMD_POLL
    ld c,1
    call sub_request
    pop bc
    ret nc
    djnz ss_try
    ret

; Ask for keys that wait on the sub-processor side (the rest of a function-key text): the
; poll command makes it post one of them instead of its answer.
poll_keys:
    xor a
    ld (poll_flag),a
    ld a,CMD_POLL
    jp sub_send

; Wait for a key. A = its code, or KEY_BREAK for the break key.
get_key:
    ld a,(break_flag)
    or a
    jr nz,gk_break
    ld a,(key_tail)
    ld hl,key_head
    cp (hl)
    jr nz,gk_take
    ld a,(poll_flag)
    or a
    call nz,poll_keys
    jr get_key
gk_take:
    ld l,a
    ld h,key_ring>>8
    ld b,(hl)
    inc a
    and KEY_MASK
    ld (key_tail),a
    ld a,b
    cp KEY_BREAK
    ret nz
gk_break:
    xor a
    ld (break_flag),a
    ld a,KEY_BREAK
    ret

; The message interrupt (0x003C). The message is stored first and acknowledged last: the
; acknowledge may post the next message at once.
message_interrupt:
    push af
    xor a
    out (P_INTMASK),a       ; hold further inputs while this message is taken
    push bc
    push hl
    in a,(P_STATUS)
    rrca
    jr nc,mi_done           ; nothing waiting
    in a,(P_DATA)
    ld c,a
    in a,(P_KIND)
    cp 0x40
    jr z,mi_reply
    cp 0x80
    jr z,mi_break
    or a
    jr nz,mi_ack
    ld a,(key_head)         ; a key: into the ring unless it is full
    ld b,a
    inc a
    and KEY_MASK
    ld hl,key_tail
    cp (hl)
    jr z,mi_key_polled      ; full: the key is lost
    ld h,key_ring>>8
    ld l,b
    ld (hl),c
    ld (key_head),a
mi_key_polled:
    ld a,1
    ld (poll_flag),a
    jr mi_ack
mi_reply:
    ld a,(reply_count)
    cp REPLY_MAX
    jr nc,mi_ack
    ld hl,reply_buf         ; reply_buf does not cross a 256-byte boundary
    add a,l
    ld l,a
    ld (hl),c
    ld hl,reply_count
    inc (hl)
    jr mi_ack
mi_break:
    ld a,1
    ld (break_flag),a
mi_ack:
    ld a,STROBE_ACK
    out (P_STROBE),a
mi_done:
    pop hl
    pop bc
    ld a,(int_mask)
    out (P_INTMASK),a
    pop af
    ei
    reti

; The tape interrupt (0x0034): the byte asked for is in P_TAPE.
tape_interrupt:
    push af
    ld a,1
    ld (tape_flag),a
    pop af
    ei
    reti
