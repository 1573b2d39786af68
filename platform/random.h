#pragma once

#include <cstdint>

// The program's own random generator, so that a seed gives the same colours on every machine. Each thread has its own
// state, which starts at 1.
void SeedRandom(std::uint32_t seed);

constexpr int MAX_RANDOM = 32767;

// The next draw, 0 to MAX_RANDOM.
int Random();

// Milliseconds since the machine started, wrapping around: the seed for colours that nobody chose a seed for.
std::uint32_t TickCount();
