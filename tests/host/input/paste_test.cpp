/*
 * Checks the timing, the stopping and the key table of PASTE. run_paste starts a text and steps it
 * one frame at a time, while RECORDER writes down the key codes with the current frame number, so
 * a whole paste becomes a list such as 2:+65, 6:-65. The tests compare that list or count presses
 * against releases in it. The last test goes through a HOST, whose run_frame moves the paste on.
 */
#include "host/host_fixture.h"
#include "host/input/paste.h"

#include <map>

namespace {

// Records key events as "+code" / "-code" by frame (frames counted from 1).
struct RECORDER : KEY_TARGET {
    int frame = 0;
    std::vector<std::string> events;
    void press_key(int32_t code) override { add('+', code); }
    void release_key(int32_t code) override { add('-', code); }
    void add(char sign, int32_t code) {
        events.push_back(std::to_string(frame) + ":" + sign + std::to_string(code));
    }
};

// Runs a paste of text to its end (at most limit frames); returns the frame it ended in.
int run_paste(PASTE& paste, RECORDER& keys, const std::string& text, int limit = 1000) {
    paste.start(text);
    while (paste.running() && keys.frame < limit) {
        // Counting before the step makes the first step frame 1. The limit is compared with the
        // recorder's own count, so a limit of 0 starts the paste without stepping it.
        keys.frame++;
        paste.step();
    }
    return keys.frame;
}

using EVENTS = std::vector<std::string>;

} // namespace

TEST(Paste, TextsTypeTheirKeysFrameByFrame) {
    struct CASE {
        const char* name;
        std::string text;
        int end_frame;
        EVENTS events;
    };
    // A character takes ten frames: shift changes in the first, the key goes down in the second
    // and up in the sixth. In AbC the b therefore has shift at 11, its key from 12 to 16, and
    // shift comes up at 21 for the C. A line end takes thirty frames, and CR LF counts as one.
    const CASE cases[] = {
        {"empty text", "", 10, {}},
        {"capital, small, capital, CR LF",
         "AbC\r\n",
         60,
         {"2:+65", "6:-65", "11:+16", "12:+66", "16:-66", "21:-16", "22:+67", "26:-67", "32:+13",
          "36:-13"}},
        {"lone line feed", "\n", 30, {"2:+13", "6:-13"}},
        {"LF then CR is two line ends", "\n\r", 60, {"2:+13", "6:-13", "32:+13", "36:-13"}},
        {"double-byte character costs one cycle",
         "\x82\xa0"
         "A",
         20,
         {"12:+65", "16:-65"}},
        {"lead byte as the last byte", "A\x82", 20, {"2:+65", "6:-65"}},
        {"tab and high bytes type nothing", "\t\x80\xa5\x7f", 40, {}},
        {"shift stays down across shifted characters",
         "a!b",
         30,
         {"1:+16", "2:+65", "6:-65", "12:+49", "16:-49", "22:+66", "26:-66", "30:-16"}},
        {"text ends at its first NUL", std::string("A\0B", 3), 10, {"2:+65", "6:-65"}},
    };
    for (const CASE& c : cases) {
        RECORDER keys;
        PASTE paste(&keys);
        EXPECT_EQ(run_paste(paste, keys, c.text), c.end_frame) << c.name;
        EXPECT_FALSE(paste.running()) << c.name;
        EXPECT_EQ(keys.events, c.events) << c.name;
    }
}

TEST(Paste, StopWhileAKeyIsHeldReleasesItAndTheShift) {
    RECORDER keys;
    PASTE paste(&keys);
    // Three frames leave both keys down: shift since frame 1 and B since frame 2, with its release
    // not due until frame 6.
    run_paste(paste, keys, "b", 3);
    ASSERT_TRUE(paste.running());
    // Moves the recorder's count only, so that the releases made by stop stand out as frame 100.
    keys.frame = 100;
    paste.stop();
    EXPECT_EQ(keys.events, (EVENTS{"1:+16", "2:+66", "100:-16", "100:-66"}));
    EXPECT_FALSE(paste.running());
    EXPECT_FALSE(paste.paste_shift);
    EXPECT_EQ(paste.paste_code, PASTE_KEY{});
}

