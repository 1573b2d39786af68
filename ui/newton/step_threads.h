#pragma once

#include <vector>

#include "util/side_threads.h"

// Side threads for the independent parts of one step. Wherever a task runs, it has the decimal precision that the
// caller has now. At a precision too low to pay for the hand-over, no thread is started.
SideThreads MakeStepThreads(std::vector<SideThreads::Task> tasks);
