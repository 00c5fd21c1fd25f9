/*
 * Stores the entries in a fixed array used as a circle; the separate count tells a full queue from
 * an empty one, as the two indexes are equal in both cases.
 */
#include "x07/fifo.h"

FIFO::FIFO(int32_t size) : items(size > 0 ? size : 1), capacity(size > 0 ? size : 1) {}

void FIFO::push(int32_t value) {
    if (count >= capacity) return;
    items[write_index] = value;
    if (++write_index == capacity) write_index = 0;
    ++count;
}

int32_t FIFO::pop() {
    if (count == 0) return 0;
    int32_t value = items[read_index];
    if (++read_index == capacity) read_index = 0;
    --count;
    return value;
}

int32_t FIFO::front() const {
    return count == 0 ? 0 : items[read_index];
}

int32_t FIFO::at(int32_t index) const {
    if (index < 0 || index >= count) return 0;
    // With capacity 20, read_index 18 and index 3, this is 21 % 20, so the entry is at 1.
    return items[(read_index + index) % capacity];
}

void FIFO::clear() {
    count = read_index = write_index = 0;
}
