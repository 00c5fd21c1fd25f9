// The host keyboard: reading keys, the queue that hands them to the machine frame by frame, and
// the held-back Alt.
#include <gtest/gtest.h>

#include "host/input/logging_machine.h"

namespace {

// A key by its letter on the key or its name (key), its place (position) and its character.
KEY_EVENT key(uint8_t named, uint8_t position, char32_t character, int64_t id) {
    KEY_EVENT e;
    e.key = named;
    e.position = position;
    e.character = character;
    e.key_id = id;
    return e;
}
KEY_EVENT letter(char c) {
    return key(uint8_t(c), uint8_t(c), char32_t(c - 'A' + 'a'), c);
}
KEY_EVENT up(KEY_EVENT e) {
    e.down = false;
    return e;
}
KEY_EVENT repeat(KEY_EVENT e) {
    e.repeat = true;
    return e;
}

const KEY_EVENT alt = key(host_key::alt, host_key::alt, 0, 56);
const KEY_EVENT shift = key(host_key::shift, host_key::shift, 0, 42);
const KEY_EVENT enter = key(host_key::enter, host_key::enter, '\r', 28);
const KEY_EVENT kana = key(host_key::kana, host_key::kana, 0, 93);

class Keyboard : public ::testing::Test {
  protected:
    // Sends the events as one batch and returns what the frames hand to the machine.
    std::string batch(std::initializer_list<KEY_EVENT> events) {
        machine.log.clear();
        for (const KEY_EVENT& e : events)
            keyboard.key(e);
        machine.run(keyboard);
        return machine.log;
    }

    KEYBOARD keyboard;
    LOGGING_MACHINE machine;
};

TEST_F(Keyboard, EachFrameTakesOnePressThatTypesAndTheReleasesAfterIt) {
    const KEY_EVENT a = letter('A'), b = letter('B'), c = letter('C'), d = letter('D'),
                    e = letter('E');
    EXPECT_EQ(batch({a, up(a), b, up(b), c, up(c), d, up(d), e, up(e)}),
              "d41 u41 | d42 u42 | d43 u43 | d44 u44 | d45 u45");
    // Rollover: the second key goes down before the first comes up.
    EXPECT_EQ(batch({a, b, up(a), up(b)}), "d41 | d42 u41 u42");
    // Mode keys go along with the key after them, which is read in the mode they leave.
    EXPECT_EQ(batch({shift, a, up(a), up(shift)}), "d10 d41 u41 u10");
    const KEY_EVENT quote = key(0, host_key::oem_1, '\'', 40);
    EXPECT_EQ(batch({kana, up(kana), quote, up(quote), kana, up(kana), quote, up(quote)}),
              "df2 uf2 dba uba df2 uf2 | d10 d37 u10 u37");
    // A press that types nothing costs no frame.
    const KEY_EVENT unknown = key(0, 0, 0, 200);
    EXPECT_EQ(batch({unknown, a, up(unknown), up(a)}), "d41 u41");
}

TEST_F(Keyboard, RepeatsAreTypedAndPressesBeyondTheLimitAreDropped) {
    const KEY_EVENT a = letter('A');
    // A key typed twice quickly may come as a press and a repeat: both are typed.
    EXPECT_EQ(batch({a, repeat(a), repeat(a), up(a)}), "d41 | d41 | d41 u41");
    machine.log.clear();
    for (int i = 0; i < KEYBOARD::press_limit + 8; ++i) {
        keyboard.key(a);
        keyboard.key(up(a));
    }
    machine.run(keyboard);
    std::string expected;
    for (int i = 0; i < KEYBOARD::press_limit; ++i)
        expected += i == 0 ? "d41 u41" : " | d41 u41";
    EXPECT_EQ(machine.log, expected);
}

TEST_F(Keyboard, AltReachesTheMachineOnlyAsTheGraphKey) {
    const KEY_EVENT a = letter('A');
    struct CASE {
        const char* name;
        std::vector<KEY_EVENT> events;
        bool shortcut_after; // the host took Alt with the event at this index
        std::size_t shortcut_at;
        const char* log;
        bool graph;
    };
    const CASE cases[] = {
        {"alone", {alt, repeat(alt), repeat(alt), up(alt)}, false, 0, "d12 u12", true},
        {"with a key", {alt, a, up(a), up(alt)}, false, 0, "d12 d41 u41 u12", true},
        {"for Alt+Enter", {alt, repeat(alt), up(enter), up(alt)}, true, 1, "", false},
    };
    for (const CASE& c : cases) {
        KEYBOARD keys;
        LOGGING_MACHINE m;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            keys.key(c.events[i]);
            if (c.shortcut_after && i == c.shortcut_at) keys.host_shortcut();
        }
        m.run(keys);
        EXPECT_EQ(m.log, c.log) << c.name;
        EXPECT_EQ(m.graph, c.graph) << c.name;
    }
    // Alt+Tab: the window loses the keyboard while Alt is held; the graph mode stays off.
    EXPECT_EQ(batch({alt}), "");
    keyboard.release_all();
    EXPECT_EQ(batch({repeat(alt), up(alt)}), ""); // still held when the keyboard comes back
    EXPECT_FALSE(machine.graph);
}

