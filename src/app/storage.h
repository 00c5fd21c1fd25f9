#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the user keeps between runs: saved machines by key (the quick slots "slot1" and "slot2",
// the kept machine "kept"), the user's own ROM images, and settings by key. The desktop keeps
// them in files beside its settings (FILE_STORAGE), the page in the browser.
class STORAGE {
  public:
    virtual ~STORAGE() = default;

    // The entry's bytes; nothing when there is none (error left empty) or when it cannot be
    // read (the reason in error).
    virtual std::optional<std::vector<uint8_t>> read(const std::string& key,
                                                     std::string& error) = 0;
    // Replaces the entry as a whole; a failure keeps the one before.
    virtual bool write(const std::string& key, const std::vector<uint8_t>& bytes,
                       std::string& error) = 0;
    // How the entry is named to the user (the desktop's file path).
    virtual std::string name_of(const std::string& key) = 0;
    // Moves the entry out of the way without losing it; says where it went ("set aside as
    // /home/me/.config/x07/x07-set-aside.state"), or empty with the reason in error.
    virtual std::string set_aside(const std::string& key, std::string& error) = 0;

    // The user's own ROM image of that name (BASIC.ROM, FONT.ROM, TV.ROM, APP.ROM): whether one
    // is kept, and keeping one (used from the next machine on). Where it went, as the user
    // would look for it, is said in `where`.
    virtual bool has_image(const std::string& name) = 0;
    virtual bool install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                               std::string& where, std::string& error) = 0;
    // The bytes of the user's own image of that name, for Undo to put back: nothing when there
    // is none (error left empty) or when it cannot be read (the reason in error).
    virtual std::optional<std::vector<uint8_t>> image(const std::string& name,
                                                      std::string& error) = 0;
    // The user's own image of that name goes: the next machine takes the one it finds otherwise
    // (the open firmware's). Having none is no failure.
    virtual bool remove_image(const std::string& name, std::string& error) = 0;

    // Makes this run the one that keeps the machine (the desktop: a lock in the settings
    // folder, held until the program ends); false when another run holds it, whose kept
    // machine is named in `where`. Without a way to tell, every run holds it.
    virtual bool claim_kept_machine(std::string& /*where*/) { return true; }

    // Settings the fixed settings record has no room for (x07.ini on the desktop).
    virtual std::string setting(const std::string& key, const std::string& fallback) = 0;
    virtual bool set_setting(const std::string& key, const std::string& value,
                             std::string& error) = 0;
    bool setting_on(const std::string& key, bool fallback);
};

// Keys of the kept machine and the quick slots.
constexpr const char* kept_machine_key = "kept";
std::string quick_slot_key(int slot);
