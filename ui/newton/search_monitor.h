#pragma once

#include <atomic>
#include <functional>
#include <string>

// All that a search knows of whoever started it. The functions are called on the search's thread.
struct SearchMonitor {
    const std::atomic<bool>& stop;
    std::function<void(std::string)> showStatus = [](const std::string&) {};
    std::function<void(int)> showPeriod = [](int) {};
};

// Iterations between two status texts.
constexpr int STATUS_INTERVAL = 100;
