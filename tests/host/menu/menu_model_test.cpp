// The menu rules, the recent-tape list and the command table, without a window.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "common/config.h"
#include "host/menu/menu_bar.h"
#include "host/menu/menu_commands.h"
#include "host/menu/menu_dispatch.h"

namespace {

// Builds a popup as the menu would show it for a given state and reads its marks and greying back.
// The marks depend on the global config as well as on the state, so SetUp puts the defaults back
// before each test.
class MenuModel : public ::testing::Test {
  protected:
    void SetUp() override { set_default_config(); }

    // The position is an index into the menu bar. The popup is copied out of a newly built bar, so
    // no mark or greying from an earlier call can show in the result.
    MENU_POPUP updated(int position, const MENU_STATE& state) {
        MENU_POPUP popup = build_menu_bar()[position];
        update_menu(popup, position, state);
        return popup;
    }

    // The ids come in the order of the items, so the expected lists must follow the menu from top
    // to bottom.
    static std::vector<int32_t> checked(const MENU_POPUP& popup) {
        std::vector<int32_t> ids;
        for (const auto& item : popup.items)
            if (item.checked) ids.push_back(item.id);
        return ids;
    }

    // A missing id fails the test and then counts as greyed, so the null pointer is not followed
    // and the remaining cases still run.
    static bool enabled(MENU_POPUP& popup, int32_t id) {
        MENU_ITEM* item = popup.find(id);
        EXPECT_NE(item, nullptr) << id;
        return item && item->enabled;
    }

