#include "platform/core/Clock.h"

#include <ctime>

#include "platform/core/Random.h"
#include "platform/core/Shared.h"

namespace bly {

double SystemClock::RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

Clock::Instant SystemClock::Utc() const {
    return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now());
}

Clock::Instant SystemClock::Local() const {
    // g++ 12 has no time-zone database in <chrono>, so take the offset from the C library.
    const Instant utc = Utc();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return utc + Instant::duration{static_cast<double>(local.tm_gmtoff)};
}

GameTime& Time() {
    return Shared<GameTime>();
}

RandomSource& Random() {
    return Shared<RandomSource>();
}

}  // namespace bly
