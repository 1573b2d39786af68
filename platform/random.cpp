/*
 * Steps a linear congruential generator held per thread, and reads a millisecond clock.
 */
#include "platform/random.h"

#include <chrono>

namespace {
thread_local std::uint32_t t_state = 1;
}

void SeedRandom(std::uint32_t seed) {
    t_state = seed;
}

int Random() {
    t_state = t_state * 214013 + 2531011;
    // From state 1 comes 2745024, whose bits 16 to 30 give 41.
    return static_cast<int>(t_state >> 16) & MAX_RANDOM;
}

std::uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
