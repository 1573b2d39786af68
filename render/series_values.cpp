/*
 * Evaluates the series in place, GROUP_LANES values at a time: each group is copied into lane
 * columns, run through the kernel of the chosen width and copied back.
 */
#include "render/series_values.h"

#include <algorithm>

#include "render/lane_kernels.h"

void ApplySeries(std::span<const floatexp> coefficientRe, std::span<const floatexp> coefficientIm,
                 std::span<complex<floatexp>> values, VectorWidth width) {
    const auto series = WithLaneKernels(width, [](auto kernels) { return &decltype(kernels)::Series; });
    LaneColumn<floatexp> re, im;
    while (!values.empty()) {
        const int count = static_cast<int>(std::min<std::size_t>(values.size(), GROUP_LANES));
        for (int lane = 0; lane < count; ++lane) {
            re.Set(lane, values[lane].re);
            im.Set(lane, values[lane].im);
        }
        series(coefficientRe.data(), coefficientIm.data(), static_cast<int>(coefficientRe.size()), re, im, count);
        // After a smaller last group, the lanes from count on have no value to go back to.
        for (int lane = 0; lane < count; ++lane) values[lane] = {re.Get(lane), im.Get(lane)};
        values = values.subspan(count);
    }
}
