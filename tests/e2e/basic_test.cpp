// OPEN X-07 BASIC on the whole machine: small programs typed in and the screen they leave.

#include "machine_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A text line of the display: the text and blanks up to 20 columns.
std::string line(const std::string& text) {
    // The text may be at most 20 characters long: the subtraction is unsigned, so a longer one
    // would wrap to a huge count and std::string would throw.
    return text + std::string(20 - text.size(), ' ');
}

// What typing leaves on the three text lines, after the typing and a second more.
struct CASE {
    // Keys in the notation of --type: \r is Return, {WAIT n} lets n frames pass, and {BREAK} and
    // {F2} press those keys. The struct holds just a pointer, so a text built at run time must
    // outlive the check_cases call.
    const char* typed;
    // Expected rows from the top, without their trailing blanks. Rows past the end of this list
    // are not compared, while an empty string demands a blank row.
    std::vector<std::string> lines;
};

// arguments: more options of x07-headless for every case (a clock, a tape).
void check_cases(const std::vector<CASE>& cases, const std::vector<std::string>& arguments = {}) {
    // Each case gets a run of its own, so programs, variables and errors of one case cannot reach
    // the next, and the order of cases does not matter.
    for (const CASE& c : cases) {
        // A fresh copy for each case keeps the shared options first and stops the --type texts of
        // earlier cases from piling up.
        std::vector<std::string> all = arguments;
        all.insert(all.end(), {"--type", c.typed, "--frames", "60", "--print-text"});
        HEADLESS_RUN run = run_headless(all);
        // A fatal assertion leaves check_cases but not the test that called it: the remaining
        // cases of this call are skipped and the test goes on with its next statement. The row
        // comparison below is an EXPECT, so a wrong screen does not stop the later cases.
        ASSERT_EQ(run.status, 0) << run.errors;
        SCREEN screen;
        ASSERT_TRUE(split_print_text(run.output, screen)) << run.output;
        for (std::size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(screen[i], line(c.lines[i])) << c.typed << "\n" << describe(screen);
    }
}

// Nothing is typed and there is no CLS, so the start message itself is compared. The number of
// free bytes is part of it: a change in the room the BASIC leaves for programs has to be followed
// here.
TEST(BASIC, StartsWithItsNameTheRoomAndThePrompt) {
    check_cases({{"", {"OPEN X-07 BASIC 1.0", "17902 Bytes free", "> "}}});
}

// A number prints with a sign column, blank when it is not negative, and one blank after it, which
// gives the double blanks between positive numbers. STR$ keeps the sign column but adds no blank
// behind, so -5 and 5 join as "-5 5".
TEST(BASIC, PrintsNumbersAsMicrosoftBasicsDo) {
    // A number that does not fit in the rest of the row moves whole to the next one: 123456789
    // takes 11 columns and 1.23456789E+09 would need 15 more. A comma goes to the next zone of 10
    // columns, so the 2 stands in column 11 counted from 0, after its sign, and the 3 opens a new
    // row. TAB counts columns from 1: TAB(5) leaves 4 blanks.
    check_cases({
        {"CLS:?1;-1;.5;-.25\r", {" 1 -1  .5 -.25", "> "}},
        {"CLS:?1E9;1E-3\r", {" 1E+09  1E-03", "> "}},
        {"CLS:?123456789;1234567890\r", {" 123456789", " 1.23456789E+09", "> "}},
        {"CLS:?.01;.001;1/3\r", {" .01  1E-03", " .333333333", "> "}},
        {"CLS:?2/3;-2/3\r", {" .666666667", "-.666666667", "> "}},
        {"CLS:?1-1E-9;1E-9\r", {" .999999999  1E-09", "> "}},
        {"CLS:?100000*100000\r", {" 1E+10", "> "}},
        {"CLS:?STR$(-5);STR$(5)\r", {"-5 5", "> "}},
        {"CLS:?1,2,3\r", {" 1         2", " 3", "> "}},
        {"CLS:?TAB(5);\"X\";SPC(3);\"Y\"\r", {"    X   Y", "> "}},
        {"CLS:?\"A\";:?\"B\"\r", {"AB", "> "}},
    });
}

// Powers group from the left, so 2^3^2 is 8^2 = 64 and not 512, and they bind tighter than the
// sign, so -3^2 is -9. Integer division cuts toward zero and MOD takes the sign of the dividend:
// -7\2 is -3 and -7 MOD 3 is -1. True is -1, which makes NOT, AND and OR work on bits and on
// conditions alike.
TEST(BASIC, OperatorsHaveTheirPrecedenceAndIntegersRound) {
    check_cases({
        {"CLS:?3+4*2;(3+4)*2;2^3^2\r", {" 11  14  64", "> "}},
        {"CLS:?-3^2;10-2-3\r", {"-9  5", "> "}},
        {"CLS:?7\\2;-7\\2;7 MOD 3;-7 MOD 3\r", {" 3 -3  1 -1", "> "}},
        {"CLS:?1<2;1>2;1=1;1<>1;2>=2;2<=1\r", {"-1  0 -1  0 -1  0", "> "}},
        {"CLS:?5 AND 3;5 OR 3;5 XOR 3;NOT 5\r", {" 1  7  6 -6", "> "}},
        {"CLS:?\"AB\"<\"B\";\"A\"=\"A\";\"AB\">\"A\"\r", {"-1 -1 -1", "> "}},
        {"CLS:?&HFF;&H10;&O17\r", {" 255  16  15", "> "}},
        {"CLS:A%=3.7:B%=-3.7:?A%;B%\r", {" 4 -4", "> "}},
        {"CLS:?INT(-2.5);FIX(-2.5);INT(2.5)\r", {"-3 -2  2", "> "}},
        {"CLS:?ABS(-3);SGN(-3);SGN(0)\r", {" 3 -1  0", "> "}},
    });
}

// Numbers meet 16-bit integers at the limits: rounding into % variables and the operators that
// work on integers, the signs and zeros of comparisons, INT and FIX of large values.
TEST(BASIC, NumbersBecomeIntegersAtTheLimits) {
    // Halves round away from zero, and the range is checked after rounding: 32767.4 becomes 32767,
    // but 32767.5 becomes 32768 and overflows; -32768.4 still fits and -32768.5 does not. The
    // blank second row in the INT and FIX case comes from the three numbers filling exactly 20
    // columns, so that the blank after the last one falls on the next row.
    check_cases({
        {"CLS:A%=2.5:B%=-2.5:?A%;B%\r", {" 3 -3", "> "}},
        {"CLS:A%=32767.4:?A%:A%=32767.5:?A%\r", {" 32767", "Overflow", "> "}},
        {"CLS:A%=-32768.4:?A%:A%=-32768.5\r", {"-32768", "Overflow", "> "}},
        {"CLS:?-32768 AND -1;32767 OR 0\r", {"-32768  32767", "> "}},
        {"CLS:?32768 AND 1\r", {"Overflow", "> "}},
        {"CLS:?-1<0;0<-1;-2<-1;-1<-2;0=-0\r", {"-1  0 -1  0 -1", "> "}},
        {"CLS:?INT(-12345.678);FIX(-12345.678);INT(1E10)\r", {"-12346 -12345  1E+10", "", "> "}},
        {"CLS:FOR I=-3 TO 3 STEP 2:?I;:NEXT\r", {"-3 -1  1  3", "> "}},
    });
}

// Each result printed to the 9 digits promised, against the value known to more digits.
TEST(BASIC, ArithmeticTable) {
    // One expression and the row it prints, including the leading blank that stands for a plus
    // sign.
    struct VALUE_CASE {
        const char* expression;
        const char* printed;
    };
    // Trailing zeros are dropped after rounding to nine digits, so some results look shorter than
    // they are: 99999*99999 is 9999800001, which rounds to 9.99980000E+09 and prints as
    // 9.9998E+09.
    const VALUE_CASE table[] = {
        {"1/3", " .333333333"},
        {"2/3", " .666666667"},
        {"1/7", " .142857143"},
        {"10/3", " 3.33333333"},
        {"123456789+1", " 123456790"},
        {"123456789*9", " 1.1111111E+09"},
        {"99999*99999", " 9.9998E+09"},
        {".1+.2", " .3"},
        {"1E-5*3", " 3E-05"},
        {"1E38/3", " 3.33333333E+37"},
        {"2^31", " 2.14748365E+09"},
        {"3^4", " 81"},
        {"2^-2", " .25"},
        {"2^.5", " 1.41421356"},
        {"1.5^2.5", " 2.75567596"},
        {"7^(1/3)", " 1.91293118"},
        {"SQR(2)", " 1.41421356"},
        {"SQR(10)", " 3.16227766"},
        {"SQR(.5)", " .707106781"},
        {"SQR(1E-20)", " 1E-10"},
        {"SIN(1)", " .841470985"},
        {"SIN(.5)", " .479425539"},
        {"SIN(-2)", "-.909297427"},
        {"SIN(100)", "-.506365641"},
        {"COS(1)", " .540302306"},
        {"ATN(1)*4", " 3.14159265"},
        {"LOG(10)", " 2.30258509"},
        {"LOG(2)", " .693147181"},
        {"LOG(.001)", "-6.90775528"},
        {"LOG(1E30)", " 69.0775528"},
        {"EXP(1)", " 2.71828183"},
        {"EXP(-1)", " .367879441"},
        {"EXP(5)", " 148.413159"},
        {"EXP(50)", " 5.18470553E+21"},
    };
    for (const VALUE_CASE& c : table) {
        // A named string, because CASE keeps just the pointer to its characters; it lives until
        // check_cases has returned.
        std::string typed = std::string("CLS:?") + c.expression + "\r";
        check_cases({{typed.c_str(), {c.printed, "> "}}});
    }
    // "Illegal function call" has 21 characters, so its last letter falls on the second row, here
    // and in the tests below. A negative base with a fractional exponent is refused even where a
    // real root exists, as for the cube root of -8. The RND case compares calls with each other,
    // since equal negative arguments repeat a number and 0 repeats the last one; no particular
    // random value is expected.
    check_cases({
        {"CLS:?LOG(0)\r", {"Illegal function cal", "l", "> "}},
        {"CLS:?SQR(-1)\r", {"Illegal function cal", "l", "> "}},
        {"CLS:?EXP(100)\r", {"Overflow", "> "}},
        {"CLS:?(-8)^(1/3)\r", {"Illegal function cal", "l", "> "}},
        {"CLS:?RND(-1)=RND(-1);RND(0)=RND(0);RND(1)<1\r", {"-1 -1 -1", "> "}},
    });
}

// The bars make empty results visible: LEFT$ of 0 characters and MID$ from beyond the end both
// give an empty string and no error. INSTR with a start position still counts from the beginning
// of the string, so the search from 3 in ABCABC answers 4. VAL skips leading blanks and gives 0
// for text that is no number; HEX$ shows -1 as its 16 bits, FFFF.
TEST(BASIC, StringFunctions) {
    check_cases({
        {"CLS:A$=\"HELLO\":B$=A$+\" WORLD\":?B$;LEN(B$)\r", {"HELLO WORLD 11", "> "}},
        {"CLS:?MID$(\"ABCDEF\",2,3);LEFT$(\"ABC\",2);RIGHT$(\"ABC\",1)\r", {"BCDABC", "> "}},
        {"CLS:?LEFT$(\"ABC\",0);\"|\";MID$(\"ABC\",5);\"|\";MID$(\"ABC\",2)\r", {"||BC", "> "}},
        {"CLS:?LEN(\"\");ASC(\"a\");CHR$(72)+CHR$(73)\r", {" 0  97 HI", "> "}},
        {"CLS:?STRING$(3,\"*\");SPACE$(2);\"|\";STRING$(2,65)\r", {"***  |AA", "> "}},
        {"CLS:?INSTR(\"ABCABC\",\"C\");INSTR(3,\"ABCABC\",\"AB\");INSTR(\"A\",\"Z\")\r",
         {" 3  4  0", "> "}},
        {"CLS:?VAL(\" -12.5E1\");VAL(\"X\");STR$(12)\r", {"-125  0  12", "> "}},
        {"CLS:?HEX$(-1);\" \";OCT$(64);\" \";HEX$(255)\r", {"FFFF 100 FF", "> "}},
    });
}

// A FOR whose start is already past its limit skips the body, and after a finished loop the
// variable holds the first value beyond the limit: 2.5 for 1 TO 2 STEP .5. ON with a number larger
// than its list goes on with the next statement. The X of DEF FNS is its own, so the program's X
// is still 5 after FNS(3).
TEST(BASIC, ProgramsRunWithLoopsSubroutinesAndData) {
    // The last two cases look at names and string space. FRE("") after the SWAP has the strings
    // collected, as in the Microsoft BASICs, so both variables must still point at the exchanged
    // texts. TOTAL and TOTALS must stay two variables, although both begin with the keyword TO and
    // share five letters.
    check_cases({
        {"10 FOR I=1 TO 3:PRINT I;:NEXT\r20 PRINT \"END\"\rCLS:RUN\r", {" 1  2  3 END", "> "}},
        {"CLS:FOR I=3 TO 1:?\"NO\":NEXT:?\"SKIP\"\r", {"SKIP", "> "}},
        {"CLS:FOR I=1 TO 2 STEP .5:?I;:NEXT:?I\r", {" 1  1.5  2  2.5", "> "}},
        {"10 FOR I=1 TO 2:FOR J=1 TO 2:?I*10+J;:NEXT J,I\rCLS:RUN\r", {" 11  12  21  22", "> "}},
        {"10 GOSUB 30:?\"B\";:END\r30 ?\"A\";:RETURN\rCLS:RUN\r", {"AB", "> "}},
        {"10 FOR I=1 TO 5:IF I=3 THEN ?\"T\"; ELSE ?I;\r20 NEXT I\rCLS:RUN\r",
         {" 1  2 T 4  5", "> "}},
        {"10 I=0:WHILE I<3:I=I+1:?I;:WEND\rCLS:RUN\r", {" 1  2  3", "> "}},
        {"10 READ A,B$,C:?A;B$;C\r20 DATA 1,\"X Y\",3\rCLS:RUN\r", {" 1 X Y 3", "> "}},
        {"10 READ A:RESTORE:READ B:?A+B\r20 DATA 4\rCLS:RUN\r", {" 8", "> "}},
        {"10 ON 2 GOTO 20,30\r20 ?\"NO\":END\r30 ?\"YES\"\rCLS:RUN\r", {"YES", "> "}},
        {"10 ON 3 GOSUB 20,20:?\"ON\"\r20 END\rCLS:RUN\r", {"ON", "> "}},
        {"10 DEF FNS(X)=X*X+1\r20 X=5:?FNS(3);X\rCLS:RUN\r", {" 10  5", "> "}},
        {"10 DIM S$(5):FOR I=1 TO 5:S$(I)=CHR$(64+I):NEXT\r"
         "20 FOR I=5 TO 1 STEP -1:?S$(I);:NEXT\rCLS:RUN\r",
         {"EDCBA", "> "}},
        {"CLS:DIM M(2,3):M(2,3)=7:M(1,2)=5:?M(2,3)+M(1,2);M(0,0)\r", {" 12  0", "> "}},
        {"CLS:A=1:B=2:SWAP A,B:?A;B\r", {" 2  1", "> "}},
        {"CLS:DIM S$(2):S$(1)=\"A\"+\"B\":T$=\"C\"+\"D\":SWAP S$(1),T$:X=FRE(\"\"):?S$(1);T$\r",
         {"CDAB", "> "}},
        {"CLS:TOTAL=3:TOTALS=4:?TOTAL;TOTALS\r", {" 3  4", "> "}},
    });
}

// A program that runs again after a change, or whose variables move while it runs, finds each
// name and line where it is now: arrays moved by a new variable or by ERASE, lines replaced or
// deleted, a variable read before it is made, direct lines typed over the same buffer.
TEST(BASIC, NamesAndLinesAreFoundWhereTheyAreNow) {
    // Several cases RUN once before the change, so that anything remembered from the first run
    // would be out of date in the second. In the first case Z is made while the loop runs, after
    // the array A; in the second, ERASE A takes away an array made before B, and B(1) must still
    // read 5. In the last case the first answer, 1, has scrolled off the three text rows.
    check_cases({
        {"10 DIM A(3):FOR I=1 TO 3\r20 A(I)=I*10\r30 IF I=2 THEN Z=1\r40 NEXT:?A(1);A(2);A(3);Z\r"
         "CLS:RUN\r",
         {" 10  20  30  1", "> "}},
        {"10 DIM A(2),B(2):B(1)=5\r20 FOR I=1 TO 2:?B(1);:IF I=1 THEN ERASE A\r30 NEXT\rCLS:RUN\r",
         {" 5  5", "> "}},
        {"10 A=1:B=2:?A;B\rRUN\r10 B=1:A=2:?A;B\rCLS:RUN\r", {" 2  1", "> "}},
        {"10 GOTO 30\r30 ?\"A\"\rRUN\r30\rCLS:RUN\r", {"Undefined line numbe", "r in 10", "> "}},
        {"10 GOSUB 30:END\r30 ?\"A\";:RETURN\rRUN\r20 X=1\rCLS:RUN\r", {"A", "> "}},
        {"10 GOTO 20\r20 ?\"A\"\rRUN\rRENUM 100\rCLS:GOTO 20\r",
         {"Undefined line numbe", "r", "> "}},
        {"10 FOR I=1 TO 2:?Z;:Z=5:NEXT\rCLS:RUN\r", {" 0  5", "> "}},
        {"CLS:A=1:B=2:?A\r?B;A\r", {"> ?B;A", " 2  1", "> "}},
    });
}

TEST(BASIC, ErrorsNameTheLine) {
    check_cases({
        {"10 PRINT 1\r20 GOTO 99\rCLS:RUN\r", {"Undefined line numbe", "r in 20", "> "}},
        {"10 X=1/0\rCLS:RUN\r", {"Division by zero in", "10", "> "}},
        {"CLS:+\r", {"Syntax error", "> "}},
        {"CLS:RETURN\r", {"RETURN without GOSUB", "> "}},
        {"CLS:NEXT\r", {"NEXT without FOR", "> "}},
        {"CLS:?\"A\"+1\r", {"Type mismatch", "> "}},
        {"CLS:X=\r", {"Missing operand", "> "}},
        {"CLS:DIM A(2):?A(3)\r", {"Subscript out of ran", "ge", "> "}},
        {"CLS:DIM B(2):DIM B(3)\r", {"Redimensioned array", "> "}},
        {"CLS:READ X\r", {"Out of DATA", "> "}},
        {"CLS:?ASC(\"\")\r", {"Illegal function cal", "l", "> "}},
        {"CLS:CONT\r", {"Can't continue", "> "}},
        {"CLS:?1E38*10\r", {"Overflow", "> "}},
        {"CLS:A%=40000\r", {"Overflow", "> "}},
        {"CLS:A$=STRING$(200,65)+STRING$(100,66)\r", {"String too long", "> "}},
        {"CLS:WEND\r", {"WEND without WHILE", "> "}},
        {"CLS:65530 A=1\r", {"Syntax error", "> "}},
        {"CLS:SWAP A%,B\r", {"Type mismatch", "> "}},
        {"10 GOSUB 10\rCLS:RUN\r", {"Out of memory in 10", "> "}},
    });
}

TEST(BASIC, OnErrorRunsTheHandlerAndResumeGoesOn) {
    check_cases({
        {"10 ON ERROR GOTO 100\r20 X=1/0:?\"BACK\"\r30 END\r100 ?ERR;ERL:RESUME NEXT\rCLS:RUN\r",
         {" 11  20", "BACK", "> "}},
        {"10 ON ERROR GOTO 100\r20 ?Y(20)\r30 ?\"ON\":END\r100 ?ERR;:RESUME 30\rCLS:RUN\r",
         {" 9 ON", "> "}},
        {"CLS:RESUME\r", {"RESUME without error", "> "}},
    });
}

// POINT answers -1 for a set dot and 0 for a clear one. LOCATE takes column, then row, both from
// 0: X lands in column 5 of the second row, and POS reads 9 after the X and the three columns of "
// 1 ". The clock case compares lengths and separators, so it does not depend on the time of the
// run.
TEST(BASIC, ScreenDotsAndTheClock) {
    check_cases({
        {"CLS:PSET(3,4):?POINT(3,4);POINT(4,4)\r", {"-1  0", "> "}},
        {"CLS:LINE (0,0)-(10,10):?POINT(5,5)\r", {"-1", "> "}},
        {"CLS:LINE (0,0)-(10,10):LINE (0,0)-(10,10),PRESET:?POINT(5,5)\r", {" 0", "> "}},
        {"CLS:LOCATE 5,1:?\"X\";CSRLIN;POS(0)\r", {"", "     X 1  9", "> "}},
        {"CLS:?LEN(TIME$);MID$(TIME$,3,1);LEN(DATE$);MID$(DATE$,5,1)\r", {" 8 : 10 /", "> "}},
    });
}

// The waits let the program reach its INPUT before the answer is typed. In the second case the row
// with the wrong answer X has scrolled away, so the message is on top. LINE INPUT prints no
// question mark and takes the comma as text.
TEST(BASIC, InputAsksAgainUntilItGetsANumber) {
    check_cases({
        {"10 INPUT \"N\";N:?N*2\rCLS:RUN\r{WAIT 30}21\r", {"N? 21", " 42", "> "}},
        {"10 INPUT A\rCLS:RUN\r{WAIT 30}X\r{WAIT 30}5\r", {"?Redo from start", "? 5", "> "}},
        {"10 INPUT A,B$:?B$;A\rCLS:RUN\r{WAIT 30}3,HI\r", {"? 3,HI", "HI 3", "> "}},
        {"10 LINE INPUT L$:?L$\rCLS:RUN\r{WAIT 30}A, B\r", {"A, B", "A, B", "> "}},
    });
}

TEST(BASIC, BreakStopsAProgramAndContGoesOn) {
    check_cases({
        {"10 I=I+1:GOTO 10\rCLS:RUN\r{WAIT 30}{BREAK}{WAIT 10}CLS:?I>0\r", {"-1", "> "}},
        {"10 I=I+1:GOTO 10\rRUN\r{WAIT 30}{BREAK}", {"> RUN", "Break in 10", "> "}},
        {"10 STOP:?\"ON\"\rCLS:RUN\r{WAIT 20}CONT\r", {"> CONT", "ON", "> "}},
    });
}

// A line number alone deletes its line, and ? is listed as PRINT. Constants keep the form they
// were typed in, 0.5 and not .5. The IF line is 23 columns long and its first row has scrolled
// off, which leaves " 30" on top. A colon inside a remark does not start a new statement.
TEST(BASIC, LinesAreStoredReplacedDeletedAndListed) {
    check_cases({
        {"10 ?\"A\"\r20 ?\"B\"\r10\rCLS:LIST\r", {"20 PRINT\"B\"", "> "}},
        {"20 B=2\r10 A=1\r20 C=3\rCLS:LIST\r", {"10 A=1", "20 C=3", "> "}},
        {"10 FOR I=1 TO 10 STEP 0.5\rCLS:LIST\r", {"10 FOR I=1 TO 10 STE", "P 0.5", "> "}},
        {"10 A=1\r20 B=2\r30 C=3\rDELETE 10-20\rCLS:LIST\r", {"30 C=3", "> "}},
        {"10 A=1\rNEW\rCLS:LIST\r", {"> "}},
        {"10 REM A: B\r20 ' C: D\r30 PRINT \"E\"\rCLS:RUN\r", {"E", "> "}},
        {"10 IF A THEN 20 ELSE 30\r20 ON B GOSUB 10,20\rCLS:LIST\r",
         {" 30", "20 ON B GOSUB 10,20", "> "}},
    });
}

// A string made and dropped thousands of times, and kept ones among them: the collector must
// lose none of the kept ones.
TEST(BASIC, GarbageCollectorKeepsEveryLiveString) {
    // The expected figures follow from the loops. A$ grows to 201 characters at I=201 and is
    // emptied, then gains one in each of the turns 202 to 300, which makes 99. The kept strings
    // add up to 1+2+...+20 = 210. The last B$ uses 300 MOD 26 + 65 = 79, the letter O. The 1200
    // frames give the program 20 seconds to finish.
    check_cases({
        {"10 DIM K$(20):FOR I=1 TO 20:K$(I)=STR$(I):NEXT\r"
         "20 FOR I=1 TO 300:A$=A$+\"X\":IF LEN(A$)>200 THEN A$=\"\"\r"
         "30 B$=STRING$(50,I MOD 26+65):NEXT\r"
         "40 S=0:FOR I=1 TO 20:S=S+VAL(K$(I)):NEXT:?LEN(A$);S;LEFT$(B$,2)\r"
         "CLS:RUN\r{WAIT 1200}",
         {" 99  210 OO", "> "}},
    });
}

// A guessing game as the BASIC books of the time printed it, played through the keys: the
// test reads the machine's hints and halves the range until it hits the number.
TEST(BASIC, AGuessingGameFromAnOldBookPlays) {
    LIVE_MACHINE machine;
    machine.run(60);
    machine.type("10 PRINT \"I AM THINKING OF A\":PRINT \"NUMBER FROM 1 TO 100\"\r"
                 "20 RANDOMIZE 7:N=INT(RND(1)*100)+1:T=0\r"
                 "30 INPUT \"YOUR GUESS\";G:T=T+1\r"
                 "40 IF G<N THEN PRINT \"TOO SMALL\":GOTO 30\r"
                 "50 IF G>N THEN PRINT \"TOO BIG\":GOTO 30\r"
                 "60 PRINT \"RIGHT IN\";T;\"TRIES\"\r"
                 "CLS:RUN\r");
    // Halving finds a number among 100 in at most 7 guesses, since 2^7 = 128, so the bound of 8
    // ends the loop even when the hints are wrong.
    int low = 1, high = 100, tries = 0;
    bool right = false;
    while (!right && tries < 8) {
        // Half a second for the question to appear before the guess is typed, and the same again
        // below for the answer to it.
        machine.run(30);
        int guess = (low + high) / 2;
        machine.type(std::to_string(guess) + "\r");
        tries++;
        machine.run(30);
        SCREEN screen = machine.text();
        // The rows are joined because the row of the final message is not fixed. Its number must
        // equal the count kept here, so the game's own T is checked too.
        std::string all = screen[0] + screen[1] + screen[2];
        if (all.find("RIGHT IN " + std::to_string(tries) + " TRIES") != std::string::npos)
            right = true;
        else if (screen[1].find("TOO SMALL") != std::string::npos)
            low = guess + 1;
        else if (screen[1].find("TOO BIG") != std::string::npos)
            high = guess - 1;
        else
            FAIL() << "no hint after " << guess << "\n" << describe(screen);
    }
    EXPECT_TRUE(right) << describe(machine.text());
}

// Several named files on one tape, as bytes and as a listing: LOAD passes over the others,
// telling each one it finds, and reads a listing written by hand as well.
TEST(BASIC, TapeHoldsSeveralNamedFilesInBothForms) {
    std::string tape = scratch_dir() + "programs.cas";
    // NEW between the two SAVEs clears the first program, so each file holds its own lines. The
    // second SAVE has ,A and writes the program as a listing.
    HEADLESS_RUN saved =
        run_headless({"--rec-tape", tape, "--type",
                      "10 PRINT \"ONE\"\rSAVE \"ONE\"\rNEW\r10 PRINT \"TWO\":A=2\r20 END\r"
                      "SAVE \"TWO\",A\r",
                      "--frames", "60"});
    ASSERT_EQ(saved.status, 0) << saved.errors;
    std::ifstream in(tape, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The first file starts with eight U, the mark X07B and the name padded to 8 characters, 20
    // bytes in all. The listing below has X07A instead, its lines end in \r, and \x1A closes it.
    EXPECT_EQ(bytes.substr(0, 20), "UUUUUUUUX07BONE     ");
    EXPECT_NE(bytes.find("X07ATWO     10 PRINT \"TWO\":A=2\r20 END\r\x1A"), std::string::npos);

    struct TAPE_CASE {
        const char* typed;
        std::vector<std::string> lines;
    };
    // Each case plays the tape from its beginning. An empty name loads the first file, ONE. The
    // name NONE matches nothing, so LOAD passes both files and needs the 400 frames to read beyond
    // the end of the recording and give up.
    for (const TAPE_CASE& c : {
             TAPE_CASE{"NEW\rLOAD \"TWO\"\r", {"Found: ONE", "Found: TWO", "> "}},
             TAPE_CASE{"LOAD \"TWO\"\rCLS:LIST\r", {"10 PRINT \"TWO\":A=2", "20 END", "> "}},
             TAPE_CASE{"LOAD \"ONE\"\rCLS:RUN\r", {"ONE", "> "}},
             TAPE_CASE{"LOAD \"\"\rCLS:RUN\r", {"ONE", "> "}},
             TAPE_CASE{"LOAD \"NONE\"\r{WAIT 400}", {"Found: TWO", "Tape read error", "> "}},
         }) {
        HEADLESS_RUN run = run_headless(
            {"--play-tape", tape, "--type", c.typed, "--frames", "60", "--print-text"});
        ASSERT_EQ(run.status, 0) << run.errors;
        SCREEN screen;
        ASSERT_TRUE(split_print_text(run.output, screen)) << run.output;
        for (std::size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(screen[i], line(c.lines[i])) << c.typed << "\n" << describe(screen);
    }

    std::string listing = scratch_dir() + "listing.cas";
    // The listing has no leading U characters, so LOAD must recognise the mark by itself; the name
    // is padded to 8 characters as in a saved file. The stream is a temporary, closed at the end
    // of this statement, so the file is complete before the machine opens it.
    std::ofstream(listing, std::ios::binary) << "X07AANSWER  10 PRINT 6*7\r20 PRINT \"END\"\r\x1A";
    HEADLESS_RUN run = run_headless({"--play-tape", listing, "--type", "LOAD \"ANSWER\"\rCLS:RUN\r",
                                     "--frames", "60", "--print-text"});
    SCREEN screen;
    ASSERT_TRUE(split_print_text(run.output, screen)) << run.output;
    EXPECT_EQ(screen[0], line(" 42")) << describe(screen);
    EXPECT_EQ(screen[1], line("END")) << describe(screen);

    // With no tape given, LOAD finds nothing and waits until BREAK stops it; the message names no
    // line because the command was direct.
    check_cases({{"LOAD \"X\"\r{WAIT 30}{BREAK}", {"> LOAD \"X\"", "Break", "> "}}});
}

// Like the machine's battery-backed RAM: the program stays through a reset and in a kept
// machine; NEW, and RAM that holds no program, start empty.
TEST(BASIC, AProgramSurvivesAResetAndAKeptMachine) {
    LIVE_MACHINE machine;
    machine.run(60);
    machine.type("10 PRINT \"KEPT\"\r");
    machine.reset();
    machine.type("CLS:RUN\r");
    machine.run(30);
    EXPECT_EQ(machine.text()[0], line("KEPT")) << describe(machine.text());
    // NEW must hold through a reset as well: if the reset brought the old program back, LIST would
    // print it where the bare prompt is expected.
    machine.type("NEW\r");
    machine.reset();
    machine.type("CLS:LIST\r");
    machine.run(30);
    EXPECT_EQ(machine.text()[0], line("> ")) << describe(machine.text());

    // The two runs share nothing but this state file, so the second can print STATE only if the
    // program was kept in it.
    std::string state = scratch_dir() + "kept.state";
    HEADLESS_RUN first =
        run_headless({"--type", "10 PRINT \"STATE\"\r", "--frames", "10", "--save-state", state});
    ASSERT_EQ(first.status, 0) << first.errors;
    HEADLESS_RUN second = run_headless(
        {"--load-state", state, "--type", "CLS:RUN\r", "--frames", "30", "--print-text"});
    ASSERT_EQ(second.status, 0) << second.errors;
    SCREEN screen;
    ASSERT_TRUE(split_print_text(second.output, screen)) << second.output;
    EXPECT_EQ(screen[0], line("STATE")) << describe(screen);
}

// MID$ as a statement changes characters in place and never the length.
TEST(BASIC, MidStatementReplacesCharactersInPlace) {
    // Without a length the whole new text is used, but never beyond the end of the old one: AB
    // from position 2 takes just the X of XYZ. In the case that copies A$ into itself the source
    // must be read as it was before the change; copying byte by byte from the front would give
    // AAAAA instead of AABCD. A start of 0 or past the last character is an error.
    check_cases({
        {"CLS:A$=\"HELLO\":MID$(A$,2)=\"IPP\":?A$\r", {"HIPPO", "> "}},
        {"CLS:A$=\"HELLO\":MID$(A$,2,1)=\"IPP\":?A$\r", {"HILLO", "> "}},
        {"CLS:A$=\"AB\":MID$(A$,2)=\"XYZ\":?A$;LEN(A$)\r", {"AX 2", "> "}},
        {"CLS:A$=\"ABCDE\":MID$(A$,2)=A$:?A$\r", {"AABCD", "> "}},
        {"CLS:DIM B$(2):B$(1)=\"OLD\":MID$(B$(1),1,1)=\"N\":?B$(1)\r", {"NLD", "> "}},
        {"CLS:A$=\"AB\":MID$(A$,3)=\"X\"\r", {"Illegal function cal", "l", "> "}},
        {"CLS:A$=\"AB\":MID$(A$,0)=\"X\"\r", {"Illegal function cal", "l", "> "}},
        {"CLS:MID$(A,1)=\"X\"\r", {"Type mismatch", "> "}},
    });
}

// KEY gives a function key a text of its own and a label of its first letters; FONT$ reads a
// character's pattern as 8 numbers and FONT$(n) = defines it.
TEST(BASIC, KeyAndFontRedefineTheKeysAndTheCharacters) {
    // The text of the key ends with CHR$(13), so pressing F2 types the command and enters it as
    // well. The label appears in the fourth row, below the three text rows.
    HEADLESS_RUN run = run_headless(
        {"--type", "CLS:KEY 2,\"?6*7\"+CHR$(13)\r{F2}", "--frames", "60", "--print-text"});
    SCREEN screen;
    ASSERT_TRUE(split_print_text(run.output, screen)) << run.output;
    EXPECT_EQ(screen[1], line(" 42")) << describe(screen);
    EXPECT_NE(screen[3].find("?6*"), std::string::npos) << describe(screen);
    // Each number is one row of dots, the leftmost dot in the highest bit: 112 is 01110000, the
    // top of the A, 136 is 10001000, its two sides, and 248 is 11111000, its bar. Rows not given
    // become 0. An empty entry, a value over 255 or a ninth number is refused, as is a key number
    // of 13 or a key text of 39 characters.
    check_cases({
        {"CLS:?FONT$(65)\r", {"112,136,136,136,248,", "136,136,0", "> "}},
        {"CLS:FONT$(128)=\"1,2,3,255\":?FONT$(128)\r", {"1,2,3,255,0,0,0,0", "> "}},
        {"CLS:FONT$(128)=FONT$(65):?CHR$(128)\r", {"A", "> "}},
        {"CLS:KEY 13,\"X\"\r", {"Illegal function cal", "l", "> "}},
        {"CLS:KEY 1,STRING$(39,65)\r", {"Illegal function cal", "l", "> "}},
        {"CLS:FONT$(1)=\"1,2,\"\r", {"Illegal function cal", "l", "> "}},
        {"CLS:FONT$(1)=\"256\"\r", {"Illegal function cal", "l", "> "}},
        {"CLS:FONT$(1)=\"1,2,3,4,5,6,7,8,9\"\r", {"Illegal function cal", "l", "> "}},
    });
}

// TIME$ = and DATE$ = set the clock the BASIC shows (an offset to the machine's clock): it goes
// on from there, over midnight into a leap day, and a reset keeps it.
TEST(BASIC, TimeAndDateAreSetAndGoOn) {
    // A fixed clock makes the part that a case does not set predictable: TIME$="1:2" alone leaves
    // the date at 2027/01/04.
    const std::vector<std::string> clock = {"--clock", "2027-01-04 12:00:00"};
    // The 180 frames are 3 seconds, enough to carry 23:59:58 over midnight, and 2028 has a 29
    // February. LEFT$(TIME$,7) drops the last digit because the exact second depends on how long
    // the typing takes. Left-out parts of a time count as 0, and the year 99 means 2099.
    // 2027/02/29 is refused because 2027 is no leap year.
    check_cases(
        {
            {"CLS:TIME$=\"23:59:58\":DATE$=\"2028/02/28\":TIME\r", {"2028-02-28 23:59:58", "> "}},
            {"CLS:TIME$=\"23:59:58\":DATE$=\"2028/02/28\"\r{WAIT 180}"
             "CLS:?DATE$;\" \";LEFT$(TIME$,7)\r",
             {"2028/02/29 00:00:0", "> "}},
            {"CLS:DATE$=\"99/12/31\":TIME$=\"7\":?DATE$;\" \";TIME$\r",
             {"2099/12/31 07:00:00", "> "}},
            {"CLS:TIME$=\"1:2\":?DATE$;\" \";TIME$\r", {"2027/01/04 01:02:00", "> "}},
            {"CLS:TIME$=\"24:00:00\"\r", {"Illegal function cal", "l", "> "}},
            {"CLS:TIME$=\"12:60\"\r", {"Illegal function cal", "l", "> "}},
            {"CLS:TIME$=\"1:2:3:4\"\r", {"Illegal function cal", "l", "> "}},
            {"CLS:DATE$=\"2027/02/29\"\r", {"Illegal function cal", "l", "> "}},
            {"CLS:DATE$=\"1979/12/31\"\r", {"Illegal function cal", "l", "> "}},
            {"CLS:DATE$=\"2027/1\"\r", {"Illegal function cal", "l", "> "}},
        },
        clock);
    // Just the year and its slash are compared after the reset, so the time that passes meanwhile
    // does not matter.
    LIVE_MACHINE machine;
    machine.run(60);
    machine.type("DATE$=\"2050/06/15\"\r");
    machine.reset();
    machine.type("CLS:?LEFT$(DATE$,5)\r");
    machine.run(30);
    EXPECT_EQ(machine.text()[0], line("2050/")) << describe(machine.text());
}

// AUTO numbers the lines typed until BREAK or an empty line; RENUM renumbers them and every
// reference to them, and tells the references to lines that are not there.
TEST(BASIC, AutoAndRenumNumberTheLines) {
    check_cases({
        {"AUTO\rA=1\rB=2\r\rCLS:LIST\r", {"10 A=1", "20 B=2", "> "}},
        {"AUTO 100,5\rA=1\r{BREAK}CLS:LIST\r", {"100 A=1", "> "}},
        {"AUTO 65525,5\rA=1\rCLS:LIST\r", {"65525 A=1", "> "}},
        {"AUTO ,0\r", {"Illegal function cal", "l", "> "}},
        {"10 GOTO 20\r20 GOSUB 30\r30 END\rRENUM 100,,5\rCLS:LIST\r",
         {"105 GOSUB 110", "110 END", "> "}},
        {"10 GOTO 20\r20 GOSUB 30\r30 END\rRENUM 15,20\rCLS:LIST 10-15\r",
         {"10 GOTO 15", "15 GOSUB 25", "> "}},
        {"10 GOTO 20\r20 GOSUB 30\r30 END\rRENUM 5,20\r", {"Illegal function cal", "l", "> "}},
        {"10 GOTO 20\r20 END\rRENUM 65529\r", {"Illegal function cal", "l", "> "}},
        {"10 GOTO 40\rCLS:RENUM\r", {"Undefined line 40 in", " 10", "> "}},
    });
    // every kind of reference follows, and the program still runs
    const std::string program =
        "1 ON ERROR GOTO 7:RESTORE 9:READ A:ON A GOSUB 5,6\r2 IF A=2 THEN 3 ELSE 4\r3 X=1/0\r"
        "4 END\r5 RETURN\r6 PRINT \"SIX\";:RETURN\r7 IF ERL=3 THEN 8\r"
        "8 PRINT \"ERL\":RESUME 4\r9 DATA 2\rRENUM 100,,10\r";
    struct RENUM_CASE {
        std::string typed;
        std::vector<std::string> lines;
    };
    for (const RENUM_CASE& c : {
             RENUM_CASE{"CLS:RUN\r", {"SIXERL", "> "}},
             RENUM_CASE{"CLS:LIST 100\r", {"0:RESTORE 180:READ A", ":ON A GOSUB 140,150", "> "}},
             RENUM_CASE{"CLS:LIST 110\r", {"110 IF A=2 THEN 120 ", "ELSE 130", "> "}},
             RENUM_CASE{"CLS:LIST 160-170\r", {"170 PRINT \"ERL\":RESU", "ME 130", "> "}},
         }) {
        std::string typed = program + c.typed;
        check_cases({{typed.c_str(), c.lines}});
    }
}

// HELP names the statements and functions a screen at a time, then the editing keys; a key
// shows the next screen, BREAK leaves at once.
TEST(BASIC, HelpShowsTheKeywordsAScreenAtATime) {
    // HELP shows the first screen and nine keys lead to the one with the editing keys. The count
    // depends on the number of screens, so keywords that add a screen need another key here. The
    // short waits let each screen appear before the next key.
    std::string keys = "HELP\r";
    for (int i = 0; i < 9; i++)
        keys += "{WAIT 5} ";
    check_cases({
        {"HELP\r", {"END FOR NEXT DATA", "INPUT DIM READ LET", "GOTO RUN IF RESTORE"}},
        {"HELP\r{WAIT 5} ", {"GOSUB RETURN REM", "STOP ON PRINT CLEAR", "LIST NEW CONT DELETE"}},
        {keys.c_str(), {"<- -> HOME DEL: edit", "up: the last line", "BREAK stops, CONT on"}},
        {"HELP\r{WAIT 5}{BREAK}{WAIT 5}?1\r", {"> ?1", " 1", "> "}},
    });
}

// A listing on tape that ends without its end mark, or holds control characters: LOAD ends
// with an error, and the characters are left out.
TEST(BASIC, LoadOfAnOddListingEndsAndLeavesOutControlCharacters) {
    // The text stops after PRINT 1 without the closing \x1A, so LOAD goes on reading past the
    // recording and needs the 300 frames to end with its error.
    std::string cut = scratch_dir() + "cut.cas";
    std::ofstream(cut, std::ios::binary) << "UUUUUUUUX07AOK      10 PRINT 1";
    check_cases({{"LOAD \"OK\"\r{WAIT 300}", {"Found: OK", "Tape read error", "> "}}},
                {"--play-tape", cut});
    // The two control characters stand between 1 and the comma. Once they are dropped the line
    // reads DATA 1,2 and the program prints 3; a character left in would spoil the first number.
    std::string odd = scratch_dir() + "odd.cas";
    std::ofstream(odd, std::ios::binary)
        << "X07AODD     10 READ A,B:PRINT A+B\r20 DATA 1\x02\x03,2\r\x1A";
    check_cases({{"LOAD \"ODD\"\rCLS:RUN\r", {" 3", "> "}}}, {"--play-tape", odd});
}

// PRINT USING: each item in the next field of the format, as the Microsoft BASICs printed it.
TEST(BASIC, PrintUsingFormatsNumbersAndStrings) {
    struct USING_CASE {
        const char* statement;
        const char* printed;
    };
    // A number too wide for its field prints in full behind a percent sign, as 123 in two places.
    // Rounding comes before the width is used: 9.995 becomes 10.00 and just fills ##.##. A minus
    // takes a digit place unless the format has its own sign, and an exponent field keeps a place
    // before the point for it. An underscore makes the next character plain text, two backslashes
    // with two blanks between them make a field of 4, and items left over start the format again,
    // as 1,2 with (##).
    const USING_CASE table[] = {
        {"PRINT USING \"###.##\";3.14159", "  3.14"},
        {"PRINT USING \"##.##\";.78;-.5;9.995", " 0.78-0.5010.00"},
        {"PRINT USING \".##\";.5", ".50"},
        {"PRINT USING \"#.##\";-.5", "-.50"},
        {"PRINT USING \"+###\";5;-5", "  +5  -5"},
        {"PRINT USING \"###-\";5;-5", "  5   5-"},
        {"PRINT USING \"**###.#\";12.34", "***12.3"},
        {"PRINT USING \"$$###.##\";12.5", "  $12.50"},
        {"PRINT USING \"**$##.##\";2.5", "***$2.50"},
        {"PRINT USING \"#,###,###\";1234567", "1,234,567"},
        {"PRINT USING \"##\";123;-5", "%123-5"},
        {"PRINT USING \"###########\";1E10", "10000000000"},
        {"PRINT USING \"##.##^^^^\";234.56;0", " 2.35E+02 0.00E+00"},
        {"PRINT USING \".####^^^^-\";-888888", ".8889E+06-"},
        {"PRINT USING \"+.##^^^^\";123", "+.12E+03"},
        {"PRINT USING \"!\";\"HELLO\"", "H"},
        {"PRINT USING \"&!\";\"AB\";\"CD\"", "ABC"},
        {"PRINT USING \"\\  \\|\";\"ABCDEF\";\"X\"", "ABCD|X   |"},
        {"PRINT USING \"## APPLES\";5", " 5 APPLES"},
        {"PRINT USING \"_##\";5", "#5"},
        {"F$=\"(##)\":PRINT USING F$;1,2", "( 1)( 2)"},
        {"PRINT USING \"###\";1;:PRINT \"X\"", "  1X"},
    };
    for (const USING_CASE& c : table) {
        std::string typed = std::string("CLS:") + c.statement + "\r";
        check_cases({{typed.c_str(), {c.printed, "> "}}});
    }
    // A format needs a field that suits the item: a string for #, a number for !, a format without
    // fields and an overlong number field are all errors. The last rows of the loop come from
    // I=299 and 300: 299 MOD 26 is 13, the letter N, with 99, then the letter O with 0 in two
    // places.
    check_cases({
        {"CLS:PRINT USING \"#\";\"A\"\r", {"Type mismatch", "> "}},
        {"CLS:PRINT USING \"!\";1\r", {"Type mismatch", "> "}},
        {"CLS:PRINT USING \"ABC\";1\r", {"Illegal function cal", "l", "> "}},
        {"CLS:PRINT USING \"#########################\";1\r", {"Illegal function cal", "l", "> "}},
        // the format and the items in string space while the collector moves them
        {"10 FOR I=1 TO 300:A$=STRING$(200,65+(I MOD 26)):F$=\"!\"+\"##\"\r"
         "20 PRINT USING F$+\" &\";A$;I MOD 100;RIGHT$(A$,3):NEXT\rCLS:RUN\r{WAIT 900}",
         {"N99 NNN", "O 0 OOO", "> "}},
    });
}

} // namespace
