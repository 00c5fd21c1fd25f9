// The control protocol (x07-headless --control) on arbitrary command lines, driving the machine
// of the open firmware for at most a few seconds: every command that ends gets exactly one
// answer, one line of well-formed JSON with "ok" and "command"; nothing crashes or hangs. The
// files the commands name are those of the fuzz host's folder ('/' is taken out of the input).

#include "fuzz_host.h"

#include "runner_session.h"

#include "app/session_control.h"
#include "host/capture/screenshot.h"
#include "host/control.h"
#include "x07/machine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The frames one input may run: waits beyond them end the input.
constexpr int frame_budget = 240;

// A small reader of JSON that only says whether a text is one value and nothing more.
class JSON_CHECK {
  public:
    explicit JSON_CHECK(const std::string& text) : text(text) {}
    bool whole_object() {
        if (peek() != '{' || !value()) return false;
        return at == text.size();
    }

  private:
    char peek() const { return at < text.size() ? text[at] : '\0'; }
    bool take(char c) {
        if (peek() != c) return false;
        ++at;
        return true;
    }
    bool word(const char* w) {
        for (; *w; ++w)
            if (!take(*w)) return false;
        return true;
    }
    bool string() {
        if (!take('"')) return false;
        while (at < text.size() && text[at] != '"') {
            const unsigned char c = static_cast<unsigned char>(text[at++]);
            if (c < 0x20) return false;
            if (c != '\\') continue;
            const char e = peek();
            ++at;
            if (e == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (!std::isxdigit(static_cast<unsigned char>(peek())) || !take(peek()))
                        return false;
            } else if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                return false;
            }
        }
        return take('"');
    }
    bool number() {
        take('-');
        const std::size_t start = at;
        while (std::isdigit(static_cast<unsigned char>(peek())))
            ++at;
        return at > start;
    }
    bool value() {
        switch (peek()) {
        case '{':
            ++at;
            if (take('}')) return true;
            do {
                if (!string() || !take(':') || !value()) return false;
            } while (take(','));
            return take('}');
        case '[':
            ++at;
            if (take(']')) return true;
            do {
                if (!value()) return false;
            } while (take(','));
            return take(']');
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number();
        }
    }

    const std::string& text;
    std::size_t at = 0;
};

void check_answer(const std::string& answer) {
    fuzz_check(answer.find('\n') == std::string::npos, "an answer is one line");
    fuzz_check(JSON_CHECK(answer).whole_object(), "an answer is one JSON object");
    fuzz_check(answer.rfind("{\"ok\":true,\"command\":", 0) == 0 ||
                   answer.rfind("{\"ok\":false,\"command\":", 0) == 0,
               "an answer starts with ok and the command");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    for (char& c : input)
        if (c == '/') c = '_';

    FUZZ_HOST host;
    char* outside = getcwd(nullptr, 0);
    fuzz_check(outside && chdir(host.path("").c_str()) == 0, "the fuzz host's folder is entered");
    {
        OPTIONS options;
        std::string error;
        options.program.symbols.add_text("start = 4000\nloop: equ $4005\n", error);
        // Wired as x07-headless --control wires it; a screenshot costs its scale squared, so
        // the fuzz target takes small ones.
        RUNNER_SESSION runner(options, X07_FIRMWARE_DIR "/");
        SESSION_CONTROL target(runner.session);
        target.labels = &options.program.symbols;
        bool quitting = false;
        target.on_quit = [&quitting] { quitting = true; };
        target.write_screenshot = [&runner](const std::string& path, int scale,
                                            std::string& error) {
            runner.host().machine->draw_screen();
            return save_screenshot(runner.host().bitmap(), scale < 2 ? scale : 2, path, error);
        };
        runner.session.loop.start();
        CONTROL control(target);
        int frames = 0;
        std::size_t lines = 0, answered = 0;
        for (std::size_t at = 0; at < input.size() && !quitting && frames < frame_budget;) {
            std::size_t end = std::min(input.find('\n', at), input.size());
            std::string line = input.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            control.submit(line);
            ++lines;
            for (;;) {
                for (const std::string& answer : control.poll()) {
                    check_answer(answer);
                    ++answered;
                }
                if (!control.waiting() || frames >= frame_budget) break;
                runner.run_frame();
                ++frames;
            }
            runner.front.messages.clear();
        }
        const std::size_t unfinished = control.waiting() ? 1 : 0;
        fuzz_check(answered + unfinished == lines, "every command that ends has one answer");
        for (const std::string& answer : control.machine_replacing())
            check_answer(answer);
    }
    fuzz_check(chdir(outside) == 0, "the folder before is entered again");
    std::free(outside);
    return 0;
}
