#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "host/input/key_event.h"
#include "host/input/key_table.h"

// The machine as the host keyboard sees it: where the host key codes go, and the character
// modes that decide how a key is read.
class KEY_MACHINE : public KEY_TARGET {
  public:
    virtual bool kana_mode() const = 0;
    virtual bool graph_mode() const = 0;
};

// Turns the host's key events into the machine's key presses and releases, and hands them over
// frame by frame.
//
// Reading a key: letters go by the letter on the key (capitals unshifted, small letters with
// the machine's shift, as on the machine; with letters_as_typed, by the letter the host types:
// a small letter types the machine's small letter) and other keys that type a printable
// character type that character (the user's layout is honoured; shift is pressed or released
// around the key as the character needs); keys without a character, and every key while the
// machine's kana or graphic mode is on, go by their position on a Japanese keyboard. BackSpace
// types the machine's DEL key and Escape is its break key.
//
// Handing over: the machine posts each key to its processor at once, and a second key posted
// before the first was read overwrites it. So the events wait in order in a queue, and each
// frame takes at most one press of a key that types (the shift, control, graph and kana keys
// only change modes and go along freely), with the releases that follow it.
//
// Alt, the machine's graph key, is held back until it is released or another key goes down:
// an Alt that only served a host shortcut (Alt+Enter), or that the host took away (Alt+Tab),
// leaves the graph mode as it was.
class KEYBOARD {
  public:
    // Presses waiting beyond this many are dropped.
    static constexpr int press_limit = 32;

    // A key went down or up.
    void key(const KEY_EVENT& event);
    // The Alt held down served a host shortcut: it does not reach the machine.
    void host_shortcut();
    // Lets go of every key held (the window lost the keyboard: their releases would not come).
    void release_all();
    // Hands the machine what is due this frame.
    void run_frame(KEY_MACHINE& machine);
    // Forgets the waiting events (the machine is going away).
    void clear();
    bool idle() const { return queue_.empty(); }

    // Letters typed as the host types them (the "Letters as typed" setting); off by default.
    bool letters_as_typed = false;

  private:
    struct ENTRY {
        KEY_EVENT event;
        bool release_all = false;
    };
    enum class ALT { up, waiting, sent, used };

    void enqueue(const ENTRY& entry);
    PASTE_KEY translate(const KEY_EVENT& event, const KEY_MACHINE& machine) const;
    void press(const KEY_EVENT& event, PASTE_KEY stroke, KEY_MACHINE& machine);
    void release(int64_t key_id, KEY_MACHINE& machine);
    void send(uint8_t code, bool down, KEY_MACHINE& machine);

    std::deque<ENTRY> queue_;
    int presses_waiting_ = 0;
    ALT alt_ = ALT::up;
    KEY_EVENT alt_press_;
    std::map<int64_t, uint8_t> held_; // physical key -> code sent for its press
    bool shift_down_ = false;         // the machine's shift key, as sent
};
