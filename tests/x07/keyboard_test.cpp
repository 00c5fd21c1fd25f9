#include "io_fixture.h"

#include <string>
#include <vector>

namespace {

using KEYBOARD = IO_TEST;

enum : int32_t {
    vk_back = 0x08,
    vk_return = 0x0D,
    vk_shift = 0x10,
    vk_control = 0x11,
    vk_menu = 0x12,
    vk_pause = 0x13,
    vk_space = 0x20,
    vk_home = 0x24,
    vk_left = 0x25,
    vk_up = 0x26,
    vk_right = 0x27,
    vk_down = 0x28,
    vk_f1 = 0x70,
    vk_f6 = 0x75,
    vk_f7 = 0x76,
    vk_f12 = 0x7B,
    vk_oem_1 = 0xBA,
    vk_oem_5 = 0xDC,
    vk_oem_7 = 0xDE,
    vk_oem_102 = 0xE2,
    vk_kana = 0xF2,
};

// What one key press posts: -1 for nothing.
int32_t posted(IO* io, int32_t key) {
    // Without this a status bit left by an earlier key would make a key that posts nothing look as
    // if it had posted a code.
    io->in_latch[2] = 0;
    io->key_down(key);
    io->key_up(key);
    // Bit 0 of the status decides whether the code port means anything, so it is read first. The
    // release just before must not take the posted code away.
    return io->read_io8(0xF2) & 1 ? io->read_io8(0xF1) : -1;
}

TEST_F(KEYBOARD, KeyMapsByModifierState) {
    struct CASE {
        const char* state; // s shift, c ctrl, k kana, g graph
        int32_t key, code;
    };
    // The mixed states fix the precedence: "kg" with A gives 0xC1 as "k" alone does, so kana wins
    // over graph, and "kgc" gives 0x01, so control wins over both. Letters run the other way from
    // a PC: plain A is 0x41 and shifted A is 0x61.
    const CASE cases[] = {
        {"", 'A', 0x41},         {"s", 'A', 0x61},        {"c", 'A', 0x01},
        {"", '0', 0x30},         {"s", '0', -1},          {"c", '1', -1},
        {"s", '1', 0x21},        {"c", 'Z', 0x1A},        {"k", 'A', 0xC1},
        {"ks", '3', 0xA7},       {"ks", 'A', -1},         {"k", '0', 0xDC},
        {"ks", '0', 0xA6},       {"g", 'A', 0x88},        {"gs", 'A', 0x88},
        {"g", vk_oem_5, -1},     {"kg", 'A', 0xC1},       {"kgs", 'Z', 0xAF},
        {"kgc", 'A', 0x01},      {"", vk_oem_1, 0x3A},    {"s", vk_oem_1, 0x2A},
        {"", vk_oem_7, 0x5E},    {"s", vk_oem_7, 0x7E},   {"", vk_oem_102, 0x5C},
        {"s", vk_oem_102, 0x5F}, {"g", vk_oem_102, 0x83}, {"k", vk_oem_102, 0xDB},
        {"", vk_return, 0x0D},   {"kc", vk_return, 0x0D}, {"", vk_home, 0x0B},
        {"s", vk_home, 0x0C},    {"g", vk_home, 0x0C},    {"c", vk_home, 0x0B},
        {"ks", vk_home, 0x0C},   {"", 0x2D, 0x12},        {"", 0x2E, 0x16},
        {"", vk_back, -1},       {"", 0x60, -1},          {"", 0xFF, -1},
        {"", 0x09, -1},          {"s", 0xC0, 0x60},       {"g", 0xBF, 0x80},
    };
    for (const CASE& c : cases) {
        const std::string state = c.state;
        SCOPED_TRACE(testing::Message() << "state '" << state << "' key " << c.key);
        // The modifiers below are never released, and a second press of kana or graph would switch
        // its lock off, so each case has to begin from a reset.
        machine->reset();
        if (state.find('k') != std::string::npos) io->key_down(vk_kana);
        if (state.find('g') != std::string::npos) io->key_down(vk_menu);
        if (state.find('s') != std::string::npos) io->key_down(vk_shift);
        if (state.find('c') != std::string::npos) io->key_down(vk_control);
        EXPECT_EQ(posted(io, c.key), c.code);
    }
}

TEST_F(KEYBOARD, LockKeysToggleAndClearEachOther) {
    io->key_down(vk_kana);
    io->key_down(vk_menu);
    EXPECT_TRUE(io->kana_lock && io->graph_lock);
    EXPECT_EQ(posted(io, 'A'), 0xC1);
    // One press of either lock key while its lock is on clears both locks, not just its own. The
    // second half of the test shows the same with the kana key.
    io->key_down(vk_menu);
    EXPECT_FALSE(io->kana_lock || io->graph_lock);
    EXPECT_EQ(posted(io, 'A'), 0x41);
    io->key_down(vk_menu);
    io->key_down(vk_kana);
    io->key_down(vk_kana);
    EXPECT_FALSE(io->kana_lock || io->graph_lock);
    // Releasing a lock key changes nothing; only presses toggle.
    io->key_up(vk_kana);
    io->key_up(vk_menu);
    EXPECT_FALSE(io->kana_lock || io->graph_lock);
}

TEST_F(KEYBOARD, SpaceBarQueuesASpaceInEveryState) {
    for (int32_t modifier :
         std::initializer_list<int32_t>{0, vk_control, vk_kana, vk_menu, vk_shift}) {
        machine->reset();
        // Zero stands for no modifier, so no key is pressed for it.
        if (modifier) io->key_down(modifier);
        io->key_down(vk_space);
        // The trigger is active low: 0x00 while the bar is down, 0xFF once it is up.
        EXPECT_EQ(io->space_trigger, 0x00);
        EXPECT_EQ(in(0xF1), 0x20) << modifier;
        io->key_up(vk_space);
        EXPECT_EQ(io->space_trigger, 0xFF);
    }
}

TEST_F(KEYBOARD, CursorKeysMoveTheStickAndQueueTheirCodes) {
    struct CASE {
        int32_t key, stick, code;
    };
    // The stick holds a digit as a character, not a number, and '0' is its rest position.
    for (CASE c : {CASE{vk_left, '7', 0x1D}, CASE{vk_up, '1', 0x1E}, CASE{vk_right, '2', 0x1C},
                   CASE{vk_down, '6', 0x1F}}) {
        io->key_down(c.key);
        EXPECT_EQ(io->stick_state, c.stick);
        EXPECT_EQ(in(0xF1), c.code);
        io->key_up(c.key);
        EXPECT_EQ(io->stick_state, '0');
    }
    io->key_down(vk_left);
    // Releasing a key that is not a cursor key also centres the stick, even though left was never
    // released.
    io->key_up(vk_back);
    EXPECT_EQ(io->stick_state, '0');
}

// A full buffer (as a long function-key text leaves it) loses no key: each goes behind it, its
// press posts the next code, and the states change as ever.
TEST_F(KEYBOARD, AFullBufferKeepsTheKeyBehindItAndTheState) {
    for (int i = 0; i < 20; ++i)
        io->key_buffer.push('x');
    io->key_down(vk_left);
    io->key_down(vk_space);
    io->key_down('A');
    EXPECT_EQ(io->stick_state, '7');
    EXPECT_EQ(io->space_trigger, 0x00);
    EXPECT_EQ(processor.count(1), 3);
    EXPECT_EQ(in(0xF1), 'x');
    EXPECT_EQ(io->key_buffer.size(), 20);
    EXPECT_TRUE(io->key_text_waiting.empty());
    for (int i = 0; i < 17; ++i)
        io->key_buffer.pop();
    EXPECT_EQ(io->key_buffer.pop(), 0x1D);
    EXPECT_EQ(io->key_buffer.pop(), 0x20);
    EXPECT_EQ(io->key_buffer.pop(), 0x41);
}

std::vector<int32_t> drain(IO* io) {
    std::vector<int32_t> codes;
    // The first code is already in the latch and no longer in the buffer, so it is read before the
    // loop. A key must have been posted before the call, since one code is returned even when the
    // buffer is empty.
    codes.push_back(io->read_io8(0xF1));
    while (!io->key_buffer.empty()) {
        io->notify_cpu();
        codes.push_back(io->read_io8(0xF1));
    }
    return codes;
}

std::vector<int32_t> codes_of(const std::string& text) {
    return std::vector<int32_t>(text.begin(), text.end());
}

TEST_F(KEYBOARD, FunctionKeysTypeTheirSlots) {
    struct CASE {
        bool shift;
        int32_t key;
        const char* text;
    };
    // F7 and F11 type what shifted F1 and F5 type, whether shift is down or not.
    const CASE cases[] = {
        {false, vk_f1, "?TIME$\r"},    {true, vk_f1, "?DATE$\r"},     {false, vk_f7, "?DATE$\r"},
        {true, vk_f7, "?DATE$\r"},     {false, vk_f1 + 4, "RUN\r"},   {true, vk_f1 + 4, "CONT\r"},
        {false, vk_f1 + 1, "CLOAD\""}, {false, vk_f12 - 1, "CONT\r"}, {false, vk_f1 + 3, "LIST "},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " shift " << c.shift);
        machine->reset();
        // Drops signals from earlier cases, so that the count below belongs to this press alone.
        processor.signals.clear();
        if (c.shift) io->key_down(vk_shift);
        io->key_down(c.key);
        EXPECT_EQ(processor.count(1), 1); // the first code goes out at once
        EXPECT_EQ(in(0xF0), 0x00);
        EXPECT_EQ(drain(io), codes_of(c.text));
    }
}

