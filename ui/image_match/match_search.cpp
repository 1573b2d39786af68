/*
 * Scores an image against a target and lists the moves of the search. MatchMoveAt keeps no state:
 * it derives each move from the step number alone, so a caller restarts the walk by counting from
 * 0 again.
 */
#include "ui/image_match/match_search.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "util/parallel_for.h"

namespace {

struct RingStep {
    int x;
    int y;
};

// Each entry leads on from the one before. The sums run (1,0), (0,-1), (-1,0), (0,1), the four
// corners, and then (0,0).
constexpr std::array<RingStep, 9> RING = {
    {{1, 0}, {-1, -1}, {-1, 1}, {1, 1}, {-1, -2}, {2, 0}, {0, 2}, {-2, 0}, {1, -1}}};
// After each round of the ring.
constexpr std::array<double, 3> TURNS = {0.05, -0.1, 0.05};

constexpr int MOVES_PER_ROUND = RING.size() + 1;
constexpr int MOVES_PER_CYCLE = MOVES_PER_ROUND * TURNS.size();

int Brightness(ColorBGR color) {
    return (color.blue + color.green + color.red) / 3;
}

}  // namespace

double ImageDifference(const Bitmap& bitmap, const Bitmap& target) {
    if (bitmap.Bounds() != target.Bounds()) return 0;
    std::atomic<std::int64_t> sum = 0;
    // Each row is summed locally, so the threads meet at the shared sum just once a row.
    ParallelFor(bitmap.Height(), bitmap.Width(), [&](int y) {
        std::int64_t rowSum = 0;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::int64_t difference = Brightness(bitmap.Get(x, y)) - Brightness(target.Get(x, y));
            rowSum += difference * difference;
        }
        sum += rowSum;
    });
    return static_cast<double>(sum);
}

// The step must not be negative. Step 34 has reach 2, round 0 and place 4, hence the pan (-2,-4).
// Step 19 has place 9, which is past the ring, and turns by -0.1.
MatchMove MatchMoveAt(int step) {
    const int reach = step / MOVES_PER_CYCLE + 1;
    const int round = step % MOVES_PER_CYCLE / MOVES_PER_ROUND;
    const std::size_t place = step % MOVES_PER_ROUND;
    if (place == RING.size()) return {.rotation = reach * TURNS[round]};
    return {.x = reach * RING[place].x, .y = reach * RING[place].y};
}
