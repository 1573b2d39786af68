#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/fractal_engine.h"
#include "engine/view_settings.h"
#include "engine/xprec_binding.h"
#include "numeric/fixed_float.h"

// Linked into every test program that uses the engine: each test starts with the engine, the settings beside it and
// the environment as a new process has them, so that a whole run gives the verdicts of one process per test.

namespace {

std::map<std::string, std::string> Environment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

// Touches only the variables that differ, so that a value that some library has kept stays valid.
void RestoreEnvironment(const std::map<std::string, std::string>& variables) {
    for (const auto& [name, value] : Environment()) {
        if (!variables.contains(name)) unsetenv(name.c_str());
    }
    for (const auto& [name, value] : variables) {
        const char* present = std::getenv(name.c_str());
        if (!present || value != present) setenv(name.c_str(), value.c_str(), 1);
    }
}

// What tests change beside the engine itself.
struct ProcessState {
    int longDoubleThreshold = g_longDoubleThreshold;
    int floatExpThreshold = g_floatExpThreshold;
    double rotate = g_rotate;
    double realWeight = g_realWeight;
    double imagWeight = g_imagWeight;
    double factorAR = g_factorAR;
    double factorAI = g_factorAI;
    double seedR = g_seedR;
    double seedI = g_seedI;
    XprecStatus xprecStatus = g_xprecStatus;
    int limbLimit = g_fixedFloatLimbLimit;
    std::map<std::string, std::string> environment = Environment();

    void Restore() const {
        g_longDoubleThreshold = longDoubleThreshold;
        g_floatExpThreshold = floatExpThreshold;
        g_rotate = rotate;
        g_realWeight = realWeight;
        g_imagWeight = imagWeight;
        g_factorAR = factorAR;
        g_factorAI = factorAI;
        g_seedR = seedR;
        g_seedI = seedI;
        g_xprecStatus = xprecStatus;
        g_fixedFloatLimbLimit = limbLimit;
        RestoreEnvironment(environment);
    }
};

class FreshProcess : public testing::EmptyTestEventListener {
    // Every static object is built by now, and no test has run.
    void OnTestProgramStart(const testing::UnitTest& /*unit*/) override { m_atStart.emplace(); }

    void OnTestStart(const testing::TestInfo& /*test*/) override {
        // The engine's destructor ends a render that a test has left running.
        std::destroy_at(&g_engine);
        m_atStart->Restore();
        std::construct_at(&g_engine);
    }

    std::optional<ProcessState> m_atStart;
};

const bool g_registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return true;
}();

}  // namespace
