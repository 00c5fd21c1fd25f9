; SAVE and LOAD: the text on the cassette.
;
; On the tape: the four bytes "X07T", the text (lines ended by carriage returns), and the
; end marker 0x1A. LOAD skips whatever comes before the "X07T", so it waits, until break,
; on a tape that holds no text.

TAPE_END:   equ 0x1A

tape_magic: db "X07T"

; SAVE: record the text.
do_save:
    ld hl,(text_len)
    ld a,h
    or l
    jr z,sv_empty
    ld a,CONTROL_MOTOR
    out (P_CONTROL),a
    ld hl,tape_magic
    ld bc,4
    call tape_put_block
    ld hl,TEXT_BUF
    ld bc,(text_len)
    call tape_put_block
    ld a,TAPE_END
    call tape_put
    xor a
    out (P_CONTROL),a
    ld hl,s_saved
    call con_puts
    ld hl,(text_len)
    jp print_bytes
sv_empty:
    ld hl,s_no_text
    jp con_puts

; Record the BC bytes at HL.
tape_put_block:
    ld a,(hl)
    call tape_put
    inc hl
    dec bc
    ld a,b
    or c
    jr nz,tape_put_block
    ret

; Record the byte in A.
tape_put:
    out (P_TAPE),a
    ld a,STROBE_WRITE
    out (P_STROBE),a
    ret

; LOAD: read a text back; break stops it.
do_load:
    ld hl,s_loading
    call con_puts
    call show_cursor        ; waiting, maybe for long: the cursor on the empty line
    call sub_sync
    xor a
    ld (break_flag),a
    ld a,CONTROL_MOTOR
    out (P_CONTROL),a
    ld c,0                  ; bytes of "X07T" seen in a row
ld_magic:
    call tape_get
    jr c,ld_break
    ld b,0
    ld hl,tape_magic
    add hl,bc
    cp (hl)
    jr z,ld_magic_next
    ld c,0                  ; start again; this byte may begin the mark itself
    ld hl,tape_magic
    cp (hl)
    jr nz,ld_magic
ld_magic_next:
    inc c
    ld a,c
    cp 4
    jr c,ld_magic
    ld hl,TEXT_BUF
    ld de,0                 ; bytes stored
ld_byte:
    call tape_get
    jr c,ld_break
    cp TAPE_END
    jr z,ld_done
    or a
    jr z,ld_error           ; never part of a text: the tape ran out
    ld (hl),a
    inc hl
    inc de
    push hl
    ld hl,TEXT_MAX
    or a
    sbc hl,de
    pop hl
    jr c,ld_error
    jr ld_byte
ld_done:
    ld (text_len),de
    call motor_off
    ld hl,s_loaded
    call con_puts
    ld hl,(text_len)
    jp print_bytes
ld_break:
    call ld_failed
    ld hl,s_break
    jp con_puts
ld_error:
    call ld_failed
    ld hl,s_tape_error
    jp con_puts

ld_failed:
    ld hl,0                 ; what came in is not a whole text
    ld (text_len),hl
motor_off:
    xor a
    out (P_CONTROL),a
    ret

; Ask for the next tape byte and wait for its interrupt. A = the byte; carry set on break.
; Keeps BC, DE and HL.
tape_get:
    xor a
    ld (tape_flag),a
    ld a,STROBE_READ
    out (P_STROBE),a
tg_wait:
    ld a,(break_flag)
    or a
    jr nz,tg_break
    ld a,(poll_flag)        ; keys still waiting would hold the break message back
    or a
    call nz,poll_keys
    ld a,(tape_flag)
    or a
    jr z,tg_wait
    in a,(P_TAPE)
    ret
tg_break:
    xor a
    ld (break_flag),a
    scf
    ret

s_saved:    db "SAVED ", 0
s_loading:  db "LOADING", KEY_RETURN, 0
s_loaded:   db "LOADED ", 0
s_no_text:  db "?NO TEXT", KEY_RETURN, 0
s_tape_error: db "?TAPE ERROR", KEY_RETURN, 0