TEST_F(KEYBOARD, EmptySlotsTypeNothingAndF6IsATrigger) {
    io->key_down(vk_f6);
    EXPECT_EQ(io->f6_trigger, 0x00);
    io->key_down(vk_f12);
    EXPECT_EQ(processor.count(1), 0);
    io->key_up(vk_f6);
    EXPECT_EQ(io->f6_trigger, 0xFF);
    // Command 22 fills slot 11, which shifted F6 types. The three bytes after the slot number are
    // not typed: the text starts at 'Q' and ends at the zero.
    send({22, 11, 'x', 'y', 'z', 'Q', 0});
    io->key_down(vk_shift);
    io->key_down(vk_f6);
    EXPECT_EQ(in(0xF1), 'Q');
}

TEST_F(KEYBOARD, ALongSlotIsTypedWholeAsTheBufferDrains) {
    std::vector<int32_t> command = {22, 0, 'l', 'b', 'l'};
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters
    for (char ch : text)
        command.push_back(ch);
    command.push_back(0);
    send(command);
    io->key_down(vk_f1);
    // The first code went out at once and the buffer took the next waiting one.
    EXPECT_EQ(in(0xF1), 'A');
    EXPECT_EQ(io->key_buffer.size(), 20);
    EXPECT_EQ(io->key_text_waiting, text.substr(21));
    // Pressed again while text waits: the second text follows the first (its press posts the
    // next code, as any key does).
    io->key_down(vk_f1);
    EXPECT_EQ(drain(io), codes_of(text.substr(1) + text));
    EXPECT_TRUE(io->key_text_waiting.empty());
    // Another key pressed meanwhile comes after the text; its press posts the next code.
    io->key_down(vk_f1);
    io->key_down('Q');
    EXPECT_EQ(drain(io), codes_of(text.substr(1) + "Q"));
    // A reset and the key-buffer clearing command drop the waiting text with the buffer.
    for (bool by_command : {false, true}) {
        io->key_down(vk_f1);
        if (by_command)
            send({45});
        else
            machine->reset();
        EXPECT_TRUE(io->key_buffer.empty());
        EXPECT_TRUE(io->key_text_waiting.empty());
        if (!by_command) send(command);
    }
}

