#include "host/web/web_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using EVENTS = std::vector<std::pair<int, bool>>;

constexpr int vk_shift = 0x10, vk_menu = 0x12, vk_pause = 0x13, vk_delete = 0x2e, vk_f1 = 0x70,
              vk_oem_1 = 0xba, vk_oem_7 = 0xde, vk_oem_5 = 0xdc, vk_kana = 0xf2;

class WebKeyboard : public testing::Test {
  protected:
    EVENTS sent;
    WEB_KEYBOARD keyboard{[this](uint8_t code, bool down) { sent.emplace_back(code, down); }};
};

TEST(WebKeyCodes, PositionsAndNames) {
    struct CASE {
        const char* name;
        int positional;
        int named;
    };
    for (const CASE& c : {
             CASE{"KeyA", 'A', 0},
             CASE{"KeyZ", 'Z', 0},
             CASE{"Digit0", '0', 0},
             CASE{"Equal", vk_oem_7, 0},
             CASE{"Quote", vk_oem_1, 0},
             CASE{"IntlYen", vk_oem_5, 0},
             CASE{"Backspace", vk_delete, vk_delete},
             CASE{"Escape", vk_pause, vk_pause},
             CASE{"F1", vk_f1, vk_f1},
             CASE{"F12", vk_f1 + 11, vk_f1 + 11},
             CASE{"F13", 0, 0},
             CASE{"F0", 0, 0},
             CASE{"KanaMode", vk_kana, vk_kana},
             CASE{"Enter", 0x0d, 0x0d},
             CASE{"Keya", 0, 0},
             CASE{"", 0, 0},
             CASE{"Fn", 0, 0},
         }) {
        EXPECT_EQ(positional_key_code(c.name), c.positional) << c.name;
        EXPECT_EQ(named_key_code(c.name), c.named) << c.name;
    }
    EXPECT_EQ(named_key_code(" "), 0x20);
    EXPECT_EQ(named_key_code("Shift"), vk_shift);
    EXPECT_EQ(named_key_code("a"), 0);
}

// One key pressed and released, with or without the user's shift held around it.
TEST_F(WebKeyboard, KeysTypeWhatTheyShowWithShiftChangedOnlyAroundTheKey) {
    struct CASE {
        const char* code;
        const char* key;
        bool user_shift;
        EVENTS press; // after the user's shift
    };
    const CASE cases[] = {
        // Letters by the letter, the machine's shift as the user holds it.
        {"KeyA", "a", false, {{'A', true}}},
        {"KeyA", "A", true, {{'A', true}}},
        // A US keyboard's shifted characters: '!' needs shift as on the machine, '@' does not.
        {"Digit1", "!", true, {{'1', true}}},
        {"Digit2", "@", true, {{vk_shift, false}, {0xc0, true}, {vk_shift, true}}},
        {"Quote", "'", false, {{vk_shift, true}, {'7', true}, {vk_shift, false}}},
        // A German keyboard's Z is where a US keyboard has Y.
        {"KeyY", "z", false, {{'Z', true}}},
        // A dead key types nothing itself: its position counts.
        {"Equal", "Dead", false, {{vk_oem_7, true}}},
        {"Backspace", "Backspace", false, {{vk_delete, true}}},
        {"Escape", "Escape", false, {{vk_pause, true}}},
        {"F3", "F3", true, {{vk_f1 + 2, true}}},
        // A synthetic event without a position goes by its character.
        {"", "x", false, {{'X', true}}},
    };
    for (const CASE& c : cases) {
        sent.clear();
        if (c.user_shift) keyboard.press("ShiftLeft", "Shift");
        sent.clear();
        EXPECT_TRUE(keyboard.press(c.code, c.key)) << c.code << " " << c.key;
        EXPECT_EQ(sent, c.press) << c.code << " " << c.key;
        sent.clear();
        keyboard.release(c.code, c.key);
        ASSERT_EQ(sent.size(), 1u) << c.code << " " << c.key;
        EXPECT_EQ(
            sent[0],
            std::make_pair(int(c.press.size() == 1 ? c.press[0].first : c.press[1].first), false))
            << c.code;
        if (c.user_shift) keyboard.release("ShiftLeft", "Shift");
    }
}

TEST_F(WebKeyboard, KeysWithoutMeaningAreLeftToTheBrowser) {
    EXPECT_FALSE(keyboard.press("AltRight", "AltGraph"));
    EXPECT_FALSE(keyboard.press("Fn", "Fn"));
    EXPECT_FALSE(keyboard.press("", "Unidentified"));
    keyboard.release("Fn", "Fn");
    EXPECT_TRUE(sent.empty());
}

// The key that went down is the one that comes up, even when shift changed in between.
TEST_F(WebKeyboard, ReleaseSendsTheCodeOfThePressAndRepeatsPressAgain) {
    keyboard.press("ShiftLeft", "Shift");
    keyboard.press("Digit2", "@");
    keyboard.press("Digit2", "@"); // auto-repeat
    keyboard.release("ShiftLeft", "Shift");
    sent.clear();
    keyboard.release("Digit2", "2");
    EXPECT_EQ(sent, (EVENTS{{0xc0, false}}));
    sent.clear();
    keyboard.release("Digit2", "2");
    EXPECT_TRUE(sent.empty());
}

TEST_F(WebKeyboard, ReleaseAllLetsGoOfEveryHeldKey) {
    keyboard.press("ShiftLeft", "Shift");
    keyboard.press("KeyQ", "Q");
    keyboard.press("", "w");
    sent.clear();
    keyboard.release_all();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (EVENTS{{vk_shift, false}, {'Q', false}, {'W', false}}));
    sent.clear();
    keyboard.release("KeyQ", "q");
    EXPECT_TRUE(sent.empty());
}

// In kana and graph mode every key goes by its position, as the machine's key maps expect.
TEST_F(WebKeyboard, KanaAndGraphModesGoByPositionUntilReset) {
    keyboard.press("Quote", "'");
    EXPECT_EQ(sent[1], std::make_pair(int('7'), true));
    keyboard.release("Quote", "'");

    keyboard.press("KanaMode", "KanaMode");
    keyboard.release("KanaMode", "KanaMode");
    EXPECT_TRUE(keyboard.kana_lock());
    sent.clear();
    keyboard.press("Quote", "'");
    EXPECT_EQ(sent, (EVENTS{{vk_oem_1, true}}));
    keyboard.release("Quote", "'");

    // Kana again ends kana mode; Alt is the graph key.
    keyboard.press("KanaMode", "KanaMode");
    keyboard.release("KanaMode", "KanaMode");
    keyboard.press("AltLeft", "Alt");
    keyboard.release("AltLeft", "Alt");
    EXPECT_FALSE(keyboard.kana_lock());
    EXPECT_TRUE(keyboard.graph_lock());
    sent.clear();
    keyboard.press("Quote", "'");
    EXPECT_EQ(sent, (EVENTS{{vk_oem_1, true}}));
    keyboard.release("Quote", "'");

    keyboard.machine_reset();
    EXPECT_FALSE(keyboard.graph_lock());
    sent.clear();
    keyboard.press("Quote", "'");
    EXPECT_EQ(sent[1], std::make_pair(int('7'), true));
    EXPECT_EQ(named_key_code("Alt"), vk_menu);
}

} // namespace
