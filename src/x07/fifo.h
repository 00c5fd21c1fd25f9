#pragma once

#include <cstdint>
#include <vector>

// Ring buffer of 32-bit entries with a fixed capacity. A push into a full queue is dropped; a
// pop or front of an empty queue gives 0.
class FIFO {
  public:
    explicit FIFO(int32_t capacity);

    void push(int32_t value);
    int32_t pop();
    int32_t front() const;
    // The entry `index` places behind the front (0 is the front); 0 outside the queue.
    int32_t at(int32_t index) const;
    void clear();

    bool empty() const { return count == 0; }
    bool full() const { return count == capacity; }
    int32_t size() const { return count; }

  private:
    std::vector<int32_t> items;
    int32_t count = 0;
    int32_t read_index = 0;
    int32_t write_index = 0;
    int32_t capacity;
};
