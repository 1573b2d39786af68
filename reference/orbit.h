#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "formulas/formula.h"
#include "platform/memory.h"
#include "reference/reference_point.h"

// An orbit escapes at this weighted |Z|², whatever the pixels' bailout.
constexpr double REFERENCE_ESCAPE_SQUARED = 10000;

// Kept for the pixels that escape a little later than the reference.
constexpr int ENTRIES_AFTER_ESCAPE = 2;

struct OrbitRequest {
    Formula formula;
    complex<FixedFloat> c;
    int maxIterations = 0;
    const std::atomic<bool>& stop;
    std::atomic<int>& progress;  // rises by one with every entry
    std::uint64_t memoryBudget = AvailableMemory() / 8 * 7;
};

// Entry i is Z after i + 1 steps from the seed.
template <class Storage>
struct Orbit {
    Orbit(const Formula& formula, int capacity) : entries(formula, capacity), glitchThreshold(capacity) {}

    Storage entries;
    LazyArray<double> glitchThreshold;
    std::int64_t length = 0;  // one more than the iterations if no entry has escaped
};

// Iterates until the orbit has escaped, has its iterations or is stopped. Throws std::bad_alloc when it outgrows the
// memory budget. A storage provides
//     Storage(formula, capacity)
//     ENTRY_BYTES
//     Tolerance(formula)    the glitch tolerance
//     Store(i, z)           keeps entry i, a complex of FixedFloat or floatexp, and returns its weighted |Z|²
template <class Storage>
Orbit<Storage> ComputeOrbit(const OrbitRequest& request) {
    const int maxIterations = std::max(request.maxIterations, 0);
    const std::uint64_t affordable = request.memoryBudget / (Storage::ENTRY_BYTES + sizeof(double));
    const int capacity = static_cast<int>(std::min<std::uint64_t>(maxIterations, affordable));
    const double tolerance = Storage::Tolerance(request.formula);

    Orbit<Storage> orbit(request.formula, capacity);
    orbit.length = maxIterations + 1LL;
    ReferencePoint point(request.formula, request.c, request.stop);
    for (int i = 0; i < maxIterations && i < orbit.length; ++i) {
        point.Advance();
        if (request.stop) break;
        if (i == capacity) throw std::bad_alloc();

        const double square = point.Visit([&](const auto& z) { return orbit.entries.Store(i, z); });
        orbit.glitchThreshold[i] = square * tolerance;
        if (square >= REFERENCE_ESCAPE_SQUARED) {
            orbit.length = std::min<std::int64_t>({orbit.length, i + 1LL + ENTRIES_AFTER_ESCAPE, maxIterations});
        }
        request.progress.fetch_add(1, std::memory_order_relaxed);
    }
    return orbit;
}
