; Start of OPEN X-07 BASIC. After a reset the boot fill sends the processor to 0xC3C3, where
; this code is placed. It brings the RAM back under 0x0000-0x1FFF, points the two interrupt
; entries (0x003C messages, 0x0034 tape) at our handlers and enters main().
;
; The message handler stores the key, reply or break message it is told of and acknowledges
; it last: the acknowledge may post the next message at once.

    .module crt0
    .globl _main
    .globl _key_ring, _key_head, _key_tail, _reply_buf, _reply_count
    .globl _break_flag, _tape_flag, _poll_flag, _int_mask
    .globl s__DATA, l__DATA, s__INITIALIZER, l__INITIALIZER, s__INITIALIZED

P_KIND    = 0xF0
P_DATA    = 0xF1
P_STATUS  = 0xF2
P_CONTROL = 0xF4
P_STROBE  = 0xF5
P_INTMASK = 0xBB
KEY_MASK  = 0x1F
REPLY_MAX = 16
STACK_TOP = 0x6000

    ; the order of the areas: those without a base of their own follow the one before
    .area _CODE
    .area _CODE_APP
    .area _HOME
    .area _INITIALIZER
    .area _GSINIT
    .area _GSFINAL
    .area _CODE_LOW
    .area _DATA
    .area _INITIALIZED
    .area _CODE
start:
    di
    ld sp,#STACK_TOP
    out (P_KIND),a
    xor a
    out (P_INTMASK),a
    out (P_CONTROL),a
    ld a,#0xC3
    ld (0x003C),a
    ld (0x0034),a
    ld hl,#message_interrupt
    ld (0x003D),hl
    ld hl,#tape_interrupt
    ld (0x0035),hl
    ld hl,#s__DATA          ; the variables start at 0 (the program, elsewhere, is kept)
    ld (hl),#0
    ld de,#s__DATA+1
    ld bc,#l__DATA-1
    ldir
    ld bc,#l__INITIALIZER   ; and those with a value of their own get it
    ld a,b
    or c
    jr z,no_initial
    ld hl,#s__INITIALIZER
    ld de,#s__INITIALIZED
    ldir
no_initial:
    im 1
    call _main
    jr start

message_interrupt:
    push af
    xor a
    out (P_INTMASK),a
    push bc
    push hl
    in a,(P_STATUS)
    rrca
    jr nc,mi_done
    in a,(P_KIND)
    ld b,a
mi_read:                    ; a message posted between the reads replaces the one read:
    in a,(P_DATA)           ; its kind and byte are taken again, so that they belong together
    ld c,a
    in a,(P_KIND)
    cp b
    ld b,a
    jr nz,mi_read
    cp #0x40
    jr z,mi_reply
    cp #0x80
    jr z,mi_break
    or a
    jr nz,mi_ack
    ld a,(_key_head)
    ld b,a
    inc a
    and #KEY_MASK
    ld hl,#_key_tail
    cp (hl)
    jr z,mi_key_polled
    push de
    ld hl,#_key_ring
    ld e,b
    ld d,#0
    add hl,de
    pop de
    ld (hl),c
    ld (_key_head),a
mi_key_polled:
    ld a,#1
    ld (_poll_flag),a
    jr mi_ack
mi_reply:
    ld a,(_reply_count)
    cp #REPLY_MAX
    jr nc,mi_ack
    push de
    ld hl,#_reply_buf
    ld e,a
    ld d,#0
    add hl,de
    pop de
    ld (hl),c
    ld hl,#_reply_count
    inc (hl)
    jr mi_ack
mi_break:
    ld a,#1
    ld (_break_flag),a
mi_ack:
    ld a,#1
    out (P_STROBE),a
mi_done:
    pop hl
    pop bc
    ld a,(_int_mask)
    out (P_INTMASK),a
    pop af
    ei
    reti

tape_interrupt:
    push af
    ld a,#1
    ld (_tape_flag),a
    pop af
    ei
    reti

; The stack pointer (for the depth check of expressions).
_stack_pointer::
    ld hl,#0
    add hl,sp
    ex de,hl
    ret

; INP(port): A = port, A = the byte.
_port_in::
    ld c,a
    in a,(c)
    ret

; OUT port, value: A = port, L = value.
_port_out::
    ld c,a
    out (c),l
    ret

; CALL address: HL = address; the routine returns with RET, and may change any register.
_call_machine::
    push ix
    ld de,#call_back
    push de
    jp (hl)
call_back:
    pop ix
    ret
