#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DEBUGGER;
class HOST;
class SYMBOLS;

// What the control protocol drives: the machine of a program, and the program's own operations
// for what a user does through its menus (typing, states, tapes), so that a command does
// exactly what the menu item does.
class CONTROL_TARGET {
  public:
    virtual ~CONTROL_TARGET() = default;
    // The HOST of the machine now running (nullptr while there is none).
    virtual HOST* host() = 0;
    // Starts typing a text with the runner's escapes ({F1}, {BREAK}, {WAIT 10} ...); false with
    // a message for a text that cannot be typed.
    virtual bool type(const std::string& text, std::string& error) = 0;
    virtual bool typing() const = 0;
    // The whole machine to a state file and back; notes gets what the user should be told of a
    // state that loaded.
    virtual bool save_state(const std::string& path, std::string& error) = 0;
    virtual bool load_state(const std::string& path, std::string& error,
                            std::vector<std::string>& notes) = 0;
    // Tape: play, record, close. False with the message the program gave.
    virtual bool play_tape(const std::string& path, std::string& error) = 0;
    virtual bool rec_tape(const std::string& path, std::string& error) = 0;
    virtual bool close_tape(std::string& error) = 0;
    // The display as a PNG, each dot scale x scale pixels.
    virtual bool screenshot(const std::string& path, int scale, std::string& error) = 0;
    // The program's debugger when it has one attached (a breakpoint of "until-pc" then shows
    // there); nullptr lets the protocol attach its own for the wait.
    virtual DEBUGGER* debugger() { return nullptr; }
    // The names that addresses may be given by; nullptr for none.
    virtual const SYMBOLS* symbols() { return nullptr; }
    // "quit": the program ends once the answer has gone out.
    virtual void quit() = 0;
};

// The control protocol: one command a line, one JSON object a line in answer, in order. A
// malformed or unknown command gets {"ok":false,"error":...} and changes nothing. Commands that
// need the machine to run (typing, frames, waits) answer once the frames they need have run;
// the lines after them wait their turn.
//
// In the text of "type", \n is a line end and \\ a backslash; the runner's escapes ({F1},
// {BREAK}, {WAIT N} ...) work as in --type.
//
//   type TEXT                  key down NAME / key up NAME     run N
//   until-text TEXT            until-pc ADDR                   timeout N (frames of a wait)
//   peek ADDR [COUNT]          poke ADDR HEXBYTES              registers [REG=VALUE ...]
//   screen                     screenshot FILE [SCALE]         load FILE@ADDR
//   save-state FILE            load-state FILE                 tape play|rec FILE / tape close
//   quit
class CONTROL {
  public:
    static constexpr std::size_t longest_line = 1 << 20;
    static constexpr std::size_t most_waiting = 100000;
    static constexpr int default_timeout = 36000;

    explicit CONTROL(CONTROL_TARGET& target);
    CONTROL(const CONTROL&) = delete;
    CONTROL& operator=(const CONTROL&) = delete;
    ~CONTROL();

    // Queues a command line (without its line end).
    void submit(std::string line);
    // Carries the commands forward: those that need no frames at once, the one waiting for
    // frames once they have run (call it after every frame). The answers ready, in order.
    std::vector<std::string> poll();
    // A command is waiting for frames to run.
    bool waiting() const { return pending.has_value(); }
    bool idle() const { return !pending && queue.empty(); }
    // The program is about to replace its machine: a command waiting on it ends, with its error
    // answer (returned).
    std::vector<std::string> machine_replacing();

  private:
    struct PENDING {
        enum KIND { typing, frames, screen_text, pc } kind = typing;
        std::string command{};
        int64_t frames_left = 0;
        int64_t frames_run = 0;
        std::string text{};
        uint16_t address = 0;
        bool own_debugger = false;
        int breakpoint = -1;
    };
    // One command; its answer, or nothing when it waits for frames.
    std::optional<std::string> execute(std::string_view line);
    std::optional<std::string> check_pending();
    std::string finish_pc_wait(bool reached, const std::string& error);
    int64_t frames_since_last_poll();

    CONTROL_TARGET& target;
    std::deque<std::string> queue;
    std::optional<PENDING> pending;
    std::unique_ptr<DEBUGGER> own_debugger;
    int timeout = default_timeout;
    const HOST* seen_host = nullptr;
    int64_t seen_frames = 0;
};

// A text as a JSON string, quotes included.
std::string json_string(std::string_view text);
