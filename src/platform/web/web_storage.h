#pragma once

#include "app/storage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// What the user keeps, in the browser: the page reads its stores (IndexedDB for the saved
// machines and the ROM images, localStorage for the settings) into this copy before the machine
// starts, and every change goes back to them through the hooks, which the page carries out in
// the background (it reports a store that fails itself).
class WEB_STORAGE : public STORAGE {
  public:
    // images: the folder of the machine's file system the HOST looks for its images in.
    explicit WEB_STORAGE(std::string images) : image_folder(std::move(images)) {}

    // The page's stores as they are (before the machine starts).
    void put(const std::string& key, std::vector<uint8_t> bytes) {
        entries[key] = std::move(bytes);
    }
    void put_setting(const std::string& key, const std::string& value) { settings[key] = value; }
    // The user's own image of that name is in the image folder.
    void put_image(const std::string& name) { images.insert(name); }
    // The folder of the built-in images, put back into the image folder when the user's own
    // image of that name goes.
    std::string firmware_folder;
    // The page went back to the open firmware.
    void forget_images() { images.clear(); }
    const std::set<std::string>& own_images() const { return images; }

    std::optional<std::vector<uint8_t>> read(const std::string& key, std::string& error) override;
    bool write(const std::string& key, const std::vector<uint8_t>& bytes,
               std::string& error) override;
    std::string name_of(const std::string& key) override;
    // The entry is offered as a download and leaves the store.
    std::string set_aside(const std::string& key, std::string& error) override;
    bool has_image(const std::string& name) override { return images.count(name) != 0; }
    // Written into the image folder for the next machine, and kept by the page.
    bool install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                       std::string& where, std::string& error) override;
    std::optional<std::vector<uint8_t>> image(const std::string& name, std::string& error) override;
    bool remove_image(const std::string& name, std::string& error) override;
    // One tab at a time keeps the machine: the one that holds the browser's lock on it (a Web
    // Lock, which the page takes and tells here). No other tab claims it.
    void hold_kept_machine() { kept_held = true; }
    bool holds_kept_machine() const { return kept_held; }
    bool claim_kept_machine(std::string& where) override;
    std::string setting(const std::string& key, const std::string& fallback) override;
    bool set_setting(const std::string& key, const std::string& value, std::string& error) override;

    // The page's side of every change.
    std::function<void(const std::string& key, const std::vector<uint8_t>* bytes)> stored;
    // An image kept, or (bytes null) one that went.
    std::function<void(const std::string& name, const std::vector<uint8_t>* bytes)> image_stored;
    std::function<void(const std::string& key, const std::string& value)> setting_stored;
    std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)> download;

  private:
    const std::string image_folder;
    std::map<std::string, std::vector<uint8_t>> entries;
    std::map<std::string, std::string> settings;
    std::set<std::string> images;
    bool kept_held = false;
};
