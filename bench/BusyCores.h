#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace bench {

// Keeps every processor of the machine busy for as long as it lives: one
// thread per processor, spinning at normal priority, as a machine running
// other work beside the exam. The benchmarks measure under it what the room
// hears when the program does not have the processors to itself.
class BusyCores {
public:
    BusyCores();
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

} // namespace bench