    // The first flag says that there is a machine and the last that the screen is full; the three
    // between them are off here.
    MENU_STATE running{true, false, false, false, false};
};

TEST_F(MenuModel, RadioMarksFollowTheSettingsWithTheLastItemForOutOfRange) {
    struct CASE {
        // A pointer to a member lets one table set different fields of the config.
        int32_t CONFIG::*field;
        int32_t value;
        int position;
        std::vector<int32_t> marks;
    };
    // In each group the marked id is the group's first id plus the value: speed 3 gives 40003 + 3
    // = 40006. A value outside the group marks its last item, and this holds for negative values
    // too: speed -1 gives 40007, not 40003.
    const CASE cases[] = {
        // Control also marks Keep machine on exit and Fast paste, which are on here.
        {&CONFIG::cpu_speed, 0, menu_position::control, {40003, 40246, 40300}},
        {&CONFIG::cpu_speed, 3, menu_position::control, {40006, 40246, 40300}},
        {&CONFIG::cpu_speed, 4, menu_position::control, {40007, 40246, 40300}},
        {&CONFIG::cpu_speed, 9, menu_position::control, {40007, 40246, 40300}},
        {&CONFIG::cpu_speed, -1, menu_position::control, {40007, 40246, 40300}},
        // The Screen popup marks the look as well, plain by default.
        {&CONFIG::screen_mode, 0, menu_position::screen, {40084, 40201}},
        {&CONFIG::screen_mode, 2, menu_position::screen, {40086, 40201}},
        {&CONFIG::screen_mode, 3, menu_position::screen, {40087, 40201}},
        {&CONFIG::screen_mode, 7, menu_position::screen, {40087, 40201}},
        // Sound holds two groups: the rate, then the latency (default 0: 100msec).
        {&CONFIG::sound_rate, 0, menu_position::sound, {40095, 40102}},
        {&CONFIG::sound_rate, 5, menu_position::sound, {40100, 40102}},
        {&CONFIG::sound_rate, 6, menu_position::sound, {40101, 40102}},
        {&CONFIG::sound_rate, 12, menu_position::sound, {40101, 40102}},
        {&CONFIG::sound_latency, 2, menu_position::sound, {40100, 40104}},
        {&CONFIG::sound_latency, 3, menu_position::sound, {40100, 40105}},
        {&CONFIG::sound_latency, -4, menu_position::sound, {40100, 40105}},
    };
    for (const CASE& c : cases) {
        // Each case changes one field from the defaults, so the other group in the popup keeps its
        // default mark, such as 40100 for the rate while the latency varies.
        set_default_config();
        config.*c.field = c.value;
        EXPECT_EQ(checked(updated(c.position, running)), c.marks)
            << "position " << c.position << " value " << c.value;
    }
}

TEST_F(MenuModel, GreyingFollowsPasteCapturesFullScreenAndTheMachine) {
    struct CASE {
        MENU_STATE state;
        int position;
        int32_t id;
        bool enabled;
    };
    // The three states are a machine with nothing going on, a machine with the first five flags
    // all set, and no machine at all.
    const MENU_STATE idle{true, false, false, false, false};
    const MENU_STATE busy{true, true, true, true, true};
    const MENU_STATE gone{false, false, false, false, false};
    // The tape flag is not among the five given by position, so it is set by name.
    MENU_STATE with_tape = idle;
    with_tape.tape = true;
    // Start and stop items mirror each other: 40118 starts a paste and is open when idle, 40119
    // stops it and is open when busy, and both are grey without a machine. Items that need no
    // machine, such as 40008 (close) and 40202 (a look), stay open without one. Rate and latency
    // (40095, 40105) and the full screen modes (40086, 40087) are grey when busy.
    const CASE cases[] = {
        {idle, menu_position::control, 40118, true},   {idle, menu_position::control, 40119, false},
        {busy, menu_position::control, 40118, false},  {busy, menu_position::control, 40119, true},
        {gone, menu_position::control, 40118, false},  {gone, menu_position::control, 40119, false},
        {idle, menu_position::control, 40001, true},   {gone, menu_position::control, 40008, true},
        {idle, menu_position::screen, 40080, true},    {idle, menu_position::screen, 40082, true},
        {idle, menu_position::screen, 40083, false},   {busy, menu_position::screen, 40081, false},
        {busy, menu_position::screen, 40083, true},    {gone, menu_position::screen, 40080, false},
        {gone, menu_position::screen, 40083, false},   {idle, menu_position::screen, 40086, true},
        {busy, menu_position::screen, 40086, false},   {busy, menu_position::screen, 40087, false},
        {busy, menu_position::screen, 40085, true},    {idle, menu_position::sound, 40093, true},
        {idle, menu_position::sound, 40094, false},    {busy, menu_position::sound, 40093, false},
        {busy, menu_position::sound, 40094, true},     {busy, menu_position::tape, 40059, true},
        {idle, menu_position::control, 40200, true},   {gone, menu_position::control, 40200, false},
        {busy, menu_position::screen, 40203, true},    {gone, menu_position::screen, 40203, false},
        {gone, menu_position::screen, 40202, true},    {gone, menu_position::tape, 40060, true},
        {busy, menu_position::tape, 40061, true},      {busy, menu_position::tools, 40260, true},
        {gone, menu_position::tools, 40260, false},    {gone, menu_position::tools, 40261, false},
        {idle, menu_position::control, 40240, true},   {busy, menu_position::control, 40245, true},
        {gone, menu_position::control, 40241, false},  {gone, menu_position::control, 40243, false},
        {gone, menu_position::control, 40246, true},   {idle, menu_position::tape, 40070, false},
        {with_tape, menu_position::tape, 40070, true}, {idle, menu_position::sound, 40095, true},
        {busy, menu_position::sound, 40095, false},    {busy, menu_position::sound, 40105, false},
        {idle, menu_position::sound, 40105, true},
    };
    for (const CASE& c : cases) {
        MENU_POPUP popup = updated(c.position, c.state);
        EXPECT_EQ(enabled(popup, c.id), c.enabled) << c.id;
    }
}

TEST_F(MenuModel, TapePopupShowsTheRecentPathsOrAGreyedNone) {
    MENU_POPUP popup = updated(menu_position::tape, running);
    ASSERT_EQ(popup.items.size(), 6u); // Play, Rec, Close, Rewind, separator, None
    EXPECT_EQ(popup.items[5].label, "None");
    EXPECT_EQ(popup.items[5].id, 40062);
    EXPECT_FALSE(popup.items[5].enabled);

    // Slots 1 and 2 stay empty and get no item, so the five fixed items and two paths make 7. An
    // item's id is 40062 plus its slot, not its row: the path in slot 3 has 40065 although it
    // stands right below slot 0. That is how a pick leads back to its slot.
    set_recent_tape(0, "/tapes/new.cas");
    set_recent_tape(3, "/tapes/old.cas");
    update_menu(popup, menu_position::tape, running); // rebuilt again, not appended
    ASSERT_EQ(popup.items.size(), 7u);
    EXPECT_EQ(popup.items[5].label, "/tapes/new.cas");
    EXPECT_EQ(popup.items[5].id, 40062);
    EXPECT_TRUE(popup.items[5].enabled);
    EXPECT_EQ(popup.items[6].label, "/tapes/old.cas");
    EXPECT_EQ(popup.items[6].id, 40065);
}

// Records what the commands do.
class FAKE_TARGET : public COMMAND_TARGET {
  public:
    bool has_host() override { return host; }
    // Hands back what earlier commands left in full_screen and paused, so a command that depends
    // on the state sees the effect of the one before it. The flags that stay false mean that no
    // paste or capture is ever reported as running.
    MENU_STATE menu_state() override {
        MENU_STATE state{host, false, false, false, full_screen};
        state.paused = paused;
        return state;
    }
    void mute_sound_output() override { log.push_back("mute"); }
    void reset() override { log.push_back("reset"); }
    void cold_start() override { log.push_back("cold start"); }
    void apply_config() override { log.push_back("apply"); }
    void play_tape(const std::string& path) override { log.push_back("play " + path); }
    void rec_tape(const std::string& path) override { log.push_back("rec " + path); }
    void close_tape() override { log.push_back("close tape"); }
    void start_screen_capture(int fps) override { log.push_back("video " + std::to_string(fps)); }
    void stop_screen_capture() override { log.push_back("video stop"); }
    void start_sound_capture() override { log.push_back("sound"); }
    void stop_sound_capture() override { log.push_back("sound stop"); }
    // Modes 2 and 3 count as full screen. Anything lower is a window, including the -1 that the
    // toggle sends to leave full screen.
    void set_screen_mode(int mode) override {
        log.push_back("mode " + std::to_string(mode));
        if (mode >= 2) full_screen = true;
        if (mode < 2) full_screen = false;
    }
    void start_paste() override { log.push_back("paste"); }
    void stop_paste() override { log.push_back("paste stop"); }
    void close() override { log.push_back("close"); }
    void open_debugger() override { log.push_back("debugger"); }
    void load_binary() override { log.push_back("load binary"); }
    void show_keyboard_help() override { log.push_back("keyboard help"); }
    void save_state_dialog() override { log.push_back("save state"); }
    void load_state_dialog() override { log.push_back("load state"); }
    void quick_save(int slot) override { log.push_back("quick save " + std::to_string(slot)); }
    void quick_load(int slot) override { log.push_back("quick load " + std::to_string(slot)); }
    void set_keep_machine(bool on) override { log.push_back(on ? "keep on" : "keep off"); }
    // The call is logged before the answer is looked up, so a cancelled dialog leaves a trace too.
    // Answers are used up from the front, and an empty queue stands for a cancelled dialog.
    std::optional<std::string> choose_tape_path(bool for_recording) override {
        log.push_back(for_recording ? "dialog rec" : "dialog play");
        if (answers.empty()) return std::nullopt;
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }

