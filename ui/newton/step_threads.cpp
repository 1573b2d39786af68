#include "ui/newton/step_threads.h"

#include <utility>

#include "numeric/decimal_number.h"

namespace {

// Below this a step takes about as long with threads as without.
constexpr int LEAST_DIGITS_FOR_THREADS = 250;

}  // namespace

SideThreads MakeStepThreads(std::vector<SideThreads::Task> tasks) {
    const int digits = DecimalPrecision::Current();
    for (SideThreads::Task& task : tasks) {
        task = [digits, work = std::move(task)] {
            const DecimalPrecision precision(digits);
            work();
        };
    }
    return SideThreads(std::move(tasks), digits >= LEAST_DIGITS_FOR_THREADS ? ProcessorCount() : 1);
}
