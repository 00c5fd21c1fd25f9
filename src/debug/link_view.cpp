/*
 * Renders the state of the link as lines of text, reading the IO object without changing it.
 * link_view writes the three queues through one helper, then the posted and pending messages and
 * the cursor. Last comes the command log, walked backwards from the newest entry, with
 * command_name putting words to each number.
 */
#include "debug/link_view.h"

#include "debug/disassembler.h"
#include "x07/io.h"

namespace {

// Expects the number without its top bit, as link_view masks it; numbers not listed give "no
// effect".
const char* command_name(int32_t command) {
    switch (command) {
    case 1: return "read clock";
    case 2: return "read stick";
    case 3: return "read F6 trigger";
    case 4: return "read space trigger";
    case 5: return "read sub-memory";
    case 6: return "write sub-memory";
    case 7: return "set scroll region";
    case 8: return "scroll up";
    case 9: return "clear line";
    case 12: return "store block";
    case 15: return "read dot row";
    case 16: return "read dot";
    case 17: return "set dot";
    case 18: return "clear dot";
    case 19: return "invert dot";
    case 20: return "draw line";
    case 21: return "draw circle";
    case 22: return "set function key";
    case 23: return "read function key";
    case 26: return "define character";
    case 27: return "read character";
    case 28: return "restore font";
    case 36: return "locate";
    case 37: return "cursor on";
    case 38: return "cursor off";
    case 45: return "clear key buffer";
    case 46: return "clear display";
    case 47: return "cursor home";
    case 48: return "show function keys";
    case 49: return "hide function keys";
    case 54: return "read stored block";
    case 55: return "poll";
    case 64: return "default function keys";
    default: return "no effect";
    }
}

// The count comes before the bytes, so an empty queue still gives a full line, ending in "(0):".
std::string queue(const char* title, const FIFO& fifo) {
    std::string text = std::string(title) + " (" + std::to_string(fifo.size()) + "):";
    for (int32_t i = 0; i < fifo.size(); ++i) {
        text += ' ';
        text += hex8(uint32_t(fifo.at(i)));
    }
    return text + "\n";
}

} // namespace

std::string link_view(const IO& io) {
    std::string text = queue("Command being received", io.command_queue);
    text += queue("Replies waiting", io.reply_queue);
    text += queue("Key buffer", io.key_buffer);
    text += "Message posted: ";
    // Bit 0 of the third latch tells whether a message is posted; without it the other two latches
    // are not shown.
    if (io.in_latch[2] & 0x01)
        text += "kind " + hex8(io.in_latch[0]) + ", data " + hex8(io.in_latch[1]) + "\n";
    else
        text += "none\n";
    // Several items can wait at once and are listed side by side. A break is held outside
    // pending_flags, so the end of the line has to test both.
    text += std::string("Waiting to be posted: ") +
            (io.pending_flags & IO::reply_ready ? "reply " : "") +
            (io.pending_flags & IO::tape_ready ? "tape byte " : "") +
            (io.break_pending ? "break " : "") +
            (io.pending_flags || io.break_pending ? "\n" : "nothing\n");
    text += "Cursor: column " + std::to_string(io.cursor_x) + ", line " +
            std::to_string(io.cursor_y) + (io.cursor_visible ? ", shown" : ", hidden") +
            (io.direct_print ? ", printing directly" : "") + "\n";
    text += "Last commands, newest first:\n";
    // commands_run is a running total and can exceed the log, so the number of entries shown is
    // capped at the log's size. Before the log has filled, only the slots used so far are visited.
    uint32_t shown =
        io.commands_run < uint32_t(IO::command_log_size) ? io.commands_run : IO::command_log_size;
    for (uint32_t k = 0; k < shown; ++k) {
        // The log is a ring indexed by the running total. If it had 8 slots and 11 commands had
        // run, this would visit slots 2, 1, 0, 7 and so on down to 3. k stays below commands_run,
        // so the unsigned subtraction cannot wrap.
        const IO::COMMAND_RECORD& r =
            io.command_log[(io.commands_run - 1 - k) % IO::command_log_size];
        text += "  ";
        // The top bit is left out of the number and the name but stays visible in the bytes: 0x81
        // shows as "1 read clock: 0x81".
        text += std::to_string(r.bytes[0] & 0x7F);
        text += ' ';
        text += command_name(r.bytes[0] & 0x7F);
        text += ':';
        // length is that of the whole command and may exceed the bytes recorded, so both limits
        // are needed; the total is added when bytes were left out.
        for (int32_t i = 0; i < r.length && i < IO::command_record_bytes; ++i) {
            text += ' ';
            text += hex8(r.bytes[i]);
        }
        if (r.length > IO::command_record_bytes)
            text += " ... (" + std::to_string(r.length) + " bytes)";
        text += "\n";
    }
    return text;
}
