/*
 * Checks how text becomes timed key strokes, from the parsing of pastes and scripts to the presses
 * and releases that result. paste_strokes and parse_typing turn text into strokes, a TYPIST plays
 * strokes one frame per step, and a RECORDER takes the machine's place and stamps each event with
 * the frame that run_paste is in. The last tests compare the key table byte by byte and run a
 * paste through a whole HOST with the clipboard of the headless desktop.
 */
#include "host/host_fixture.h"
#include "host/input/typist.h"

#include <map>

namespace {

// Records key events as "+code" / "-code" by frame (frames counted from 1).
struct RECORDER : KEY_TARGET {
    // Raised by run_paste before each step, so the events of the first step carry 1.
    int frame = 0;
    std::vector<std::string> events;
    void press_key(int32_t code) override { add('+', code); }
    void release_key(int32_t code) override { add('-', code); }
    void add(char sign, int32_t code) {
        events.push_back(std::to_string(frame) + ":" + sign + std::to_string(code));
    }
};

// Runs a paste of text to its end (at most limit frames); returns the frame it ended in.
int run_paste(TYPIST& paste, RECORDER& keys, const std::string& text, int limit = 1000) {
    std::vector<UNTYPABLE> untypable;
    paste.start(paste_strokes(text, untypable));
    // The limit is compared with the recorder's frame, so a limit of 0 starts the paste without
    // taking a step.
    while (paste.running() && keys.frame < limit) {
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
    // A character takes 10 frames: its key goes down in the 2nd and up in the 6th. Shift changes
    // in the 1st, so in "AbC" the b has shift down at 11, its key at 12 and 16, and shift up at
    // 21, when C needs none. A line end takes 30 frames, and CR LF counts as one, which gives 3 *
    // 10 + 30 = 60. Characters without a key still use up their 10 frames, and an empty text ends
    // after 10 as well.
    const CASE cases[] = {
        {"empty text", "", 10, {}},
        {"capital, small, capital, CR LF",
         "AbC\r\n",
         60,
         {"2:+65", "6:-65", "11:+16", "12:+66", "16:-66", "21:-16", "22:+67", "26:-67", "32:+13",
          "36:-13"}},
        {"lone line feed", "\n", 30, {"2:+13", "6:-13"}},
        {"LF then CR is two line ends", "\n\r", 60, {"2:+13", "6:-13", "32:+13", "36:-13"}},
        {"a character of two bytes costs one cycle",
         "\xc3\xa9"
         "A",
         20,
         {"12:+65", "16:-65"}},
        {"a character of three bytes costs one cycle",
         "\xe3\x81\x82"
         "A",
         20,
         {"12:+65", "16:-65"}},
        {"a byte that is not UTF-8 as the last byte", "A\x82", 20, {"2:+65", "6:-65"}},
        {"tab and high bytes type nothing", "\t\x80\xa5\x7f", 40, {}},
        {"shift stays down across shifted characters",
         "a!b",
         30,
         {"1:+16", "2:+65", "6:-65", "12:+49", "16:-49", "22:+66", "26:-66", "30:-16"}},
        {"text ends at its first NUL", std::string("A\0B", 3), 10, {"2:+65", "6:-65"}},
    };
    for (const CASE& c : cases) {
        RECORDER keys;
        TYPIST paste(&keys);
        EXPECT_EQ(run_paste(paste, keys, c.text), c.end_frame) << c.name;
        EXPECT_FALSE(paste.running()) << c.name;
        EXPECT_EQ(keys.events, c.events) << c.name;
    }
}

TEST(Paste, StopWhileAKeyIsHeldReleasesItAndTheShift) {
    RECORDER keys;
    TYPIST paste(&keys);
    // Frame 3 lies between the press in frame 2 and the release due in frame 6, so both the key
    // and shift are down.
    run_paste(paste, keys, "b", 3);
    ASSERT_TRUE(paste.running());
    // A frame the paste would not reach by itself marks the releases that come from stop.
    keys.frame = 100;
    paste.stop();
    EXPECT_EQ(keys.events, (EVENTS{"1:+16", "2:+66", "100:-16", "100:-66"}));
    EXPECT_FALSE(paste.running());
    // Nothing is left to let go of.
    paste.stop();
    EXPECT_EQ(keys.events.size(), 4u);
}

// Wherever a paste is stopped, every key it pressed has been released exactly once.
TEST(Paste, EveryPressIsReleasedOnceWhereverThePasteStops) {
    // Shifted and plain strokes alternate around the longer line end, so shift goes down twice and
    // the stops fall into each kind of stroke.
    const std::string text = "aB\r!";
    RECORDER whole_keys;
    TYPIST whole(&whole_keys);
    const int length = run_paste(whole, whole_keys, text);
    // Both ends count: 0 stops before the first step, and length stops a paste that has already
    // ended.
    for (int stop_after = 0; stop_after <= length; ++stop_after) {
        RECORDER keys;
        TYPIST paste(&keys);
        run_paste(paste, keys, text, stop_after);
        paste.stop();
        std::map<std::string, int> held;
        for (const std::string& e : keys.events) {
            // In "12:-66" the sign follows the colon and the code starts one further, at "66".
            const std::string code = e.substr(e.find(':') + 2);
            held[code] += e[e.find(':') + 1] == '+' ? 1 : -1;
            ASSERT_GE(held[code], 0) << "released twice after " << stop_after << ": " << e;
            ASSERT_LE(held[code], 1) << "pressed twice after " << stop_after << ": " << e;
        }
        for (const auto& [code, count] : held)
            EXPECT_EQ(count, 0) << "key " << code << " left down after " << stop_after;
    }
}

// What a paste cannot type is named with its place, in the order of the text.
TEST(Paste, SaysWhatItCouldNotType) {
    std::vector<UNTYPABLE> untypable;
    const auto strokes = paste_strokes("A\tB\r\ncaf\xc3\xa9\n\x82\x01", untypable);
    // A, tab, B, CR LF, c, a, f, the two-byte character, LF, 0x82 and 0x01 make 11, with CR LF as
    // one stroke.
    EXPECT_EQ(strokes.size(), 11u); // every character keeps its place in time
    // Columns count characters, not bytes, and start again at 1 after a line end.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Tab (U+0009)", "line 1, column 2"},
        {"'\xc3\xa9' (U+00E9)", "line 2, column 4"},
        {"byte 0x82", "line 3, column 1"},
        {"U+0001", "line 3, column 2"},
    };
    ASSERT_EQ(untypable.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(untypable[i].character, expected[i].first);
        EXPECT_EQ(untypable[i].place, expected[i].second);
    }
    EXPECT_EQ(untypable_message(untypable),
              "4 characters have no key on the machine and were not typed: Tab (U+0009) at line "
              "1, column 2; '\xc3\xa9' (U+00E9) at line 2, column 4; byte 0x82 at line 3, column "
              "1; U+0001 at line 3, column 2");

    untypable.clear();
    // Seven tabs are more than the message lists: five are named and the other two are only
    // counted.
    paste_strokes("\t\t\t\t\t\t\t", untypable);
    EXPECT_TRUE(untypable_message(untypable).starts_with("7 characters have no key"));
    EXPECT_TRUE(untypable_message(untypable).ends_with("; and 2 more"));
    untypable.clear();
    paste_strokes("PRINT 1\r\n", untypable);
    EXPECT_TRUE(untypable.empty());
    EXPECT_EQ(untypable_message(untypable), "");
}

// A script types what a paste does, and its escapes; a character without a key is an error.
TEST(Script, EscapesAndErrors) {
    std::vector<KEY_STROKE> strokes;
    std::string error;
    ASSERT_TRUE(parse_typing("a{F1}{SHIFT+UP}{WAIT 7}{{\r\n", strokes, error)) << error;
    // Each entry is key code, shift and frames. A wait is a stroke with code 0 that lasts the
    // given number of frames, "{{" types a single brace, and CR LF is one Return of 30 frames.
    const std::vector<std::tuple<int, bool, int>> expected = {
        {0x41, true, 10}, {0x70, false, 10}, {0x26, true, 10},
        {0, false, 7},    {0xdb, true, 10},  {0x0d, false, 30},
    };
    ASSERT_EQ(strokes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::make_tuple(int(strokes[i].code), strokes[i].shift, int(strokes[i].frames)),
                  expected[i]);
    // 10 + 10 + 10 + 7 + 10 + 30.
    EXPECT_EQ(typing_frames(strokes), 77);

    // The place given for a bad escape is that of its opening brace; a number with a leading zero
    // is refused too.
    const std::pair<const char*, const char*> refused[] = {
        {"AB\ta", "Tab (U+0009) at line 1, column 3 cannot be typed on the machine"},
        {"X\n{F7}", "unknown escape {F7} at line 2, column 1"},
        {"{WAIT 01}", "unknown escape {WAIT 01} at line 1, column 1"},
        {"12{F1", "an escape without its '}' at line 1, column 3 (type '{' as {{)"},
    };
    for (const auto& [text, message] : refused) {
        strokes.clear();
        error.clear();
        EXPECT_FALSE(parse_typing(text, strokes, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(Paste, KeyTableFollowsTheJapaneseLayout) {
    std::map<int, PASTE_KEY> expected;
    expected[0x0a] = expected[0x0d] = {0x0d, false};
    expected[0x20] = {0x20, false};
    for (int c = '0'; c <= '9'; c++)
        expected[c] = {static_cast<uint8_t>(c), false};
    // Both cases share the capital's code as their key; the small letter, 32 higher in ASCII, is
    // the one that needs shift.
    for (int c = 'A'; c <= 'Z'; c++) {
        expected[c] = {static_cast<uint8_t>(c), false};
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
        // Bytes without an entry must hold the default PASTE_KEY, so a stray entry in the table
        // fails as well as a wrong one.
        PASTE_KEY want = expected.count(b) ? expected[b] : PASTE_KEY{};
        EXPECT_EQ(paste_key_table[static_cast<std::size_t>(b)], want) << "byte " << b;
    }
}

TEST_F(HostTest, PasteTakesTheClipboardText) {
    make_host();
    EXPECT_FALSE(host->start_paste()); // no text on the clipboard
    EXPECT_FALSE(host->pasting());
    // An empty text is still a text: the paste starts and runs for the 10 frames of an empty
    // cycle.
    desktop.clipboard = "";
    EXPECT_TRUE(host->start_paste());
    EXPECT_TRUE(host->pasting());
    for (int i = 0; i < 10; i++)
        host->run_frame();
    EXPECT_FALSE(host->pasting());
    EXPECT_TRUE(desktop.errors.empty());

    // What cannot be typed is told at the start; the rest is typed, counting down.
    desktop.clipboard = "A\tB";
    EXPECT_TRUE(host->start_paste());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0], "Paste: 1 character has no key on the machine and was not "
                                 "typed: Tab (U+0009) at line 1, column 2.");
    // The tab counts among the three because it keeps its time; 10 frames later the A is done and
    // two are left.
    EXPECT_EQ(host->paste_left(), 3);
    for (int i = 0; i < 10; i++)
        host->run_frame();
    EXPECT_EQ(host->paste_left(), 2);
}
