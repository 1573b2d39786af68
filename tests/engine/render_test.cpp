/*
 * Checks whole renders of a 64 by 36 image: stopping them, running out of memory, reusing pixels
 * or orbits, and changing settings meanwhile. A typical case sets a position, starts a render
 * through the harness, waits for its end and compares the iteration counts with those of a fresh
 * render. Pictures are compared by how many pixels differ, with some slack, and not for equality.
 * What was reused is judged separately, from the number of pixels iterated or from whether an
 * orbit was computed.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "tests/support/headless_engine.h"

namespace {

using testing::Each;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 36;

class Render : public testing::Test {
protected:
    // The point i is a branch of the set with detail at every depth, and its orbit never escapes.
    void GoToBranch(const char* zoom) { ASSERT_TRUE(engine->SetPosition("0", "1", zoom)); }

    // An orbit that takes minutes.
    void StartEndlessRender() {
        ASSERT_TRUE(engine->SetPosition("-0.1", "0.1", "1e5000"));
        engine.Start(WIDTH, HEIGHT, 10'000'000);
    }

    // The reference part of the progress stays at 0 when a render takes over an orbit, so anything
    // above 0 means that steps of a new one were computed.
    bool ComputedAnOrbit() { return engine->GetProgress().reference > 0; }

    // The list passed in is read at every index of the current image, so it must come from an
    // image at least as large.
    int CountDifferences(const std::vector<int>& other) {
        const std::vector<int> own = engine.Iterations();
        int count = 0;
        for (std::size_t i = 0; i < own.size(); ++i) count += own[i] != other[i];
        return count;
    }

    // Each test gets a new one. The dot reaches the harness, which starts renders, waits for them
    // and collects counts; the arrow reaches the engine that it drives.
    HeadlessEngine engine;
};

TEST_F(Render, AStoppedRenderSaysSoAndLeavesNoCountsOfTheViewBefore) {
    // Fills the image with real counts first, so that any left over after the stopped render would
    // show up below.
    ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 50));
    EXPECT_FALSE(engine->IsRunning());

    StartEndlessRender();
    EXPECT_TRUE(engine->IsRunning());
    engine->Stop();
    // A stopped render still sends its message, and Wait reports it as not finished. It is no
    // failure either, so there is no failure text to take.
    EXPECT_FALSE(engine.Wait());
    EXPECT_FALSE(engine->TakeRenderFailure());
    EXPECT_THAT(engine.Iterations(), Each(PIXEL_NOT_COMPUTED));

    StartEndlessRender();
    // With true, the call returns only once the render has ended, and no message is sent for it.
    engine->Stop(true);
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_FALSE(engine.messages.Poll());
}

TEST_F(Render, ASynchronousRenderArmsTheTimerAndHasEndedOnReturn) {
    WindowHandle window = engine.messages.Handle();
    int timers = 0;
    window.setTimer = [&](int, auto) { ++timers; };
    engine->StartRender(WIDTH, HEIGHT, 50, window, true);
    EXPECT_EQ(timers, 1);
    // There is no Wait before this: the counts must be complete, and the message below already
    // queued, when StartRender returns.
    EXPECT_THAT(engine.Iterations(), Each(testing::Ge(0)));
    EXPECT_TRUE(engine.messages.Poll());
}

TEST_F(Render, AnImageTooLargeFailsAndLeavesTheEngineUsable) {
    ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 50));
    const std::vector<int> picture = engine.Iterations();

    EXPECT_FALSE(engine.Render(INT_MAX, INT_MAX, 50));
    EXPECT_THAT(engine->TakeRenderFailure(), testing::Optional(testing::HasSubstr("memory")));
    // Taking the failure also clears it, so a second call finds nothing.
    EXPECT_FALSE(engine->TakeRenderFailure());
    // The failed render must not have taken over the size it could not allocate.
    EXPECT_EQ(engine->GetWidth(), WIDTH);

    ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 50));
    EXPECT_LT(CountDifferences(picture), 10);
}

TEST_F(Render, NoMemoryForTheOrbitOrAThreadFailsOnEveryPath) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers don't survive a limit on the address space";
#endif
    // Limits the address space to what the process uses now plus spareBytes, for the length of one
    // render. The first number in statm is the current size in pages. Only the soft limit is
    // lowered and the hard one kept, since an unprivileged process could not raise that again.
    const auto renderWithin = [&](rlim_t spareBytes, int iterations) {
        rlimit unlimited{};
        getrlimit(RLIMIT_AS, &unlimited);
        rlim_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlimit tight{pages * sysconf(_SC_PAGESIZE) + spareBytes, unlimited.rlim_max};
        setrlimit(RLIMIT_AS, &tight);
        const bool finished = engine.Render(WIDTH, HEIGHT, iterations);
        // Restored before anything else runs, as the checks and messages that follow need memory
        // too.
        setrlimit(RLIMIT_AS, &unlimited);
        return finished;
    };
    // The render's failure, or nothing when it didn't fail as a render should.
    const auto failureWithin = [&](rlim_t spareBytes, int iterations) {
        const bool finished = renderWithin(spareBytes, iterations);
        const std::optional<std::string> failure = engine->TakeRenderFailure();
        // An empty result means that the render finished, is still running or gave no reason; the
        // callers take all three as wrong.
        return !finished && !engine->IsRunning() ? failure.value_or("") : "";
    };
    // Says on the standard error what went wrong.
    const auto tryAllPaths = [&] {
        std::string wrong;
        if (failureWithin(1 << 20, 50).empty()) wrong += "a render without room for its threads; ";
        for (const char* zoom : {"1e20", "1e700", "1e5000"}) {
            // A failed assertion in GoToBranch leaves only that helper and not this loop.
            // HasFailure at the end turns it into a bad exit code.
            GoToBranch(zoom);
            // The orbit is given what is left of the address space, and runs out of it soon, since it never escapes.
            if (failureWithin(16 << 20, INT_MAX).find("memory") == std::string::npos) {
                wrong += std::string("a render without room for its orbit at ") + zoom + "; ";
            }
            // The limit is lifted again here, so this shows that the failed render left the engine
            // able to work at the same place.
            if (!engine.Render(WIDTH, HEIGHT, 50)) wrong += std::string("the render after it at ") + zoom + "; ";
        }
        // Far outside the set every orbit escapes at once, however many iterations it may take.
        if (!engine->SetPosition("2", "2", "1e20") || !renderWithin(1 << 30, INT_MAX)) {
            wrong += "an orbit that may take all iterations and escapes at once; ";
        }
        // The parent expects an empty standard error, so any text here fails the test and appears
        // in its report.
        std::cerr << wrong;
        std::exit(wrong.empty() && !HasFailure() ? 0 : 1);
    };
    // A process that has rendered keeps the stacks of its ended threads for new ones, and these then need no memory:
    // the limits are tried in a new process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(tryAllPaths(), testing::ExitedWithCode(0), "^$");
}

TEST_F(Render, ZoomingOutAndMovingKeepThePixelsThatAreStillInView) {
    const struct {
        int x, y;
        double factor;
        // A cautious count of the old pixels still in view. Zooming out by 0.5 shrinks the 64 by
        // 36 image to 32 by 18, less a border 30 by 16. Moving the centre from (32, 18) to (42,
        // 13) leaves 54 by 31, taken as 53 by 30. With 0, only the picture is checked.
        int kept;
    } cases[] = {{32, 18, 0.5, 30 * 16}, {42, 13, 1, 53 * 30}, {32, 18, 0.9, 0}, {32, 18, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        GoToBranch("1e10");
        ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 200));
        engine->ZoomAt(c.x, c.y, c.factor, WIDTH, HEIGHT, true);
        ASSERT_TRUE(engine.Wait());
        // Read before SolveGlitches, as is the count it is compared with below, so that both cover
        // the same part of the work.
        const auto iterated = engine->GetPixelsIterated();
        ASSERT_TRUE(engine.SolveGlitches());
        const std::vector<int> reused = engine.Iterations();

        ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 200));
        // At least a quarter of all pixels are never guessed.
        if (c.kept > 0) {
            // For the zoom by 0.5 the saving must exceed 480 / 5 = 96 pixels. A fifth lies below
            // the quarter that is certain to be iterated, which leaves a margin.
            EXPECT_LT(iterated, engine->GetPixelsIterated() - c.kept / 5);
        }
        ASSERT_TRUE(engine.SolveGlitches());
        EXPECT_LT(CountDifferences(reused), WIDTH * HEIGHT / 20);
    }
}

TEST_F(Render, AnExtraReferenceRedoesOnlyThePixelsOfItsIteration) {
    EXPECT_FALSE(engine->AddReference(1, 1));
    ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 50));
    EXPECT_FALSE(engine->AddReference(1, 1)) << "too shallow";

    GoToBranch("1e10");
    ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 200));
    const std::vector<int> before = engine.Iterations();
    // The pixels that share the count of (20, 10) are the most that an ordinary extra reference
    // there may redo.
    const auto marked = std::count(before.begin(), before.end(), engine->GetIterationAt(20, 10));
    const auto iteratedBy = [&](int x, bool main, bool noMarking) {
        // Wait is reached only if the reference was accepted; a refused one starts no render to
        // wait for.
        EXPECT_TRUE(engine->AddReference(x, 10, main, noMarking) && engine.Wait());
        return engine->GetPixelsIterated();
    };
    EXPECT_EQ(iteratedBy(20, false, true), 0);
    // A point left of the image is accepted, but has no pixel whose count could select others.
    EXPECT_EQ(iteratedBy(-5, false, false), 0);
    EXPECT_THAT(iteratedBy(20, false, false), testing::AllOf(testing::Gt(0), testing::Le(marked)));
    // As the main reference it redoes the whole image, of which at least a quarter, 576 pixels, is
    // iterated and not guessed.
    EXPECT_GE(iteratedBy(20, true, false), WIDTH * HEIGHT / 4);
}

TEST_F(Render, AnOrbitIsReusedOnlyWhereItIsTheRightOne) {
    const auto zoom = [&](int x, double factor) { engine->ZoomAt(x, HEIGHT / 2, factor, WIDTH, HEIGHT, false); };
    const auto again = [&](int iterations = 2000) { engine.Start(WIDTH, HEIGHT, iterations); };
    const struct {
        const char* change;
        bool reused;
        std::function<void()> render;
    } cases[] = {
        {"moved", true, [&] { zoom(40, 2); }},
        {"fewer iterations", true, [&] { again(1500); }},
        {"out by many decades", true, [&] { zoom(WIDTH / 2, 1e-100); }},
        {"in by many decades", false, [&] { zoom(WIDTH / 2, 1e40); }},
        {"left far behind", false, [&] { zoom(1'000'000, 1e6); }},
        {"more iterations", false, [&] { again(3000); }},
        {"another point", false, [&] { engine->SetPosition("0", "-1", "1e350"), again(); }},
        {"another seed", false, [&] { g_seedR = 1e-300, again(); }},
        {"another power", false, [&] { engine->SetPower(3), again(); }},
        {"another path", false, [&] { g_longDoubleThreshold = 0, again(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Undoes the seed, power and position of the case before. Reuse is off at this point, so
        // the render below computes an orbit of its own for the case to reuse or reject.
        g_seedR = 0;
        engine->SetPower(2);
        GoToBranch("1e350");
        ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 2000));

        engine->SetReuseReference(true);
        c.render();
        ASSERT_TRUE(engine.Wait());
        EXPECT_EQ(!ComputedAnOrbit(), c.reused);
        engine->SetReuseReference(false);
        if (!c.reused) continue;

        const std::vector<int> picture = engine.Iterations();
        // Reuse is off again, so this picture rests on a new orbit. It takes the engine's own
        // iteration count because a case may have changed it, as the one with 1500 does.
        ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, engine->GetIterations()) && engine.SolveGlitches());
        EXPECT_LT(CountDifferences(picture), WIDTH * HEIGHT / 20);
    }
}

TEST_F(Render, AnOrbitStoppedHalfWayIsNotReused) {
    engine->SetReuseReference(true);
    ASSERT_TRUE(engine->SetPosition("-0.1", "0.1", "1e5000"));
    engine.Start(4, 4, 200'000);
    while (!ComputedAnOrbit()) std::this_thread::yield();
    engine->Stop(true);

    // Asks for far fewer iterations than the stopped render, so a partial orbit could look long
    // enough to be reused.
    ASSERT_TRUE(engine.Render(4, 4, 100));
    EXPECT_TRUE(ComputedAnOrbit());
}

// Under ThreadSanitizer this shows that a render reads nothing that the interface may change meanwhile.
TEST_F(Render, SettingsChangedMeanwhileDontReachTheRunningRender) {
    GoToBranch("1e400");
    ASSERT_TRUE(engine.Render(WIDTH, HEIGHT, 2000));
    const std::vector<int> undisturbed = engine.Iterations();

    engine.Start(WIDTH, HEIGHT, 2000);
    // Runs for as long as the render does. The values vary with i, so the type goes through 0 to
    // 51, the power through 11 to 19 and the iterations through 1 to 100, all unlike those the
    // render started with.
    for (int i = 0; engine->IsRunning(); ++i) {
        engine->SetFractalType(i % 52);
        engine->SetPower(11 + i % 9);
        engine->SetIterations(1 + i % 100);
        engine->SetSmoothMethod(SmoothMethod::Bailout2);
        engine->SetMirror(true);
        engine->SetTexture({});
        g_rotate = g_seedR = g_realWeight = i;
        engine->ApplyColors();
        engine->GetZoomShortText();
        engine->GetInfoText();
        engine->GetBitmap();
    }
    ASSERT_TRUE(engine.Wait());
    EXPECT_LT(CountDifferences(undisturbed), WIDTH * HEIGHT / 20);
}

}  // namespace