// While a function-key text longer than the buffer's room waits, every code of it and every key
// pressed arrives, in order, each message posted as a press, a command's reply or an
// acknowledgement posts it. The program acknowledges every message as it comes, as the
// firmware does. Actions: '1' presses F1, '+' sends a command with a reply (55), a letter
// presses its key.
TEST_F(KEYBOARD, KeysPressedWhileALongTextWaitsComeAfterItInOrder) {
    struct MESSAGE {
        int32_t kind, data;
        bool operator==(const MESSAGE&) const = default;
    };
    using MESSAGES = std::vector<MESSAGE>;
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789-.,"; // 39: a whole slot
    const auto keys = [](const std::string& codes) {
        MESSAGES m;
        for (char c : codes)
            m.push_back({0x00, c});
        return m;
    };
    const auto then = [](MESSAGES a, const MESSAGES& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto replies = [](int count) { return MESSAGES(count, MESSAGE{0x40, 0x00}); };
    struct CASE {
        std::size_t length;
        std::string actions;
        MESSAGES expected;
    };
    const CASE cases[] = {
        {21, "1A", keys("ab")},
        {25, "1AAA", keys("abcd")},
        {25, "1" + std::string(30, '+'), then(keys(text.substr(0, 25)), replies(6))},
        {39, "1HELLO" + std::string(40, '+'), then(keys(text + "HELLO"), replies(2))},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.actions);
        machine->reset();
        std::vector<int32_t> slot = {22, 0, 'l', 'b', 'l'};
        for (char ch : text.substr(0, c.length))
            slot.push_back(ch);
        slot.push_back(0);
        send(slot);
        send({22, 1, 0}); // a text of 39 reads on into the next slot
        processor.signals.clear();
        MESSAGES got;
        int posted = 0;
        for (char action : c.actions) {
            if (action == '1')
                io->key_down(vk_f1);
            else if (action == '+')
                send({55});
            else
                io->key_down(action);
            while (processor.count(1) > posted) {
                ASSERT_EQ(processor.count(1), posted + 1) << "a message was overwritten";
                posted++;
                got.push_back({in(0xF0), in(0xF1)});
                out(0xF5, 0x01);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(KEYBOARD, PauseSendsTheBreakMessage) {
    io->key_down(vk_pause);
    EXPECT_EQ(in(0xF0), 0x80);
    EXPECT_EQ(in(0xF1), 0x05);
    EXPECT_EQ(in(0xF2), 0x03);
    // Nothing was waiting, so the message went out during the press and no request is left over.
    EXPECT_FALSE(io->break_pending);
    EXPECT_EQ(processor.count(1), 1);

    // Behind waiting keys the break message waits its turn.
    io->key_buffer.push('a');
    io->key_buffer.push('b');
    // This press posts the first waiting key, 'a', and the break follows only after 'b' has been
    // read and notified.
    io->key_down(vk_pause);
    EXPECT_EQ(in(0xF1), 'a');
    io->notify_cpu();
    EXPECT_EQ(in(0xF1), 'b');
    io->notify_cpu();
    EXPECT_EQ(in(0xF0), 0x80);
}

TEST_F(KEYBOARD, ModifierKeysReleaseOnKeyUp) {
    io->key_down(vk_control);
    io->key_up(vk_control);
    io->key_down(vk_shift);
    io->key_up(vk_shift);
    // A control key still held would give 0x01 here, and a shift still held 0x61.
    EXPECT_EQ(posted(io, 'A'), 0x41);
}

} // namespace