// Wherever a paste is stopped, every key it pressed has been released exactly once.
TEST(Paste, EveryPressIsReleasedOnceWhereverThePasteStops) {
    const std::string text = "aB\r!";
    RECORDER whole_keys;
    PASTE whole(&whole_keys);
    const int length = run_paste(whole, whole_keys, text);
    // Starts at 0, a paste stopped before its first step, and includes length, where the paste has
    // already ended and stop must not release anything again.
    for (int stop_after = 0; stop_after <= length; ++stop_after) {
        RECORDER keys;
        PASTE paste(&keys);
        run_paste(paste, keys, text, stop_after);
        paste.stop();
        std::map<std::string, int> held;
        for (const std::string& e : keys.events) {
            // An event reads frame, colon, sign, code: the sign is one place after the colon and
            // the code starts two places after it.
            const std::string code = e.substr(e.find(':') + 2);
            held[code] += e[e.find(':') + 1] == '+' ? 1 : -1;
            ASSERT_GE(held[code], 0) << "released twice after " << stop_after << ": " << e;
            ASSERT_LE(held[code], 1) << "pressed twice after " << stop_after << ": " << e;
        }
        for (const auto& [code, count] : held)
            EXPECT_EQ(count, 0) << "key " << code << " left down after " << stop_after;
    }
}

TEST(Paste, KeyTableFollowsTheJapaneseLayout) {
    std::map<int, PASTE_KEY> expected;
    expected[0x0a] = expected[0x0d] = {0x0d, false};
    expected[0x20] = {0x20, false};
    for (int c = '0'; c <= '9'; c++)
        expected[c] = {static_cast<uint8_t>(c), false};
    for (int c = 'A'; c <= 'Z'; c++) {
        expected[c] = {static_cast<uint8_t>(c), false};
        // Small letters are the shifted ones: 'a' (0x61) is key 0x41 with shift, 'A' the same key
        // without.
        expected[c + 32] = {static_cast<uint8_t>(c), true};
    }
    // Punctuation: character, key code, shift.
    struct ENTRY {
        char c;
        uint8_t key;
        bool shift;
    };
    const ENTRY punctuation[] = {
        {'!', 0x31, true},  {'"', 0x32, true},  {'#', 0x33, true},  {'$', 0x34, true},
        {'%', 0x35, true},  {'&', 0x36, true},  {'\'', 0x37, true}, {'(', 0x38, true},
        {')', 0x39, true},  {'*', 0xba, true},  {'+', 0xbb, true},  {',', 0xbc, false},
        {'-', 0xbd, false}, {'.', 0xbe, false}, {'/', 0xbf, false}, {':', 0xba, false},
        {';', 0xbb, false}, {'<', 0xbc, true},  {'=', 0xbd, true},  {'>', 0xbe, true},
        {'?', 0xbf, true},  {'@', 0xc0, false}, {'[', 0xdb, false}, {'\\', 0xdc, false},
        {']', 0xdd, false}, {'^', 0xde, false}, {'_', 0xe2, true},  {'`', 0xc0, true},
        {'{', 0xdb, true},  {'|', 0xdc, true},  {'}', 0xdd, true},  {'~', 0xde, true},
    };
    for (const ENTRY& e : punctuation)
        expected[static_cast<uint8_t>(e.c)] = {e.key, e.shift};
    for (int b = 0; b < 256; b++) {
        // Bytes not listed above must have the empty entry, so a stray key in the table fails as
        // well.
        PASTE_KEY want = expected.count(b) ? expected[b] : PASTE_KEY{};
        EXPECT_EQ(paste_key_table[static_cast<std::size_t>(b)], want) << "byte " << b;
    }
}

// start_paste tells by its result whether a paste began. It only begins it: pasting stays true
// until run_frame has stepped the paste to its end.
TEST_F(HostTest, PasteTakesTheClipboardText) {
    make_host();
    EXPECT_FALSE(host->start_paste()); // no text on the clipboard
    EXPECT_FALSE(host->pasting());
    desktop.clipboard = "";
    EXPECT_TRUE(host->start_paste());
    EXPECT_TRUE(host->pasting());
    for (int i = 0; i < 10; i++)
        host->run_frame();
    EXPECT_FALSE(host->pasting());
}
