/*
 * Starts one spinning thread per reported processor, or one thread when the count is unknown
 * (hardware_concurrency gives 0). Destruction raises the stop flag and joins every thread.
 */
#include "bench/BusyCores.h"

#include <algorithm>

namespace bench {

BusyCores::BusyCores() {
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < processors; ++i) {
        spinners_.emplace_back([this] {
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
}

BusyCores::~BusyCores() {
    stop_ = true;
    for (std::thread& spinner : spinners_) {
        spinner.join();
    }
}

} // namespace bench
