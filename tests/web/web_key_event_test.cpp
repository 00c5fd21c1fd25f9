/*
 * Checks how a browser's keyboard event, given as its code and key strings, becomes a KEY_EVENT,
 * and what the machine then receives. The first test takes the two name lookups alone, the second
 * the event that key_event_of builds, with its identity and whether machine_takes accepts it. The
 * last sends whole key sequences through key_event_of into a KEYBOARD and compares the log of a
 * LOGGING_MACHINE.
 */
#include "platform/web/web_key_event.h"

#include "host/input/keyboard.h"
#include "host/input/logging_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WebKeyEvent, PositionsAndNames) {
    struct CASE {
        const char* name;
        int position; // as KeyboardEvent.code
        // 0 in either column means that the name has no key code there.
        int named;    // as KeyboardEvent.key
    };
    // Each name goes to both lookups, so "KeyA" has a position but is no key name, while
    // "Backspace" is both. F0 and F13 lie just outside F1 to F12, and "Keya" shows that case
    // counts.
    for (const CASE& c : {
             CASE{"KeyA", 'A', 0},
             CASE{"KeyZ", 'Z', 0},
             CASE{"Digit0", '0', 0},
             CASE{"Equal", host_key::oem_7, 0},
             CASE{"Quote", host_key::oem_1, 0},
             CASE{"IntlYen", host_key::oem_5, 0},
             CASE{"IntlRo", host_key::oem_102, 0},
             CASE{"Backspace", host_key::back, host_key::back},
             CASE{"Escape", host_key::escape, host_key::escape},
             CASE{"Enter", host_key::enter, host_key::enter},
             CASE{"F1", host_key::f1, host_key::f1},
             CASE{"F12", host_key::f12, host_key::f12},
             CASE{"F13", 0, 0},
             CASE{"F0", 0, 0},
             CASE{"KanaMode", host_key::kana, host_key::kana},
             CASE{"Keya", 0, 0},
             CASE{"", 0, 0},
             CASE{"Fn", 0, 0},
         }) {
        EXPECT_EQ(position_of_code(c.name), c.position) << c.name;
        EXPECT_EQ(named_key_code(c.name), c.named) << c.name;
    }
    // A single letter names its key in either case, so shift or caps lock does not change the
    // code.
    for (const char* letter : {"q", "Q"})
        EXPECT_EQ(named_key_code(letter), 'Q') << letter;
    EXPECT_EQ(named_key_code(" "), host_key::space);
    EXPECT_EQ(named_key_code("Shift"), host_key::shift);
    // Unlike a letter, a digit gets no code by name; an event for it has its position and
    // character instead.
    EXPECT_EQ(named_key_code("1"), 0);
}

TEST(WebKeyEvent, EventsCarryPositionNameCharacterAndAStableIdentity) {
    struct CASE {
        const char* code;
        const char* key;
        int position;
        int named;
        char32_t character;
    };
    // The key string is UTF-8, and exactly one decoded character counts: the bytes D0 B9 give 0x10
    // << 6 | 0x39 = U+0439. Longer strings, such as "Dead" or two euro signs, leave the character
    // 0.
    for (const CASE& c : {
             CASE{"KeyA", "a", 'A', 'A', U'a'},
             CASE{"Digit2", "@", '2', 0, U'@'},
             CASE{"Digit2", "\xC3\xA9", '2', 0, U'\u00E9'},          // é
             CASE{"KeyQ", "\xD0\xB9", 'Q', 0, U'\u0439'},            // й of a Russian layout
             CASE{"Equal", "Dead", host_key::oem_7, 0, 0},           // a dead key types nothing
             CASE{"Backquote", "\xE2\x82\xAC\xE2\x82\xAC", 0, 0, 0}, // two characters
             CASE{"Backspace", "Backspace", host_key::back, host_key::back, 0},
         }) {
        std::optional<KEY_EVENT> event = key_event_of(c.code, c.key, true, false);
        // Stops the test here on an empty optional, since the checks below dereference it.
        ASSERT_TRUE(event) << c.code;
        EXPECT_EQ(event->position, c.position) << c.code;
        EXPECT_EQ(event->key, c.named) << c.code;
        EXPECT_EQ(event->character, c.character) << c.code;
    }
    // No event comes back at all here, unlike "Fn" below, which gives an event that machine_takes
    // refuses.
    EXPECT_FALSE(key_event_of("AltRight", "AltGraph", true, false));

    // The release of a key is the same key whatever it types by then.
    EXPECT_EQ(key_event_of("Digit2", "@", true, false)->key_id,
              key_event_of("Digit2", "2", false, false)->key_id);
    EXPECT_NE(key_event_of("Digit2", "2", true, false)->key_id,
              key_event_of("Digit3", "3", true, false)->key_id);
    // Without a code, a letter's press and release differ in case at most.
    EXPECT_EQ(key_event_of("", "x", true, false)->key_id,
              key_event_of("", "X", false, false)->key_id);
    // With an empty code the identity has to come from the key string, so different letters must
    // still differ.
    EXPECT_NE(key_event_of("", "x", true, false)->key_id,
              key_event_of("", "y", true, false)->key_id);

    EXPECT_FALSE(machine_takes(*key_event_of("Fn", "Fn", true, false)));
    EXPECT_FALSE(machine_takes(*key_event_of("", "Unidentified", true, false)));
    // A character alone is enough, even with no code to give a position.
    EXPECT_TRUE(machine_takes(*key_event_of("", "!", true, false)));
    EXPECT_TRUE(machine_takes(*key_event_of("F5", "F5", true, false)));
}

// What the machine gets for key events of a page, through the desktop's keyboard rules.
TEST(WebKeyEvent, PageKeysTypeOnTheMachineAsOnTheDesktop) {
    struct PAGE_KEY {
        const char* code;
        const char* key;
        bool down;
    };
    struct CASE {
        const char* what;
        std::vector<PAGE_KEY> keys;
        // d is a key going down and u one coming up, each with its code in hex, and | parts two
        // frames. For shift+2, "d10 u10 dc0 d10 uc0 u10" has shift (10) lifted before the @ key
        // (c0) goes down and pressed again right after it.
        std::string log;
    };
    const CASE cases[] = {
        {"a letter", {{"KeyA", "a", true}, {"KeyA", "a", false}}, "d41 u41"},
        {"US shift+2 types @, which needs no shift on the machine",
         {{"ShiftLeft", "Shift", true},
          {"Digit2", "@", true},
          {"Digit2", "@", false},
          {"ShiftLeft", "Shift", false}},
         "d10 u10 dc0 d10 uc0 u10"},
        {"BackSpace is DEL",
         {{"Backspace", "Backspace", true}, {"Backspace", "Backspace", false}},
         "d2e u2e"},
        {"Escape is break", {{"Escape", "Escape", true}, {"Escape", "Escape", false}}, "d13 u13"},
        {"two letters in one frame come one frame apart",
         {{"KeyT", "t", true}, {"KeyI", "i", true}, {"KeyT", "t", false}, {"KeyI", "i", false}},
         "d54 | d49 u54 u49"},
    };
    for (const CASE& c : cases) {
        // A new keyboard and machine for each case, so no held key or log text carries over.
        KEYBOARD keyboard;
        LOGGING_MACHINE machine;
        for (const PAGE_KEY& k : c.keys)
            keyboard.key(*key_event_of(k.code, k.key, k.down, false));
        machine.run(keyboard);
        EXPECT_EQ(machine.log, c.log) << c.what;
    }
}

} // namespace
