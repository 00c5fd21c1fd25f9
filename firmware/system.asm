; OPEN X-07: a small system program for the Canon X-07.
;
; It fills the 20 KB BASIC ROM area (0xB000 to 0xFFFF). After a reset the boot fill sends the
; processor to 0xC3C3, where this program starts. It talks to the sub-processor through the
; ports F0 to F7: command bytes go out through F1 with a strobe on F5, replies and keys come
; back as messages through the interrupt at 0x003C; tape bytes travel through F5 to F7 with the
; interrupt at 0x0034; the beeper takes its divisor in F2 and F3 and starts through F4.
;
; Files: system.asm (start and main loop), sublink.asm (messages and commands to the
; sub-processor), console.asm (text output and scrolling), editor.asm (line input),
; commands.asm (the commands typed at the prompt), tape.asm (SAVE and LOAD),
; numbers.asm (reading and printing numbers).

; ---- Ports ----
P_KIND:     equ 0xF0        ; read: kind of the waiting message; write: remove the boot overlay
P_DATA:     equ 0xF1        ; read: data byte of the message; write: byte for the sub-processor
P_STATUS:   equ 0xF2        ; read bit 0: a message is waiting; write: tone divisor, low byte
P_DIVHIGH:  equ 0xF3        ; write: tone divisor, high byte
P_CONTROL:  equ 0xF4        ; beeper and cassette motor
P_STROBE:   equ 0xF5        ; bit 0 acknowledge, 1 command byte, 2 tape read, 3 tape write
P_TAPE:     equ 0xF7        ; tape byte, read and written
P_INTMASK:  equ 0xBB        ; the processor's own interrupt-enable register

INT_MESSAGE: equ 0x08       ; enable bit of the message interrupt (0x003C)
INT_TAPE:    equ 0x04       ; enable bit of the tape interrupt (0x0034)

STROBE_ACK:     equ 0x01
STROBE_COMMAND: equ 0x02
STROBE_READ:    equ 0x04
STROBE_WRITE:   equ 0x08

CONTROL_BEEP:   equ 0x0E    ; F4 value that starts a beep; bit 1 reads back 0 when it is over
CONTROL_MOTOR:  equ 0x08    ; F4 value that runs the cassette motor

; ---- Key codes ----
KEY_BREAK:  equ 0x03        ; given by get_key for the break key (and for ctrl+C)
KEY_BS:     equ 0x08
KEY_HOME:   equ 0x0B
KEY_CLR:    equ 0x0C
KEY_RETURN: equ 0x0D
KEY_DEL:    equ 0x16
KEY_RIGHT:  equ 0x1C
KEY_LEFT:   equ 0x1D
KEY_UP:     equ 0x1E
KEY_DOWN:   equ 0x1F

; ---- RAM ----
BEEP_LENGTH: equ 0x0450     ; beep duration in steps of 50 ms, read by the sub-processor side

VARS:       equ 0x0500      ; our variables, cleared at start
key_ring:   equ VARS        ; 32 key codes, filled by the message interrupt
KEY_MASK:   equ 0x1F
key_head:   equ VARS+0x20   ; next slot the interrupt fills
key_tail:   equ VARS+0x21   ; next slot get_key takes
reply_count: equ VARS+0x22  ; reply bytes received since the last command
break_flag: equ VARS+0x23   ; the break message arrived
tape_flag:  equ VARS+0x24   ; the tape interrupt arrived
poll_flag:  equ VARS+0x25   ; a key arrived; more may wait on the sub-processor side
int_mask:   equ VARS+0x26   ; copy of what was written to P_INTMASK
cur_x:      equ VARS+0x27   ; console column (0 to 19)
cur_y:      equ VARS+0x28   ; console line (0 to TEXT_LINES - 1), right after cur_x
edit_x0:    equ VARS+0x29   ; column where the input line starts
edit_len:   equ VARS+0x2A   ; characters in line_buf
edit_pos:   equ VARS+0x2B   ; cursor index in line_buf
edit_max:   equ VARS+0x2C   ; room for characters on the screen line
edit_prompt: equ VARS+0x2E  ; address of the prompt text (word)
text_len:   equ VARS+0x30   ; bytes in the text buffer (word)
reply_buf:  equ VARS+0x40   ; reply bytes of the last command
REPLY_MAX:  equ 16
line_buf:   equ VARS+0x50   ; the line being typed, 0-terminated
history:    equ VARS+0x68   ; the last line entered, 0-terminated
word_buf:   equ VARS+0x80   ; the command word of a line, 0-terminated
WORD_MAX:   equ 8
VARS_SIZE:  equ 0xA0

TEXT_BUF:   equ 0x1000      ; the text kept by TEXT, lines ended by carriage returns
TEXT_MAX:   equ 400
STACK_TOP:  equ 0x6000

TEXT_LINES: equ 3           ; text lines 0 to 2 scroll; line 3 shows the function keys

    org 0xB000
    ds 0xC3C3 - 0xB000, 0xFF

; ---- Start ----
start:
    di
    ld sp,STACK_TOP
    out (P_KIND),a          ; any write to F0 brings the RAM back under 0x0000-0x1FFF
    xor a
    out (P_INTMASK),a
    out (P_CONTROL),a       ; beeper and motor off
    ld hl,VARS
    ld de,VARS+1
    ld bc,VARS_SIZE-1
    ld (hl),a
    ldir
    ld a,0xC3               ; JP to our handlers at the two interrupt entries
    ld (0x003C),a
    ld (0x0034),a
    ld hl,message_interrupt
    ld (0x003D),hl
    ld hl,tape_interrupt
    ld (0x0035),hl
    im 1
    ld a,INT_MESSAGE|INT_TAPE
    ld (int_mask),a
    out (P_INTMASK),a
    ei
    call screen_init
    ld hl,s_banner
    call con_puts
    call print_clock

main_loop:
    ld a,(cur_x)
    or a
    call nz,con_newline
    ld hl,s_prompt
    call read_line
    jr c,main_break
    call run_line
    jr main_loop
main_break:
    ld hl,s_break
    call con_puts
    jr main_loop

s_banner:   db "OPEN X-07 v1.0", KEY_RETURN, 0
s_prompt:   db "> ", 0
s_break:    db "BREAK", KEY_RETURN, 0

    include 'sublink.asm'
    include 'console.asm'
    include 'editor.asm'
    include 'commands.asm'
    include 'tape.asm'
    include 'numbers.asm'

    ds 0x10000 - $, 0xFF
