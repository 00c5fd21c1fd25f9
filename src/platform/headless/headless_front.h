#pragma once

#include "app/front.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The session's front without a window (tests, x07-headless): questions answered from a list
// set by the owner (then `otherwise`), and everything said or offered kept.
class HEADLESS_FRONT : public FRONT {
  public:
    bool ask(const std::string& question) override {
        questions.push_back(question);
        if (answers.empty()) return otherwise;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void tell(const std::string& message) override { messages.push_back(message); }
    void offer_download(const std::string& name, const std::vector<uint8_t>& bytes) override {
        downloads.push_back({name, bytes});
    }
    void machine_started() override { starts++; }
    std::optional<std::string> choose_text_path(bool /*for_saving*/) override { return text_path; }
    void copy_text(const std::string& text) override { copied.push_back(text); }
    std::optional<std::string> choose_recording_path(bool) override { return recording_path; }
    std::optional<BINARY_CHOICE> choose_binary() override { return binary; }

    struct DOWNLOAD {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::deque<bool> answers;
    bool otherwise = false; // the answer once the list has run out
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<DOWNLOAD> downloads;
    std::optional<std::string> recording_path; // the answer of the recording's file dialog
    std::optional<BINARY_CHOICE> binary;       // the answer of Load binary...
    int starts = 0;
    std::optional<std::string> text_path; // the answer of the text file dialogs
    std::vector<std::string> copied;
};
