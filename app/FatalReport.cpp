#include "app/FatalReport.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace kestrava {

FatalStep fatalStep(bool reportUnderWay, FailureSite site) {
    if (site == FailureSite::NoBox) {
        return FatalStep::EndWithoutBox;
    }
    if (!reportUnderWay) {
        return FatalStep::ShowBox;
    }
    // The box failing is the report failing: the process must still end.
    return site == FailureSite::Box ? FatalStep::EndWithoutBox : FatalStep::LeaveBoxUp;
}

FatalReport::~FatalReport() {
    std::free(m_reserve);
}

void FatalReport::prepare(std::size_t reserveBytes) {
    m_reserve = std::malloc(reserveBytes);
}

FatalStep FatalReport::onFailure(std::u16string_view message, FailureSite site) {
    const bool underWay = m_underWay.exchange(true);
    const FatalStep step = fatalStep(underWay, site);
    if (!underWay) {
        m_boxText = FatalErrorText(message);
    }
    if (step == FatalStep::ShowBox) {
        std::free(std::exchange(m_reserve, nullptr));
    }
    return step;
}

FatalReport& fatalReport() {
    // Never destroyed: a failure may come while static objects are torn
    // down. Made in static storage, not on the heap: the first failure may
    // be the program's first request for memory.
    alignas(FatalReport) static unsigned char storage[sizeof(FatalReport)];
    static FatalReport* const report = new (storage) FatalReport;
    return *report;
}

} // namespace kestrava
