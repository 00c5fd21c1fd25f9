/*
 * Passes the devices' event requests on to the scheduler, so event must be set before the first of
 * them, and frees the device list at the end.
 */
#include "device/machine_base.h"

#include "device/device.h"
#include "device/event.h"

MACHINE_BASE::~MACHINE_BASE() {
    DEVICE* d = first_device;
    while (d) {
        // The link is read first because delete ends the life of d.
        DEVICE* next = d->next_device;
        delete d;
        d = next;
    }
}

void MACHINE_BASE::register_event(DEVICE* device, int32_t event_id, int32_t delay_us, bool repeat,
                                  int32_t* slot) {
    event->register_event(device, event_id, delay_us, repeat, slot);
}

void MACHINE_BASE::cancel_event(int32_t slot) {
    event->cancel_event(slot);
}
void MACHINE_BASE::register_frame_event(DEVICE* device) {
    event->register_frame_event(device);
}
void MACHINE_BASE::register_line_event(DEVICE* device) {
    event->register_line_event(device);
}
