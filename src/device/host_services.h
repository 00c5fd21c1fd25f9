#pragma once

#include <cstdint>
#include <string>

// The services that devices ask of the host shell.
class HOST_SERVICES {
  public:
    virtual ~HOST_SERVICES() = default;
    // Directory of the executable (or the run's image directory), ending in a separator.
    virtual std::string get_application_path() = 0;
    // The file of a ROM or font image (the host may look in several folders).
    virtual std::string image_path(const std::string& name) {
        return get_application_path() + name;
    }
    // Year, month, day of month, day of week (0 = Sunday), hour, minute, second, millisecond.
    virtual void get_local_time(int32_t out[8]) = 0;
    // First of the 120 pixels of display line y (0 at the top, 0 to 31).
    virtual uint16_t* get_screen_line(int32_t y) = 0;
};
