// x07-headless: what it refuses on the command line, before anything runs.

#include "tools/headless_run.h"

#include "common/version.h"

#include <algorithm>
#include <set>

namespace {

// One command line to be refused, with a piece of text that must appear somewhere in its message.
struct CASE {
    std::vector<std::string> args; // "OUT/" stands for the test's directory
    std::string message_part;
};

} // namespace

class ArgumentsTest : public HeadlessTest {
  protected:
    // Each case fails with status 2, one line on stderr naming the fault, and no file left.
    void expect_refused(const std::vector<CASE>& cases) {
        // Files the test itself has written are in this first list, so they do not count as left
        // over. A test must therefore write its inputs before it calls expect_refused.
        std::set<std::string> before = files_left();
        for (const CASE& c : cases) {
            // The directory replaces "OUT/" only at the start of an argument: "OUT/a.wav" becomes
            // the test's directory followed by "a.wav".
            std::vector<std::string> args;
            for (const std::string& a : c.args)
                args.push_back(a.rfind("OUT/", 0) == 0 ? dir + a.substr(4) : a);
            RESULT r = run(args);
            // The brackets make blanks and empty values visible in a failure: an empty clock reads
            // [--clock][].
            std::string name;
            for (const std::string& a : c.args)
                name += "[" + a + "]";
            EXPECT_EQ(r.status, 2) << name;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << name << ": " << r.err;
            EXPECT_EQ(r.err.rfind("x07-headless: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.message_part), std::string::npos) << name << ": " << r.err;
            EXPECT_EQ(r.out, "") << name;
        }
        // Compared once after all the cases, so a failure here shows which file appeared but not
        // which case made it.
        EXPECT_EQ(files_left(), before);
    }
};

TEST_F(ArgumentsTest, BadFlagsAndValuesAreRefused) {
    write_dots_image();
    // The clock cases go beyond plain range checks: 30 February has each field in range but is no
    // date, "+024" and "-1" have the right width but carry a sign, and the 1969 time is one second
    // before 1970.
    expect_refused({
        {{"--bogus"}, "unknown option --bogus"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "bad frame count 'ten'"},
        {{"--frames", "-1"}, "bad frame count"},
        {{"--speed", "3"}, "bad speed '3'"},
        {{"--fps", "20"}, "bad frame rate '20'"},
        {{"--scale", "0"}, "bad scale '0'"},
        {{"--scale", "65"}, "bad scale '65'"},
        {{"--timeout", "0"}, "bad timeout '0'"},
        {{"--clock", "2024-02-30 10:00:00"}, "bad clock"},
        {{"--clock", "yesterday"}, "bad clock"},
        {{"--clock", "2024-1-01 10:00:00"}, "bad clock"},
        {{"--clock", "2024-01-01 1:00:00"}, "bad clock"},
        {{"--clock", "2024-01-01T10:00:00"}, "bad clock"},
        {{"--clock", " 2024-01-01 10:00:00"}, "bad clock"},
        {{"--clock", "2024-01-01 10:00:00 "}, "bad clock"},
        {{"--clock", "2024-01-01 10:00"}, "bad clock"},
        {{"--clock", "+024-01-01 10:00:00"}, "bad clock"},
        {{"--clock", "2024-01-01 10:-1:00"}, "bad clock"},
        {{"--clock", "2024-01-01 10:60:00"}, "bad clock"},
        {{"--clock", "1969-12-31 23:59:59"}, "bad clock"},
        {{"--clock", ""}, "bad clock"},
        {{"--play-tape", "a", "--rec-tape", "b"}, "cannot be used together"},
    });
}

TEST_F(ArgumentsTest, NumbersArePlainDecimalDigits) {
    write_dots_image();
    std::vector<CASE> cases;
    // Five flags with nine spellings each give 45 cases. Several spell a number that is accepted
    // in plain form, so the spelling alone is at fault; a parser that guessed the base would read
    // "010" as 8 and "0x10" as 16.
    for (const char* flag : {"--frames", "--speed", "--fps", "--scale", "--timeout"})
        for (std::string value : {" 5", "5 ", "+16", "016", "010", "1e1", "0x10", "", "1.0"})
            cases.push_back({{flag, value}, "'" + value + "'"});
    // Too large for 64 bits, so it must be refused and not wrapped round or cut to some other
    // count.
    cases.push_back({{"--frames", "99999999999999999999999"}, "bad frame count"});
    // The number in an escape follows the same rule, and exactly one blank stands before it.
    cases.push_back({{"--type", "{WAIT 05}"}, "unknown escape {WAIT 05}"});
    cases.push_back({{"--type", "{WAIT +5}"}, "unknown escape {WAIT +5}"});
    cases.push_back({{"--type", "{WAIT  5}"}, "unknown escape {WAIT  5}"});
    expect_refused(cases);

    // Plain digits are taken, 0 among them.
    RESULT r = run({"--frames", "0", "--speed", "16", "--fps", "10", "--scale", "1", "--timeout",
                    "10", "--type", "{WAIT 0}{WAIT 10}"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ArgumentsTest, RepeatedFlagsAreRefusedExceptTheScript) {
    write_dots_image();
    // The case with a single --rom-dir still counts as a repeat, because the run helper already
    // passes that flag itself.
    expect_refused({
        {{"--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--wav", "OUT/a.wav", "--wav", "OUT/b.wav"}, "--wav is given twice"},
        {{"--print-text", "--print-text"}, "--print-text is given twice"},
        {{"--realtime", "--realtime"}, "--realtime is given twice"},
        {{"--rom-dir", "OUT/", "--frames", "1"}, "--rom-dir is given twice"},
    });
    RESULT r = run({"--type", "A", "--until-text", "X", "--type", "B", "--until-text", "Y",
                    "--timeout", "1", "--frames", "0"});
    // Status 3 means a text was not seen in time, which can only be reached once the command line
    // has been accepted and the script has begun.
    EXPECT_EQ(r.status, 3) << r.err; // accepted; the image shows no text
}

TEST_F(ArgumentsTest, ScriptTextsAreCheckedBeforeTheRun) {
    write_dots_image();
    write_text("tab.txt", "PRINT 1\nLIST\n\tX\n");
    // Columns count characters from 1, not bytes: in "na\xC3\xAFve" the two-byte character is at
    // column 3. 0xFF cannot occur in UTF-8, so it is named as a byte. The last text has 21
    // characters, one more than a screen line holds.
    expect_refused({
        {{"--type", "A{F7}"}, "unknown escape {F7} at line 1, column 2"},
        {{"--type", "{f1}"}, "unknown escape {f1}"},
        {{"--type", "{SHIFT+}"}, "unknown escape {SHIFT+}"},
        {{"--type", "AB{LEFT"}, "an escape without its '}' at line 1, column 3"},
        {{"--type", "A\nB\tC"}, "Tab (U+0009) at line 2, column 2 cannot be typed"},
        {{"--type", "na\xC3\xAFve"}, "'\xC3\xAF' (U+00EF) at line 1, column 3 cannot be typed"},
        {{"--type", "A\xFF"}, "byte 0xFF at line 1, column 2"},
        {{"--type-file", "OUT/tab.txt"},
         "tab.txt: Tab (U+0009) at line 3, column 1 cannot be typed"},
        {{"--until-text", ""}, "--until-text needs a text"},
        {{"--until-text", "123456789012345678901"}, "a line of the screen holds 20 characters"},
    });
}

TEST_F(ArgumentsTest, StandardOutputTakesOneOutputAtMost) {
    write_dots_image();
    // --print-text and --print-screen without a value go to standard output, just as an explicit
    // "-" does, so both forms take part in the clash. The last three flags refuse "-" even when
    // nothing else asks for it.
    expect_refused({
        {{"--print-text", "--print-screen"}, "only one output can go to standard output"},
        {{"--print-text", "-", "--screenshot", "-"}, "(--print-text and --screenshot ask for it)"},
        {{"--wav", "-"}, "--wav cannot write to standard output"},
        {{"--avi", "-"}, "--avi cannot write to standard output"},
        {{"--rec-tape", "-"}, "--rec-tape cannot write to standard output"},
    });
}

TEST_F(ArgumentsTest, VersionIsTheBuildsVersion) {
    // The test writes no image first: the version has to be given without one.
    RESULT r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("x07-headless ") + program_version + "\n");
}

TEST_F(ArgumentsTest, HelpNamesTheExitStatuses) {
    RESULT r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The line breaks are part of the expected text, so wrapping the help differently fails this
    // test even if the words stay the same.
    EXPECT_NE(r.out.find("Exit status: 0 done (or a success address, or the debug port's 0), 1 "
                         "a failure address or\nthe debug port's failure, 2 a bad argument or a "
                         "failed file, 3 a text not seen in time,\n4 a recording played back to a "
                         "machine that differs from the recorded one."),
              std::string::npos)
        << r.out;
}
