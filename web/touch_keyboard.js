// The machine's keyboard drawn on the page, for touch screens (and for a mouse on demand). Each
// key sends the key events a Japanese PC keyboard would, so the machine's own key rules apply:
// letters and signs by their character, kana and graphic characters by their place. SHIFT and
// CTRL hold on until the next key; GRPH and KANA switch their modes as the machine's keys do.
'use strict';

// [label, KeyboardEvent.code, key, key with SHIFT, width in key units]
const touch_rows = [
    [['F1', 'F1', 'F1'], ['F2', 'F2', 'F2'], ['F3', 'F3', 'F3'], ['F4', 'F4', 'F4'],
     ['F5', 'F5', 'F5'], ['F6', 'F6', 'F6'], ['BREAK', 'Escape', 'Escape', null, 1.5]],
    [['1', 'Digit1', '1', '!'], ['2', 'Digit2', '2', '"'], ['3', 'Digit3', '3', '#'],
     ['4', 'Digit4', '4', '$'], ['5', 'Digit5', '5', '%'], ['6', 'Digit6', '6', '&'],
     ['7', 'Digit7', '7', '\''], ['8', 'Digit8', '8', '('], ['9', 'Digit9', '9', ')'],
     ['0', 'Digit0', '0'], ['-', 'Minus', '-', '='], ['^', 'Equal', '^', '~'],
     ['\u00a5', 'IntlYen', '\\', '|']],
    [['Q', 'KeyQ', 'q'], ['W', 'KeyW', 'w'], ['E', 'KeyE', 'e'], ['R', 'KeyR', 'r'],
     ['T', 'KeyT', 't'], ['Y', 'KeyY', 'y'], ['U', 'KeyU', 'u'], ['I', 'KeyI', 'i'],
     ['O', 'KeyO', 'o'], ['P', 'KeyP', 'p'], ['@', 'BracketLeft', '@', '`'],
     ['[', 'BracketRight', '[', '{']],
    [['A', 'KeyA', 'a'], ['S', 'KeyS', 's'], ['D', 'KeyD', 'd'], ['F', 'KeyF', 'f'],
     ['G', 'KeyG', 'g'], ['H', 'KeyH', 'h'], ['J', 'KeyJ', 'j'], ['K', 'KeyK', 'k'],
     ['L', 'KeyL', 'l'], [';', 'Semicolon', ';', '+'], [':', 'Quote', ':', '*'],
     [']', 'Backslash', ']', '}']],
    [['SHIFT', 'ShiftLeft', 'Shift', null, 1.5], ['Z', 'KeyZ', 'z'], ['X', 'KeyX', 'x'],
     ['C', 'KeyC', 'c'], ['V', 'KeyV', 'v'], ['B', 'KeyB', 'b'], ['N', 'KeyN', 'n'],
     ['M', 'KeyM', 'm'], [',', 'Comma', ',', '<'], ['.', 'Period', '.', '>'],
     ['/', 'Slash', '/', '?'], ['_', 'IntlRo', '_', '_']],
    [['CTRL', 'ControlLeft', 'Control', null, 1.5], ['KANA', 'ContextMenu', 'ContextMenu', null, 1.5],
     ['GRPH', 'AltLeft', 'Alt', null, 1.5], ['SPACE', 'Space', ' ', ' ', 3],
     ['DEL', 'Backspace', 'Backspace', null, 1.5], ['INS', 'Insert', 'Insert', null, 1.5]],
    [['HOME CLR', 'Home', 'Home', null, 2], ['\u2190', 'ArrowLeft', 'ArrowLeft'],
     ['\u2191', 'ArrowUp', 'ArrowUp'], ['\u2193', 'ArrowDown', 'ArrowDown'],
     ['\u2192', 'ArrowRight', 'ArrowRight'], ['RETURN', 'Enter', 'Enter', null, 3]],
];

// The keys that hold on until the next key, and those sent as a press and release at once.
const touch_latching = new Set(['ShiftLeft', 'ControlLeft']);
const touch_toggles = new Set(['AltLeft', 'ContextMenu']);

class TOUCH_KEYBOARD {
    // send(code, key, down) gives a key event to the machine.
    constructor(container, send) {
        this.container = container;
        this.send = send;
        this.latched = new Map(); // code of a held SHIFT or CTRL -> its button
        for (const row of touch_rows) {
            const line = document.createElement('div');
            line.className = 'touch-row';
            for (const [label, code, key, shifted, width] of row)
                line.append(this.key_button(label, code, key, shifted, width || 1));
            container.append(line);
        }
    }

    key_button(label, code, key, shifted, width) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.dataset.code = code;
        button.tabIndex = -1; // for pointers; the host keyboard types on the screen itself
        button.style.flexGrow = String(width);
        button.setAttribute('aria-label', label === '\u00a5' ? 'yen' : label);
        button.addEventListener('pointerdown', event => {
            event.preventDefault(); // keeps the focus and the phone's own keyboard where they are
            button.setPointerCapture(event.pointerId);
            this.press(button, code, key, shifted);
        });
        const up = () => this.release(button, code, key, shifted);
        button.addEventListener('pointerup', up);
        button.addEventListener('pointercancel', up);
        button.addEventListener('contextmenu', event => event.preventDefault());
        return button;
    }

    key_text(code, key, shifted) {
        return this.latched.has('ShiftLeft') && shifted !== undefined && shifted !== null
                   ? shifted
                   : key;
    }

    press(button, code, key, shifted) {
        if (touch_latching.has(code)) {
            if (this.latched.has(code)) {
                this.latched.delete(code);
                button.setAttribute('aria-pressed', 'false');
                this.send(code, key, false);
            } else {
                this.latched.set(code, button);
                button.setAttribute('aria-pressed', 'true');
                this.send(code, key, true);
            }
            return;
        }
        button.classList.add('down');
        if (touch_toggles.has(code)) {
            this.send(code, key, true);
            this.send(code, key, false);
            return;
        }
        button.dataset.sent = this.key_text(code, key, shifted);
        this.send(code, button.dataset.sent, true);
    }

    release(button, code) {
        if (!button.classList.contains('down')) return;
        button.classList.remove('down');
        if (touch_toggles.has(code)) return;
        this.send(code, button.dataset.sent, false);
        // SHIFT and CTRL served this key; they let go after it.
        for (const [held, held_button] of this.latched) {
            this.send(held, held === 'ShiftLeft' ? 'Shift' : 'Control', false);
            held_button.setAttribute('aria-pressed', 'false');
        }
        this.latched.clear();
    }
}

window.TOUCH_KEYBOARD = TOUCH_KEYBOARD;
