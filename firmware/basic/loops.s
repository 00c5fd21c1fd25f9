; The loop that runs statements (see run.c), and NEXT (see statements.c): its common case done
; here, the innermost FOR of a numeric variable, with or without its name; anything else goes to
; next_statement_run(). CONTROL (statements.h): kind 0, type 1, line 2, txt 4, var 6, limit 8,
; step 14; 20 bytes.

    .module loops
    .globl _next_fast, _next_statement_run, _at_statement_end, _known_variable, _accept
    .globl _control, _control_depth, _cur_line, _txt, _num_add, _num_cmp
    .globl _run_loop, _run_jump, ___setjmp, _break_flag, _statement_start, _stop_program
    .globl _forget_continue, _execute_statement, _str_reset_temps, _line_end_tokens

C_FOR = 1
VT_NUM = 'N'

    .area _CODE

_next_fast::
    ld hl,(_txt)
    push hl                     ; NEXT's operands, for the general case
    call _at_statement_end
    ld de,#0                    ; no name: the innermost FOR
    or a
    jr nz,1$
    push de                     ; room for the type
    ld hl,#0
    add hl,sp
    call _known_variable        ; DE = the variable, or 0
    pop bc                      ; C = its type
    ld a,d
    or e
    jp z,general
    ld a,c
    cp #VT_NUM
    jp nz,general
1$: ld a,(_control_depth)
    or a
    jp z,general
    dec a
    ld l,a
    ld h,#0
    add hl,hl
    add hl,hl
    ld b,h
    ld c,l
    add hl,hl
    add hl,hl
    add hl,bc
    ld bc,#_control
    add hl,bc
    push ix
    push hl
    pop ix                      ; IX = the innermost record
    ld a,0(ix)
    cp #C_FOR
    jr nz,general_ix
    ld a,1(ix)
    cp #VT_NUM
    jr nz,general_ix
    ld l,6(ix)
    ld h,7(ix)                  ; HL = its variable
    ld a,d
    or e
    jr z,2$
    sbc hl,de                   ; (carry clear) the one named?
    jr nz,general_ix
    add hl,de
2$: push hl
    push ix
    pop de
    ex de,hl
    ld bc,#14
    add hl,bc
    ex de,hl
    call _num_add               ; variable += step
    pop hl
    push ix
    pop de
    ex de,hl
    ld bc,#8
    add hl,bc
    ex de,hl
    call _num_cmp               ; against the limit
    ld b,a
    ld a,19(ix)                 ; the step's sign: going down, done below the limit
    or a
    ld a,b
    jr z,3$
    neg
3$: dec a
    jr z,done
    ld l,2(ix)                  ; once more: back into the loop
    ld h,3(ix)
    ld (_cur_line),hl
    ld l,4(ix)
    ld h,5(ix)
    ld (_txt),hl
    pop ix
    pop hl
    ret
done:
    ld hl,#_control_depth
    dec (hl)
    pop ix
    pop hl
    ld a,#','                   ; NEXT I,J: the next name
    call _accept
    or a
    ret z
    jp _next_statement_run
general_ix:
    pop ix
general:
    pop hl
    ld (_txt),hl
    jp _next_statement_run

; run_loop(): runs from txt in cur_line (0: the direct line) until the direct line or the
; program ends. An error caught by ON ERROR GOTO comes back here, at its handler.
_run_loop::
    ld hl,#_run_jump
    call ___setjmp
run_next:
    ld a,(_break_flag)
    or a
    jr nz,run_break
    ld hl,(_txt)
2$: ld a,(hl)
    cp #' '
    jr nz,3$
    inc hl
    jr 2$
3$: ld (_txt),hl
    cp #':'
    jr nz,4$
    inc hl
    ld (_txt),hl
    jr run_next
4$: or a
    jr z,line_end
    ld de,#_line_end_tokens     ; ELSE and ' end the line's statements too
    ex de,hl
    cp (hl)
    jr z,line_end
    inc hl
    cp (hl)
    jr z,line_end
    ld (_statement_start),de
    call _execute_statement
    call _str_reset_temps
    jr run_next
line_end:
    ld hl,(_cur_line)
    ld a,h
    or l
    ret z                       ; the direct line is done
    ld e,(hl)
    inc hl
    ld d,(hl)
    dec hl
    add hl,de                   ; the next line
    ld (_cur_line),hl
    ld a,(hl)
    inc hl
    or (hl)
    jr z,5$
    inc hl
    inc hl
    inc hl
    ld (_txt),hl
    jr run_next
5$: ld h,a                      ; the program's end
    ld l,a
    ld (_cur_line),hl
    jp _forget_continue
run_break:
    xor a
    ld (_break_flag),a
    ld hl,(_txt)
    ld (_statement_start),hl
    inc a
    jp _stop_program
