// The transcript: the lines leaving the top of the scroll region, read as text as they go.

#include "io_fixture.h"
#include "x07/transcript.h"

namespace {

class TRANSCRIPT_TEST : public IO_TEST {
  protected:
    TRANSCRIPT_TEST() { io->transcript = &transcript; }
    // Line `line` shows "A" at the column.
    void mark(int32_t line, int32_t column) { io->draw_char(column, line, 0x41); }
    void scroll(int32_t top, int32_t end) {
        io->scroll_top = top;
        io->scroll_end = end;
        io->scroll_up();
    }
    TRANSCRIPT transcript;
};

} // namespace

TEST_F(TRANSCRIPT_TEST, LinesAreTakenAsTheyLeaveTheTopOfTheScrollRegion) {
    mark(0, 0);
    mark(1, 2);
    mark(3, 19); // below the region: stays
    scroll(0, 3);
    scroll(0, 3);
    scroll(0, 3); // a blank line leaves too: the machine showed it
    EXPECT_EQ(transcript.lines(), (std::deque<std::string>{"A", "  A", ""}));
    // A region starting lower gives its own top line; a reversed or empty region, or one past
    // the screen, moves no line out.
    mark(1, 5);
    scroll(1, 3);
    scroll(2, 2);
    scroll(3, 2);
    scroll(0, 5);
    ASSERT_EQ(transcript.lines().size(), 4u);
    EXPECT_EQ(transcript.lines()[3], "     A");
    // Then the screen's four lines.
    EXPECT_EQ(transcript.text(read_screen_codes(*io)),
              "A\n  A\n\n     A\n\n\n\n" + std::string(19, ' ') + "A\n");
    EXPECT_EQ(screen_copy_text(read_screen_codes(*io)), "\n\n\n" + std::string(19, ' ') + "A\n");
}

TEST_F(TRANSCRIPT_TEST, ALongSessionKeepsTheNewestLines) {
    for (std::size_t i = 0; i < TRANSCRIPT::line_limit + 3; ++i) {
        if (i == 3) mark(0, 0);
        scroll(0, 1);
    }
    EXPECT_EQ(transcript.lines().size(), TRANSCRIPT::line_limit);
    EXPECT_EQ(transcript.dropped(), 3u);
    EXPECT_EQ(transcript.lines().front(), "A");
    transcript.clear();
    EXPECT_TRUE(transcript.lines().empty());
    EXPECT_EQ(transcript.dropped(), 0u);
}
