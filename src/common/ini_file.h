#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Settings as plain "key = value" lines (x07.ini), for what the fixed settings record has no
// room for. Spaces around keys and values are dropped; a key given twice keeps its last value.
// Keys this program does not know and comment lines (starting with '#' or ';') are kept and
// written back in their order, and so are "key = value" lines with a CR or NUL inside (which are
// not read as settings); a line that is none of these is ignored and not written back.
class INI_FILE {
  public:
    // Reads a file. A missing file gives no keys; false with the reason when the file exists but
    // cannot be read (the keys are then empty too).
    bool load(const std::string& path, std::string& error);
    // Writes every line through a temporary file that replaces the old one once complete.
    bool save(const std::string& path, std::string& error) const;

    // The lines of a file, and back.
    void parse(const std::string& text);
    std::string text() const;

    std::optional<std::string> get(const std::string& key) const;
    std::string get_string(const std::string& key, const std::string& fallback) const;
    // A decimal integer from min to max; anything else gives the fallback.
    int get_int(const std::string& key, int fallback, int min, int max) const;
    // "true"/"false", "yes"/"no", "on"/"off" or "1"/"0"; anything else gives the fallback.
    bool get_bool(const std::string& key, bool fallback) const;

    // Sets a key (a new one goes to the end). False, changing nothing, when the pair cannot be
    // one line: an empty key, a key starting with '#', ';' or holding '=', or a line break or
    // NUL in either.
    bool set(const std::string& key, const std::string& value);
    void set_int(const std::string& key, int value) { set(key, std::to_string(value)); }
    void set_bool(const std::string& key, bool value) { set(key, value ? "true" : "false"); }
    void erase(const std::string& key);

  private:
    struct LINE {
        std::string key; // empty for a line kept as it stands
        std::string value;
    };
    LINE* find(const std::string& key);
    const LINE* find(const std::string& key) const;

    std::vector<LINE> lines;
};