    // The flag is kept for menu_state, which is how a second pause command turns into a resume.
    void set_paused(bool on) override {
        paused = on;
        log.push_back(on ? "pause" : "resume");
    }
    void set_look(SCREEN_LOOK look) override {
        log.push_back(std::string("look ") + look_name(look));
    }
    void save_screenshot() override { log.push_back("screenshot"); }
    void rewind_tape() override { log.push_back("rewind tape"); }
    void show_about() override { log.push_back("about"); }

    bool host = true;
    bool full_screen = false;
    bool paused = false;
    // Paths the dialog will return, one for each call, the next one in front.
    std::deque<std::string> answers;
    // What the tests compare: one entry for each call, in call order, so a wrong order fails as
    // well as a missing call.
    std::vector<std::string> log;
};

// Runs commands against a FAKE_TARGET and checks two results: the calls in its log and the recent
// list, which lives in the global config and not in the target.
class Commands : public MenuModel {
  protected:
    // Each path carries the number of its slot, t0.cas in slot 0 and so on, so a list read back
    // later shows where each entry came from.
    void fill_list() {
        for (int i = 0; i < CONFIG::recent_count; ++i)
            set_recent_tape(i, std::string(1, 't').append(std::to_string(i)).append(".cas"));
    }
    // Slot 0 is the top of the list and comes first.
    static std::vector<std::string> list() {
        std::vector<std::string> paths;
        for (int i = 0; i < CONFIG::recent_count; ++i)
            paths.push_back(recent_tape(i));
        return paths;
    }
    FAKE_TARGET target;
};

// Only the slots above the chosen one move: t0 to t4 go down by one, t5 goes to the top, and t6
// and t7 stay where they are. The path is not listed twice.
TEST_F(Commands, ChoosingAPathInSlot5MovesItToTheTop) {
    fill_list();
    target.answers = {"t5.cas"};
    run_command(command::tape_play, target);
    EXPECT_EQ(list(), (std::vector<std::string>{"t5.cas", "t0.cas", "t1.cas", "t2.cas", "t3.cas",
                                                "t4.cas", "t6.cas", "t7.cas"}));
    EXPECT_EQ(target.log, (std::vector<std::string>{"dialog play", "play t5.cas"}));
}

// With all slots taken, a path that is not yet in the list pushes every entry down by one, and
// t7.cas falls off the end.
TEST_F(Commands, ANewPathDropsSlot7AndRecIsRecorded) {
    fill_list();
    target.answers = {"new.cas"};
    run_command(command::tape_rec, target);
    EXPECT_EQ(list(), (std::vector<std::string>{"new.cas", "t0.cas", "t1.cas", "t2.cas", "t3.cas",
                                                "t4.cas", "t5.cas", "t6.cas"}));
    EXPECT_EQ(target.log, (std::vector<std::string>{"dialog rec", "rec new.cas"}));
}

TEST_F(Commands, AFolderOrDeviceChosenInTheDialogIsNotListed) {
    fill_list();
    // The first answer goes to the play dialog and the second to the recording dialog.
    target.answers = {"/tmp", "/dev/null"};
    run_command(command::tape_play, target);
    run_command(command::tape_rec, target);
    EXPECT_EQ(list()[0], "t0.cas");
    // The target refuses them with a message of its own.
    EXPECT_EQ(target.log, (std::vector<std::string>{"dialog play", "play /tmp", "dialog rec",
                                                    "rec /dev/null"}));
}

TEST_F(Commands, ACancelledDialogChangesNothing) {
    fill_list();
    // No answer was queued, so the dialog returns nothing: neither a recording nor a change of the
    // list may follow.
    run_command(command::tape_rec, target);
    EXPECT_EQ(list()[0], "t0.cas");
    EXPECT_EQ(target.log, (std::vector<std::string>{"dialog rec"}));
}

// A recent pick takes its path from the slot, so no dialog appears in the log.
TEST_F(Commands, RecentPicksPlayAndMoveTheirSlotToTheTop) {
    fill_list();
    run_command(command::recent_first, target); // slot 0: the list stays as it is
    EXPECT_EQ(list(), (std::vector<std::string>{"t0.cas", "t1.cas", "t2.cas", "t3.cas", "t4.cas",
                                                "t5.cas", "t6.cas", "t7.cas"}));
    run_command(command::recent_last, target); // slot 7 comes first
    EXPECT_EQ(list(), (std::vector<std::string>{"t7.cas", "t0.cas", "t1.cas", "t2.cas", "t3.cas",
                                                "t4.cas", "t5.cas", "t6.cas"}));
    EXPECT_EQ(target.log, (std::vector<std::string>{"play t0.cas", "play t7.cas"}));
}

TEST_F(Commands, APathTooLongForASlotIsPlayedButNotListed) {
    fill_list();
    // A path of exactly recent_size characters is already too long for a slot.
    const std::string path(CONFIG::recent_size, 'x');
    target.answers = {path};
    run_command(command::tape_play, target);
    EXPECT_EQ(list()[0], "t0.cas");
    EXPECT_EQ(target.log.back(), "play " + path);
}

// Needs real files, because the check looks at what the path leads to and not at its name.
TEST_F(Commands, ATapeFileFromOutsideTheDialogIsListedOnlyWhenItCanBeATape) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "x07-menu-test";
    std::filesystem::create_directories(dir);
    const std::string tape = (dir / "drop.cas").string();
    // The temporary stream is closed at the end of this statement, so the file exists before it is
    // played.
    std::ofstream(tape) << "x";
    fill_list();
    play_tape_file(target, tape);
    EXPECT_EQ(list()[0], tape);
    EXPECT_EQ(list()[1], "t0.cas");
    // A folder or a missing file: the play refuses it (and says why); the list stays.
    play_tape_file(target, dir.string());
    play_tape_file(target, (dir / "missing.cas").string());
    // Still at the top after two refused paths, each of which was handed to play all the same.
    EXPECT_EQ(list()[0], tape);
    EXPECT_EQ(target.log, (std::vector<std::string>{"play " + tape, "play " + dir.string(),
                                                    "play " + (dir / "missing.cas").string()}));
    std::filesystem::remove_all(dir);
}

