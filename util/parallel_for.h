#pragma once

#include <cstdint>
#include <functional>

// Calls `work` for 0 … count − 1, in any order and on as many cores as the whole is worth; `pixelsEach` says roughly
// how much one call does. Unlike a WorkerPool this is for work that the user is waiting for: the caller takes part, and
// the helpers keep its priority. An exception from `work` reaches the caller.
void ParallelFor(int count, std::int64_t pixelsEach, const std::function<void(int)>& work);
