// Key events of the main window becoming the machine's host key codes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>

#include "host/input/logging_machine.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/main_window.h"

namespace {

// A key event; scan is the X11 key code (Linux input code + 8), 0 for none.
struct KEY {
    int key;
    const char* text = "";
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    uint32_t scan = 0;
};

class Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        window.keyboard = [this] { return &keyboard; };
        window.command = [this](int32_t id) { commands.push_back(id); };
    }
    // Delivers the event and runs frames until the keyboard has handed everything over.
    void send(QEvent::Type type, const KEY& k, bool repeat = false) {
        QKeyEvent e(type, k.key, k.modifiers, k.scan, 0, 0, QString::fromLatin1(k.text), repeat);
        QApplication::sendEvent(window.view(), &e);
        machine.run(keyboard);
    }
    void press(const KEY& k, bool repeat = false) { send(QEvent::KeyPress, k, repeat); }
    void release(const KEY& k) { send(QEvent::KeyRelease, k); }
    std::string click(const KEY& k) {
        machine.log.clear();
        press(k);
        release(k);
        return machine.log;
    }

    MAIN_WINDOW window;
    KEYBOARD keyboard;
    LOGGING_MACHINE machine;
    std::string& log = machine.log;
    std::vector<int32_t> commands;
};

constexpr uint32_t x11(uint32_t input_code) {
    return input_code + 8;
}

TEST_F(Keys, EachKeyReachesTheMachineWithItsCode) {
    struct CASE {
        KEY key;
        const char* log;
    };
    const CASE cases[] = {
        {{Qt::Key_A, "a"}, "d41 u41"},
        {{Qt::Key_Z, "z", Qt::NoModifier, x11(21)}, "d5a u5a"}, // the letter, not the position
        {{Qt::Key_0, "0"}, "d30 u30"},
        {{Qt::Key_7, "7", Qt::NoModifier, x11(8)}, "d37 u37"},
        {{Qt::Key_Return, "\r"}, "d0d u0d"},
        {{Qt::Key_Enter, "\r"}, "d0d u0d"},
        {{Qt::Key_Left}, "d25 u25"},
        {{Qt::Key_Up}, "d26 u26"},
        {{Qt::Key_Right}, "d27 u27"},
        {{Qt::Key_Down}, "d28 u28"},
        {{Qt::Key_Space, " "}, "d20 u20"},
        {{Qt::Key_Backspace, "\b"}, "d2e u2e"}, // the machine's DEL key
        {{Qt::Key_unknown, "", Qt::NoModifier, x11(14)}, "d2e u2e"},
        {{Qt::Key_Tab, "\t"}, "d09 u09"},
        {{Qt::Key_F1}, "d70 u70"},
        {{Qt::Key_F12}, "d7b u7b"},
        {{Qt::Key_Home}, "d24 u24"},
        {{Qt::Key_Insert}, "d2d u2d"},
        {{Qt::Key_Delete}, "d2e u2e"},
        {{Qt::Key_Pause}, "d13 u13"},
        {{Qt::Key_Escape, "\x1b"}, "d13 u13"},
        {{Qt::Key_Hiragana_Katakana}, "df2 uf2"},
        // Punctuation types the character: colon and at sign are keys of their own on the
        // Japanese keyboard, an asterisk is shift with the colon key.
        {{Qt::Key_Colon, ":"}, "dba uba"},
        {{Qt::Key_At, "@"}, "dc0 uc0"},
        {{Qt::Key_BracketRight, "]"}, "ddd udd"},
        {{Qt::Key_Asterisk, "*"}, "d10 dba u10 uba"},
        {{Qt::Key_Underscore, "_"}, "d10 de2 u10 ue2"},
        // Keys without a character go by their position on a Japanese keyboard.
        {{Qt::Key_Dead_Acute, "", Qt::NoModifier, x11(40)}, "dba uba"},
        {{Qt::Key_yen, "", Qt::NoModifier, x11(124)}, "ddc udc"},
        {{Qt::Key_unknown, "", Qt::NoModifier, x11(89)}, "de2 ue2"},
        {{Qt::Key_unknown, "", Qt::NoModifier, x11(86)}, "de2 ue2"},
        {{Qt::Key_unknown, "", Qt::NoModifier, x11(13)}, "dde ude"},
        {{Qt::Key_unknown, "", Qt::NoModifier, x11(200)}, ""},
        {{Qt::Key_AltGr, "", Qt::NoModifier, x11(100)}, ""}, // a layout key, not graph
    };
    for (const CASE& c : cases)
        EXPECT_EQ(click(c.key), c.log) << "key " << std::hex << c.key.key;
}