// Pairs command ids with the calls they make on a target that has a machine, is in a window and is
// not paused. An empty log means that the id leads to no call. For 104 the order matters: the
// sound is muted before the screen mode changes.
TEST_F(Commands, TableOfCommands) {
    struct CASE {
        int32_t id;
        std::vector<std::string> log;
    };
    const CASE cases[] = {
        {40001, {"reset"}},
        {40280, {"cold start"}},
        {40005, {"apply"}},
        {40008, {"close"}},
        {40061, {"close tape"}},
        {40070, {"rewind tape"}},
        {40080, {"video 30"}},
        {40081, {"video 15"}},
        {40082, {"video 10"}},
        {40083, {"video stop"}},
        {40084, {"mode 0"}},
        {40085, {"mode 1"}},
        {40086, {"mode 2"}},
        {40087, {"mode 3"}},
        {40093, {"sound"}},
        {40094, {"sound stop"}},
        {40099, {"apply"}},
        {40104, {"apply"}},
        {40118, {"paste"}},
        {40119, {"paste stop"}},
        {104, {"mute", "mode 2"}},
        {40200, {"pause"}},
        {40201, {"look plain"}},
        {40202, {"look lcd"}},
        {40203, {"screenshot"}},
        {40204, {"about"}},
        {40260, {"debugger"}},
        {40261, {"load binary"}},
        {40230, {"keyboard help"}},
        {40240, {"save state"}},
        {40241, {"load state"}},
        {40242, {"quick save 1"}},
        {40243, {"quick load 1"}},
        {40244, {"quick save 2"}},
        {40245, {"quick load 2"}},
        {40246, {"keep off"}}, // on in this state
        {40002, {}},
        {40120, {}},
    };
    for (const CASE& c : cases) {
        // A new target for each row keeps the rows independent: after "mode 2" the target would
        // report full screen, and 40087 in the next row would then do nothing. The config is not
        // reset between rows.
        FAKE_TARGET t;
        run_command(c.id, t);
        EXPECT_EQ(t.log, c.log) << c.id;
    }
}

