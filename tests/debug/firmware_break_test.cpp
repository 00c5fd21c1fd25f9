// The open firmware under the debugger: a typed key stops it in its message handler.

#include "debug_machine.h"

#include "debug/symbols.h"
#include "x07/io.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t message_entry = 0x003C; // the restart the sub-processor's messages raise

TEST(FirmwareBreak, ATypedKeyStopsTheMessageHandler) {
    DEBUG_MACHINE m(X07_FIRMWARE_DIR "/");
    // Where the firmware keeps its keys, from its label file.
    SYMBOLS labels;
    std::string error;
    const MEMORY& memory = *m.machine.memory;
    ASSERT_TRUE(load_firmware_labels(memory.basic_rom_load.path, memory.basic_image,
                                     sizeof memory.basic_image, labels, error))
        << error;
    ASSERT_TRUE(labels.find("key_ring") && labels.find("key_head"));
    const uint16_t key_ring = *labels.find("key_ring"), key_head = *labels.find("key_head");
    for (int frame = 0; frame < 60; ++frame)
        m.machine.run_frame();
    BREAKPOINT b;
    b.address = message_entry;
    m.debugger.add_breakpoint(b);
    // At the prompt nothing comes from the sub-processor.
    EXPECT_FALSE(m.run_until_stopped(10));

    m.machine.key_down('A');
    ASSERT_TRUE(m.run_until_stopped(2));
    EXPECT_EQ(m.cpu().PC, message_entry);
    EXPECT_EQ(m.machine.io->in_latch[0], 0x00); // a key message
    uint8_t code = m.machine.io->in_latch[1];
    EXPECT_NE(code, 0);

    // The entry jumps to the handler proper.
    m.debugger.step();
    ASSERT_TRUE(m.run_until_stopped(1));
    uint16_t handler = uint16_t(m.debugger.peek(0x003D) | m.debugger.peek(0x003E) << 8);
    EXPECT_EQ(m.cpu().PC, handler);
    EXPECT_EQ(m.debugger.instruction_at(handler).text, "PUSH AF");
    EXPECT_EQ(labels.describe(handler), "message_interrupt");

    // Continued, the handler files the key in the firmware's ring.
    uint8_t head = m.ram(key_head);
    m.debugger.remove_breakpoint(0);
    m.debugger.run();
    m.machine.key_up('A');
    EXPECT_FALSE(m.run_until_stopped(5));
    EXPECT_EQ(m.ram(key_head), uint8_t((head + 1) & 0x1F));
    EXPECT_EQ(m.ram(key_ring + head), code);
}

} // namespace