TEST_F(Keys, TheUsersShiftIsLiftedForACharacterThatNeedsNone) {
    // US layout: shift with the semicolon key types a colon, which needs no shift here.
    const KEY shift{Qt::Key_Shift, "", Qt::ShiftModifier, x11(42)};
    const KEY colon{Qt::Key_Colon, ":", Qt::ShiftModifier, x11(39)};
    const KEY letter{Qt::Key_A, "A", Qt::ShiftModifier, x11(30)};
    press(shift);
    press(colon);
    release(colon);
    press(letter);
    release(letter);
    release(shift);
    EXPECT_EQ(log, "d10 u10 dba d10 uba d41 u41 u10");
}

TEST_F(Keys, KanaModeTypesByPosition) {
    const KEY kana{Qt::Key_Hiragana_Katakana, "", Qt::NoModifier, x11(93)};
    const KEY quote{Qt::Key_Apostrophe, "'", Qt::NoModifier, x11(40)};
    EXPECT_EQ(click(quote), "d10 d37 u10 u37"); // the apostrophe itself
    click(kana);
    EXPECT_EQ(click(quote), "dba uba"); // the kana on the Japanese key at that place
    click(kana);
    EXPECT_EQ(click(quote), "d10 d37 u10 u37");
    const KEY graph{Qt::Key_Alt, "", Qt::AltModifier, x11(56)};
    click(graph);
    EXPECT_EQ(click(quote), "dba uba");
}

TEST_F(Keys, AutoRepeatIsForwardedAsPresses) {
    const KEY a{Qt::Key_A, "a", Qt::NoModifier, x11(30)};
    press(a);
    press(a, true);
    send(QEvent::KeyRelease, a, true);
    press(a, true);
    release(a);
    EXPECT_EQ(log, "d41 d41 d41 u41");
}

TEST_F(Keys, LosingTheFocusLetsGoOfTheHeldKeys) {
    press({Qt::Key_Shift, "", Qt::ShiftModifier, x11(42)});
    press({Qt::Key_A, "A", Qt::ShiftModifier, x11(30)});
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(window.view(), &out);
    machine.run(keyboard);
    EXPECT_EQ(log, "d10 d41 u41 u10");
    release({Qt::Key_A, "A", Qt::ShiftModifier, x11(30)}); // already let go: nothing more
    EXPECT_EQ(log, "d10 d41 u41 u10");
}

TEST_F(Keys, AltEnterIsTheFullScreenCommandAndNeitherKeyIsTyped) {
    const KEY alt{Qt::Key_Alt, "", Qt::AltModifier, x11(56)};
    const KEY enter{Qt::Key_Return, "\r", Qt::AltModifier, x11(28)};
    press(alt);
    press(alt, true);
    press(enter);
    press(enter, true); // held: the repeats neither toggle again nor type
    press(enter, true);
    release(enter);
    release(alt);
    EXPECT_EQ(commands, std::vector<int32_t>{104});
    EXPECT_EQ(log, "");
    EXPECT_EQ(click(alt), "d12 u12"); // Alt alone is the graph key
}

