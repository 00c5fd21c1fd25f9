// The host keys that are the session's.
#include <gtest/gtest.h>

#include "app/shortcuts.h"
#include "host/input/key_event.h"
#include "host/menu/menu_commands.h"

namespace {

// Runs key and modifier combinations through shortcut_of and compares the action and command id it
// returns. The same key can change meaning with a modifier: End alone is fast forward, with
// Control it is the pause command.
TEST(Shortcuts, EachKeyAndItsModifiers) {
    struct CASE {
        uint8_t key;
        bool shift, control;
        SHORTCUT::ACTION action;
        int32_t command_id;
    };
    const CASE cases[] = {
        {host_key::page_up, false, false, SHORTCUT::command, command::quick_save_1},
        {host_key::page_down, true, false, SHORTCUT::command, command::quick_load_2},
        {host_key::page_up, false, true, SHORTCUT::none, 0},
        {host_key::tab, false, false, SHORTCUT::fast_forward, 0},
        {host_key::end, false, false, SHORTCUT::fast_forward, 0},
        {host_key::end, false, true, SHORTCUT::command, command::pause},
        {host_key::home, false, false, SHORTCUT::none, 0}, // the machine's
    };
    for (const CASE& c : cases) {
        const SHORTCUT s = shortcut_of(c.key, c.shift, c.control);
        EXPECT_EQ(s.action, c.action) << int(c.key) << " " << c.shift << c.control;
        // Checked for every row, so an action other than command must come with id 0.
        EXPECT_EQ(s.command_id, c.command_id) << int(c.key);
    }
}

} // namespace
