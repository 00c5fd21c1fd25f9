#pragma once

#include <cstdint>

class DEVICE;
class EVENT;

// What every device may ask of the machine it belongs to: its place in the device list and the
// scheduler's services. The assembled machine derives from it and owns the devices.
class MACHINE_BASE {
  public:
    MACHINE_BASE() = default;
    MACHINE_BASE(const MACHINE_BASE&) = delete;
    MACHINE_BASE& operator=(const MACHINE_BASE&) = delete;
    // Deletes every device of the list, in creation order.
    ~MACHINE_BASE();

    void register_event(DEVICE* device, int32_t event_id, int32_t delay_us, bool repeat,
                        int32_t* slot);
    void cancel_event(int32_t slot);
    void register_frame_event(DEVICE* device);
    void register_line_event(DEVICE* device);

    EVENT* event = nullptr;
    DEVICE* first_device = nullptr;
    DEVICE* last_device = nullptr;
};
