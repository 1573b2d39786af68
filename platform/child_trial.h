#pragma once

#include <chrono>
#include <functional>

// Runs `trial` in a copy of this process and tells whether it returned true there within the time limit. A trial that
// crashes, throws, hangs or returns false leaves this process as it was; its output goes nowhere. The copy ends with
// this process, however that ends.
//
// The copy holds only the calling thread, and a lock that another thread held at the fork stays taken in it. A trial
// run while there are other threads may therefore wait in vain, and then it fails at the limit.
bool PassesInChild(const std::function<bool()>& trial, std::chrono::milliseconds limit);