TEST_F(Keyboard, LettingGoOfEverythingReleasesInOrderAfterTheWaitingPresses) {
    const KEY_EVENT a = letter('A'), b = letter('B');
    keyboard.key(shift);
    keyboard.key(a);
    keyboard.key(b);
    keyboard.release_all();
    machine.run(keyboard);
    EXPECT_EQ(machine.log, "d10 d41 | d42 u10 u41 u42");
    EXPECT_EQ(batch({up(a), up(shift)}), ""); // already let go
    EXPECT_EQ(batch({a, up(a)}), "d41 u41");  // shift is up again for the machine
}

TEST_F(Keyboard, KeysAreReadByLetterCharacterOrPlace) {
    struct CASE {
        const char* name;
        KEY_EVENT event;
        bool graph;
        const char* log;
    };
    const CASE cases[] = {
        {"letter by the key, not the place", key('Z', 'Y', 'z', 21), false, "d5a u5a"},
        {"character of the layout", key(0, host_key::oem_minus, '@', 12), false, "dc0 uc0"},
        {"character with shift", key(0, '8', '*', 9), false, "d10 dba u10 uba"},
        {"no character: the place", key(0, host_key::oem_1, 0, 40), false, "dba uba"},
        {"graph mode: the place", key('Q', 'A', 'q', 30), true, "d41 u41"},
        {"BackSpace is DEL", key(host_key::back, host_key::back, '\b', 14), false, "d2e u2e"},
        {"BackSpace by place", key(0, host_key::back, 0, 14), false, "d2e u2e"},
        {"Escape is break", key(host_key::escape, host_key::escape, 0x1b, 1), false, "d13 u13"},
        {"nothing known", key(0, 0, 0x263a, 7), false, ""},
    };
    for (const CASE& c : cases) {
        machine.graph = c.graph;
        EXPECT_EQ(batch({c.event, up(c.event)}), c.log) << c.name;
    }
}

} // namespace

// Letters as typed: the host's small letter types the machine's small one (shifted) and its
// capital the machine's capital (shift let go for it); off, the key's letter and the shift held.
TEST_F(Keyboard, LettersAsTypedFollowTheHostsLetters) {
    const KEY_EVENT small_a = letter('A');
    KEY_EVENT capital_a = small_a;
    capital_a.character = 'A';
    EXPECT_EQ(batch({small_a, up(small_a)}), "d41 u41");
    EXPECT_EQ(batch({shift, capital_a, up(capital_a), up(shift)}), "d10 d41 u41 u10");
    keyboard.letters_as_typed = true;
    EXPECT_EQ(batch({small_a, up(small_a)}), "d10 d41 u10 u41");
    EXPECT_EQ(batch({shift, capital_a, up(capital_a), up(shift)}), "d10 u10 d41 d10 u41 u10");
    // Caps Lock on the host: a capital without Shift.
    EXPECT_EQ(batch({capital_a, up(capital_a)}), "d41 u41");
    // A letter key with Ctrl types no letter: it goes by the key.
    KEY_EVENT control_a = small_a;
    control_a.character = 1;
    EXPECT_EQ(batch({control_a, up(control_a)}), "d41 u41");
}
