/*
 * Compares the line that status_text makes from a STATUS with the exact text expected, row by row
 * from one table. A row starts from a default STATUS and sets only what it is about, so no machine
 * or host is needed. Together the rows fix the order of the parts (keys, tape, recording, speed,
 * pause, note) and that a part with nothing to tell leaves out its separator too.
 */
#include "host/status_line.h"

#include <gtest/gtest.h>

namespace {

// A plain function pointer is enough because the lambdas in the table capture nothing.
STATUS with(void (*change)(STATUS&)) {
    STATUS s;
    change(s);
    return s;
}

TEST(StatusLine, TextsForEachState) {
    struct CASE {
        STATUS status;
        const char* text;
    };
    const CASE cases[] = {
        {STATUS{}, "CPU x1"},
        {with([](STATUS& s) { s.kana = true; }), "KANA  |  CPU x1"},
        {with([](STATUS& s) { s.graph = true; }), "GRAPH  |  CPU x1"},
        {with([](STATUS& s) { s.kana = s.graph = true; }), "KANA GRAPH  |  CPU x1"},
        {with([](STATUS& s) {
             s.tape = STATUS::playing;
             // The folders are dropped from the shown text: only demo.cas is left.
             s.tape_path = "/home/u/tapes/demo.cas";
             s.tape_bytes = 1234;
         }),
         "Play demo.cas: 1234 bytes  |  CPU x1"},
        {with([](STATUS& s) {
             s.tape = STATUS::recording;
             s.tape_path = "out.cas";
             // One is the only count that takes the singular "byte"; the last row shows that zero
             // takes "bytes".
             s.tape_bytes = 1;
         }),
         "Rec out.cas: 1 byte  |  CPU x1"},
        {with([](STATUS& s) {
             s.tape = STATUS::playing;
             s.tape_path = "demo.cas";
             s.tape_bytes = 5;
             s.tape_end = true;
         }),
         "Play demo.cas: 5 bytes, end of tape  |  CPU x1"},
        {with([](STATUS& s) {
             s.recording_video = s.capturing_sound = true;
             s.video_fps = 15;
         }),
         "Rec video 15 fps + sound  |  CPU x1"},
        {with([](STATUS& s) { s.capturing_sound = true; }), "Rec sound  |  CPU x1"},
        {with([](STATUS& s) { s.cpu_speed = 4; }), "CPU x16"},
        {with([](STATUS& s) { s.cpu_speed = 9; }), "CPU x1"}, // what the machine runs at
        {with([](STATUS& s) {
             // cpu_speed is a power of two: 1 shows as x2 and 4 as x16. The 2 here would be x4,
             // but fast forward takes the place of the speed.
             s.cpu_speed = 2;
             s.fast_forward = true;
         }),
         "Fast forward"},
        {with([](STATUS& s) { s.paused = s.stopped = true; }), "CPU x1  |  Paused"},
        {with([](STATUS& s) { s.stopped = true; }), "CPU x1  |  Stopped"},
        {with([](STATUS& s) {
             s.paused = true;
             s.note = "Saved in quick slot 2";
         }),
         "CPU x1  |  Paused  |  Saved in quick slot 2"},
        {with([](STATUS& s) {
             s.kana = true;
             s.tape = STATUS::playing;
             s.tape_path = "a.cas";
             s.recording_video = true;
             s.video_fps = 30;
             s.cpu_speed = 1;
             s.paused = true;
         }),
         "KANA  |  Play a.cas: 0 bytes  |  Rec video 30 fps  |  CPU x2  |  Paused"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(status_text(c.status), c.text);
}

} // namespace
