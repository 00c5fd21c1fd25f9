/*
 * Links each new device to the end of its machine's doubly linked list and builds the 16-bit
 * memory operations from the virtual 8-bit ones.
 */
#include "device/device.h"

#include "device/machine_base.h"

DEVICE::DEVICE(MACHINE_BASE* owner, HOST_SERVICES* host_services)
    : machine(owner), host(host_services) {
    // Without a machine the device joins no list and keeps id 0.
    if (!machine) return;
    if (!machine->first_device) {
        machine->first_device = this;
        device_id = 0;
    } else {
        prev_device = machine->last_device;
        prev_device->next_device = this;
        device_id = prev_device->device_id + 1;
    }
    machine->last_device = this;
}

void DEVICE::write_memory16(int32_t address, int32_t data) {
    write_memory8(address, data & 0xFF);
    write_memory8(address + 1, data >> 8);
}

int32_t DEVICE::read_memory16(int32_t address) {
    int32_t high = read_memory8(address + 1);
    int32_t low = read_memory8(address);
    return high * 256 + low;
}
