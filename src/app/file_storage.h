#pragma once

#include "app/storage.h"

#include <string>

// What the user keeps, as files: the saved machines beside the settings (the kept machine is
// x07.state, a quick slot x07-slot1.state), settings in x07.ini there, and the user's ROM
// images in the first folder the machine looks for them in.
class FILE_STORAGE : public STORAGE {
  public:
    // Both folders end in '/'.
    FILE_STORAGE(std::string settings_folder, std::string image_folder);

    std::optional<std::vector<uint8_t>> read(const std::string& key, std::string& error) override;
    bool write(const std::string& key, const std::vector<uint8_t>& bytes,
               std::string& error) override;
    std::string name_of(const std::string& key) override { return path_of(key); }
    // Renames the file to a free name beside it ("x07.state" becomes "x07-set-aside.state",
    // then "x07-set-aside-2.state" and so on).
    std::string set_aside(const std::string& key, std::string& error) override;
    bool has_image(const std::string& name) override;
    bool install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                       std::string& where, std::string& error) override;
    std::optional<std::vector<uint8_t>> image(const std::string& name, std::string& error) override;
    bool remove_image(const std::string& name, std::string& error) override;
    // x07.ini is read again for every call, so that other keys stay as they are now.
    std::string setting(const std::string& key, const std::string& fallback) override;
    bool set_setting(const std::string& key, const std::string& value, std::string& error) override;

    // The file of an entry.
    std::string path_of(const std::string& key) const;

    // file_storage_claim.cpp: an exclusive lock on x07.state.lock beside the kept machine,
    // held until this object goes.
    bool claim_kept_machine(std::string& where) override;
    ~FILE_STORAGE() override;

  private:
    std::string ini_path() const { return settings_folder + "x07.ini"; }

    const std::string settings_folder;
    const std::string image_folder;
    int lock_fd = -1;
};