TEST_F(Commands, SettingsChangeEvenWithoutAMachine) {
    target.host = false;
    // The value stored is the distance from the first id of the group: 40007 - 40003 = 4 for the
    // speed, 40097 - 40095 = 2 for the rate and 40105 - 40102 = 3 for the latency.
    run_command(40007, target);
    run_command(40097, target);
    run_command(40105, target);
    EXPECT_EQ(config.cpu_speed, 4);
    EXPECT_EQ(config.sound_rate, 2);
    EXPECT_EQ(config.sound_latency, 3);
    for (int32_t id : {40080, 40093, 40118, 40061, 40200, 40203, 40260, 40261, 40240, 40241, 40242,
                       40245, 40280})
        run_command(id, target);
    // This also covers the three settings above: they were stored, but apply was not called
    // without a machine.
    EXPECT_TRUE(target.log.empty()); // nothing that needs the machine ran
    run_command(40001, target);      // the capture clock restarts all the same
    EXPECT_EQ(target.log, (std::vector<std::string>{"reset"}));
    run_command(40202, target); // the look and About need no machine
    run_command(40204, target);
    EXPECT_EQ(target.log, (std::vector<std::string>{"reset", "look lcd", "about"}));
}

TEST_F(Commands, PauseTogglesAndTheMarksFollowPauseAndLook) {
    // The same command twice: the second run finds the target paused and resumes it.
    run_command(command::pause, target);
    run_command(command::pause, target);
    EXPECT_EQ(target.log, (std::vector<std::string>{"pause", "resume"}));
    MENU_STATE paused = running;
    paused.paused = true;
    // The item must be a toggle in both states, while its check mark follows the pause.
    for (bool on : {false, true}) {
        MENU_POPUP popup = updated(menu_position::control, on ? paused : running);
        ASSERT_NE(popup.find(command::pause), nullptr);
        EXPECT_EQ(popup.find(command::pause)->checked, on);
        EXPECT_TRUE(popup.find(command::pause)->toggle);
    }
    // The look is taken from the state, so its mark moves to 40202 while the screen mode keeps its
    // default mark, 40084.
    MENU_STATE lcd = running;
    lcd.look = SCREEN_LOOK::lcd;
    EXPECT_EQ(checked(updated(menu_position::screen, lcd)), (std::vector<int32_t>{40084, 40202}));
}

TEST_F(Commands, FullScreenItemsDoNothingInFullScreenAndAltEnterToggles) {
    // Mode 3 makes the target report full screen, so 40086 leaves no entry in the log. The first
    // 104 then leaves full screen with mode -1, and the second enters it with mode 2, not with the
    // mode 3 used before. Both mute the sound first, which the menu item does not.
    run_command(40087, target);
    run_command(40086, target); // already full screen
    run_command(104, target);   // back to the window as it was
    run_command(104, target);   // into 640x480
    EXPECT_EQ(target.log,
              (std::vector<std::string>{"mode 3", "mute", "mode -1", "mute", "mode 2"}));
}

} // namespace