TEST(KeyTranslation, WindowEventsBecomeNeutralKeyEvents) {
    struct CASE {
        int key;
        const char* text;
        uint32_t scan;
        uint8_t position, named;
        char32_t character;
    };
    const CASE cases[] = {
        {Qt::Key_A, "a", x11(30), 'A', 'A', 'a'},
        {Qt::Key_Q, "a", x11(16), 'Q', 'Q', 'a'}, // AZERTY: the letter on the key is kept
        {Qt::Key_Return, "\r", x11(28), 0x0d, 0x0d, '\r'},
        {Qt::Key_Escape, "\x1b", x11(1), 0x1b, 0x1b, 0x1b},
        {Qt::Key_F5, "", x11(63), 0x74, 0x74, 0},
        {Qt::Key_Colon, "", 0, 0, 0, ':'}, // no text, no position: the key's own character
        {Qt::Key_Dead_Acute, "", x11(40), 0xba, 0, 0},
    };
    for (const CASE& c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier, c.scan, 0, 0,
                          QString::fromLatin1(c.text));
        const std::optional<KEY_EVENT> event = key_event_of(e);
        ASSERT_TRUE(event) << std::hex << c.key;
        EXPECT_EQ(event->position, c.position) << std::hex << c.key;
        EXPECT_EQ(event->key, c.named) << std::hex << c.key;
        EXPECT_EQ(event->character, c.character) << std::hex << c.key;
        EXPECT_TRUE(event->down);
    }
    const QKeyEvent alt_gr(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier, x11(100), 0, 0, "");
    EXPECT_FALSE(key_event_of(alt_gr));
}

TEST(ScreenView, BitmapIsMagnifiedWithoutSmoothingOnBlack) {
    SCREEN_VIEW view;
    view.resize(260, 80);
    uint16_t bitmap[120 * 32];
    for (int i = 0; i < 120 * 32; ++i)
        bitmap[i] = 0x7fff;
    bitmap[0] = 0x0000;              // bottom-left dot lit
    bitmap[31 * 120 + 119] = 0x001f; // top-right dot blue
    view.show_bitmap(bitmap, 2, 10, 8);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(259, 79), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(9, 8), QColor(Qt::black));
    // Bottom-left dot: rows 70 and 71, columns 10 and 11; its neighbours stay white.
    EXPECT_EQ(shot.pixelColor(10, 71), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(11, 70), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixel(12, 71), shot.pixel(12, 60));
    EXPECT_GT(qGray(shot.pixel(12, 71)), 240);
    EXPECT_EQ(qGray(shot.pixel(10, 69)), qGray(shot.pixel(12, 71)));
    // Top-right dot at columns 248, 249 and rows 8, 9: pure blue, no blending at its edges.
    EXPECT_EQ(shot.pixelColor(249, 9).blue(), 255);
    EXPECT_EQ(shot.pixelColor(248, 8).red(), 0);
    EXPECT_GT(shot.pixelColor(247, 8).red(), 240);
}

// Counts the paint events a widget gets.
class PAINT_COUNTER : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

TEST(ScreenView, OnlyAChangedPictureOrPlaceIsPaintedAgain) {
    SCREEN_VIEW view;
    view.resize(260, 80);
    view.show();
    QApplication::processEvents();
    PAINT_COUNTER counter;
    view.installEventFilter(&counter);
    uint16_t bitmap[120 * 32];
    std::fill(std::begin(bitmap), std::end(bitmap), uint16_t(0x7fff));
    bitmap[5] = 0;
    struct STEP {
        int dot; // set to 0 before the call; -1 for none
        int scale, x, y;
        int paints;
    };
    for (STEP s :
         {STEP{-1, 2, 10, 8, 1}, STEP{-1, 2, 10, 8, 1}, STEP{7, 2, 10, 8, 2}, STEP{-1, 2, 10, 8, 2},
          STEP{-1, 1, 10, 8, 3}, STEP{-1, 1, 0, 8, 4}, STEP{-1, 1, 0, 8, 4}}) {
        if (s.dot >= 0) bitmap[s.dot] = 0;
        view.show_bitmap(bitmap, s.scale, s.x, s.y);
        EXPECT_EQ(counter.paints, s.paints) << s.dot << " " << s.scale << " " << s.x;
    }
}

} // namespace
