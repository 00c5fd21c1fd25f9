#pragma once

// What the session's tests run on: a settings folder of their own (with images/ for the user's
// images) and the headless platform; SESSION_TEST adds the files' storage and a session.
#include <gtest/gtest.h>

#include "app/file_storage.h"
#include "app/session.h"
#include "common/config.h"
#include "platform/headless/headless_front.h"
#include "platform/headless/headless_platform.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class SESSION_FOLDER : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/x07-session-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        std::filesystem::create_directories(dir + "images");
        set_default_config();
        platform = {&clock, &window, &sound, &desktop};
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return dir + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    std::string dir;
    MANUAL_CLOCK clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    PLATFORM platform;
};

class SESSION_TEST : public SESSION_FOLDER {
  protected:
    void SetUp() override {
        SESSION_FOLDER::SetUp();
        storage = std::make_unique<FILE_STORAGE>(dir, dir + "images/");
        start();
    }
    void TearDown() override {
        session.reset();
        SESSION_FOLDER::TearDown();
    }
    // A new run of the program: a new session over the same files.
    virtual void start() {
        session.reset();
        front = HEADLESS_FRONT();
        session = std::make_unique<SESSION>(platform, front, *storage, dir, image_folders());
        session->start();
    }
    // Where the session looks for ROM images: the user's own only, unless a test says more.
    virtual std::vector<std::string> image_folders() const { return {dir + "images/"}; }
    MACHINE& machine() { return *session->host->machine; }
    uint8_t& ram(int at) { return machine().memory->main_ram[at]; }

    HEADLESS_FRONT front;
    std::unique_ptr<FILE_STORAGE> storage;
    std::unique_ptr<SESSION> session;
};
