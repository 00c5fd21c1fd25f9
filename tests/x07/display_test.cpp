/*
 * Checks what IO draws into its 120 x 32 display bytes and how draw_screen turns them into host
 * pixels. The drawing tests call the line, circle, character and scroll routines directly, then
 * compare the dots they leave. The function key tests go through the command port and key events
 * instead. Text cells are 6 dots wide and 8 high, giving 20 columns and 4 lines. The display bytes
 * persist between calls, so tests clear or fill them before each case.
 */
#include "io_fixture.h"

#include <cstring>
#include <set>
#include <utility>

namespace {

using DISPLAY = IO_TEST;
using DOTS = std::set<std::pair<int32_t, int32_t>>;

// Collects lit dots as (x, y) pairs. A set has no order or duplicates, so only the resulting
// picture counts and not the order in which it was drawn.
DOTS lit(const IO& io) {
    DOTS dots;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 120; ++x)
            if (io.display[y * 120 + x]) dots.insert({x, y});
    return dots;
}

TEST_F(DISPLAY, LinesSetBothEndsAndClip) {
    struct CASE {
        int32_t x0, y0, x1, y1;
        DOTS dots;
    };
    // The dots follow the exact line, rounded to the nearest dot. From (0, 0) to (5, 2) the
    // heights 0, 0.4, 0.8, 1.2, 1.6 and 2 become rows 0, 0, 1, 1, 2 and 2. Swapping the ends gives
    // the same dots, and parts beyond column 119 or row 31 are dropped.
    const CASE cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {2, 0, 3, 4, {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {118, 30, 125, 33, {{118, 30}, {119, 30}}},
        {7, 9, 7, 9, {{7, 9}}},
        {3, 5, 0, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
        {1, 3, 1, 0, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {255, 0, 255, 255, {}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        std::memset(io->display, 0, sizeof io->display);
        io->draw_line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(lit(*io), c.dots);
    }
}

TEST_F(DISPLAY, CirclesClipAtEveryEdge) {
    struct CASE {
        int32_t cx, cy, r;
        DOTS dots;
    };
    // Radius 3 comes from the offsets (0, 3), (1, 3) and (2, 2), mirrored into all eight octants:
    // 4 + 8 + 4 = 16 dots. Radius 0 is the centre alone.
    const CASE cases[] = {
        {10, 10, 0, {{10, 10}}},
        {10, 10, 1, {{10, 11}, {10, 9}, {11, 10}, {9, 10}}},
        {10,
         10,
         3,
         {{10, 13},
          {10, 7},
          {13, 10},
          {7, 10},
          {11, 13},
          {9, 13},
          {11, 7},
          {9, 7},
          {12, 12},
          {8, 12},
          {12, 8},
          {8, 8},
          {13, 11},
          {7, 11},
          {13, 9},
          {7, 9}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.r);
        std::memset(io->display, 0, sizeof io->display);
        io->draw_circle(c.cx, c.cy, c.r);
        EXPECT_EQ(lit(*io), c.dots);
    }

    // Around (2, 2) with radius 5 the dots left of column 0 and above row 0 are dropped, and
    // nothing appears in their place: the result is the full circle's part inside the display.
    std::memset(io->display, 0, sizeof io->display);
    // Centre (60, 16) leaves room for the whole circle. Moving it by 58 columns and 14 rows puts
    // the centre at (2, 2), and only dots that stay at or above zero are expected.
    io->draw_circle(60, 16, 5);
    DOTS expected;
    for (auto [x, y] : lit(*io))
        if (x - 58 >= 0 && y - 14 >= 0) expected.insert({x - 58, y - 14});
    std::memset(io->display, 0, sizeof io->display);
    io->draw_circle(2, 2, 5);
    EXPECT_EQ(lit(*io), expected);
    EXPECT_FALSE(expected.empty());

    // Far outside and huge: nothing wraps onto the display.
    std::memset(io->display, 0, sizeof io->display);
    // The display corner nearest to this centre is (119, 31), about 262 dots away, so even radius
    // 255 falls short of it. The second circle spans columns 180 to 220, all past the right edge.
    io->draw_circle(255, 255, 255);
    io->draw_circle(200, 10, 20);
    EXPECT_TRUE(lit(*io).empty());
}

TEST_F(DISPLAY, CharactersReplaceTheWholeCellAndClip) {
    // Starting fully lit shows that the unlit dots of the glyph are cleared as well. The dots at
    // columns 5 and 12 lie just outside the cell (columns 6 to 11) and must stay lit.
    std::memset(io->display, 0xFF, sizeof io->display);
    io->draw_char(1, 2, 0x41);
    const char* const rows[8] = {"..#...", ".#.#..", "#...#.", "#...#.",
                                 "#####.", "#...#.", "#...#.", "......"};
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(dot(6 + i, 16 + r), rows[r][i] == '#' ? 0xFF : 0x00) << r << " " << i;
    EXPECT_EQ(dot(5, 16), 0xFF);
    EXPECT_EQ(dot(12, 16), 0xFF);

    std::memset(io->display, 0, sizeof io->display);
    io->draw_char(20, 0, 0x41);
    io->draw_char(0, 4, 0x41);
    EXPECT_EQ(lit_dots(), 0);
}

TEST_F(DISPLAY, FunctionKeyLineShowsPlainOrShiftedLabels) {
    struct CASE {
        bool shift;
        const char* labels;
    };
    // Each string packs five labels of three letters. Key k takes four cells from column 4 * k:
    // glyph 0x83, then its letters. Key 1 unshifted has "cld" in columns 5 to 7.
    for (CASE c : {CASE{false, "timcldloclstrun"}, CASE{true, "datcsvprtslpcnt"}}) {
        io->shift_down = c.shift;
        send({48});
        for (int32_t k = 0; k < 5; ++k) {
            EXPECT_TRUE(cell_shows(4 * k, 3, 0x83)) << k;
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_TRUE(cell_shows(4 * k + 1 + i, 3, c.labels[3 * k + i])) << k << i;
        }
    }
}

TEST_F(DISPLAY, ShiftRedrawsTheLabelsOnlyWhileTheyAreShown) {
    // Key 0x10 is shift. Before command 48 has shown the labels, pressing it must draw nothing.
    io->key_down(0x10);
    EXPECT_EQ(lit_dots(), 0);
    io->key_up(0x10);
    send({48});
    io->key_down(0x10);
    EXPECT_TRUE(cell_shows(1, 3, 'd'));
    io->key_up(0x10);
    EXPECT_TRUE(cell_shows(1, 3, 't'));
}

TEST_F(DISPLAY, ScrollMovesTheRegionUpAndBlanksItsLastLine) {
    auto fill_lines = [this] {
        // Dot row y is filled with y + 1, so each row can be recognised after a move and 0 can
        // only mean blanked.
        for (int32_t y = 0; y < 32; ++y)
            std::memset(io->display + y * 120, y + 1, 120);
    };
    // Builds the expected value of each dot row: unchanged at first, then copied by text line for
    // each (to, from) pair, then zeroed for lines blank_from up to but not including blank_to.
    auto rows = [](std::initializer_list<std::pair<int32_t, int32_t>> moves, int32_t blank_from,
                   int32_t blank_to) {
        std::vector<int32_t> v(32);
        for (int32_t y = 0; y < 32; ++y)
            v[y] = y + 1;
        for (auto [to, from] : moves)
            for (int32_t r = 0; r < 8; ++r)
                v[to * 8 + r] = from * 8 + r + 1;
        for (int32_t y = blank_from * 8; y < blank_to * 8; ++y)
            v[y] = 0;
        return v;
    };
    struct SCROLL {
        int32_t top, end;
        std::vector<int32_t> rows;
    };
    const SCROLL cases[] = {
        {1, 3, rows({{1, 2}}, 2, 3)}, {0, 4, rows({{0, 1}, {1, 2}, {2, 3}}, 3, 4)},
        {2, 2, rows({}, 1, 2)},       {3, 2, rows({}, 0, 0)},
        {0, 5, rows({}, 0, 0)},
    };
    for (const SCROLL& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.end);
        fill_lines();
        io->scroll_top = c.top;
        io->scroll_end = c.end;
        io->scroll_up();
        for (int32_t y = 0; y < 32; ++y) {
            EXPECT_EQ(dot(0, y), c.rows[y]) << y;
            EXPECT_EQ(dot(119, y), c.rows[y]) << y;
        }
    }
}

TEST_F(DISPLAY, ScreenShowsEveryDotAndTheBlinkingCursor) {
    io->display[0] = 0xFF;
    io->display[31 * 120 + 119] = 0x01; // any non-zero byte is lit
    io->cursor_visible = true;
    io->cursor_x = 19;
    io->cursor_y = 3;
    // The cursor cell (19, 3) starts at dot column 19 * 6 = 114 and row 3 * 8 = 24.
    std::memset(io->display + 24 * 120 + 114, 0xFF, 6); // hidden under the cursor
    // A value that is neither lit nor unlit, so any pixel draw_screen fails to write shows up
    // below.
    for (auto& row : host.screen)
        for (uint16_t& pixel : row)
            pixel = 0x1234;

    // Bit 5 of the frame counter selects the phase: 0x1F has it clear, 0x20 sets it and 0x40
    // clears it again.
    io->frame_counter = 0x1F; // cursor off phase
    io->draw_screen();
    EXPECT_EQ(host.screen[0][0], 0x0000);
    EXPECT_EQ(host.screen[0][1], 0x7FFF);
    EXPECT_EQ(host.screen[31][119], 0x0000);
    EXPECT_EQ(host.screen[24][114], 0x0000);
    for (auto& row : host.screen)
        for (uint16_t pixel : row)
            ASSERT_TRUE(pixel == 0x0000 || pixel == 0x7FFF);

    io->on_frame(); // 0x20: cursor on for the next 32 frames
    io->draw_screen();
    for (int32_t y = 24; y < 32; ++y)
        for (int32_t x = 114; x < 120; ++x)
            EXPECT_EQ(host.screen[y][x], y == 31 ? 0x0000 : 0x7FFF) << x << " " << y;
    EXPECT_EQ(host.screen[31][113], 0x7FFF);
    EXPECT_EQ(host.screen[0][0], 0x0000);

    // The machine counts the frames: 32 more turn the cursor off again.
    for (int f = 0; f < 32; ++f)
        machine->run_frame();
    EXPECT_EQ(io->frame_counter, 0x40u);
    io->draw_screen();
    EXPECT_EQ(host.screen[24][114], 0x0000);
    EXPECT_EQ(host.screen[31][119], 0x0000);
    EXPECT_EQ(host.screen[30][119], 0x7FFF);
}

} // namespace
