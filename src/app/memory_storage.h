#pragma once

#include "app/storage.h"

#include <map>
#include <string>

// What the user keeps, held in memory for the life of the program and written nowhere: for a
// program that must leave no files behind but its outputs (x07-headless) and for tests. Settings
// start from the ones given.
class MEMORY_STORAGE : public STORAGE {
  public:
    explicit MEMORY_STORAGE(std::map<std::string, std::string> settings = {})
        : settings(std::move(settings)) {}

    std::optional<std::vector<uint8_t>> read(const std::string& key, std::string& error) override;
    bool write(const std::string& key, const std::vector<uint8_t>& bytes,
               std::string& error) override;
    std::string name_of(const std::string& key) override { return key; }
    // The entry goes on under "KEY (set aside)".
    std::string set_aside(const std::string& key, std::string& error) override;
    // No ROM image is kept: the machine reads its images from their folders.
    bool has_image(const std::string&) override { return false; }
    bool install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                       std::string& where, std::string& error) override;
    std::optional<std::vector<uint8_t>> image(const std::string&, std::string&) override {
        return std::nullopt;
    }
    bool remove_image(const std::string&, std::string&) override { return true; }
    std::string setting(const std::string& key, const std::string& fallback) override;
    bool set_setting(const std::string& key, const std::string& value, std::string& error) override;

    std::map<std::string, std::vector<uint8_t>> entries;
    std::map<std::string, std::string> settings;
};
