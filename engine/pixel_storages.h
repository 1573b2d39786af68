#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "engine/xprec_binding.h"
#include "numeric/complex.h"
#include "render/lane_pipeline.h"

// How a pixel worker computes in each of the three storages. A storage tells a pixel's dc, iterates the pixels added
// to it, and has told its receiver of their ends at the latest when Drain returns.

struct StorageRules {
    int runLength;           // pixels taken from the queue at once
    bool skipsMirroredRows;  // with Mirror on, the lower half is left to the copies
    bool mirrorsKnown;       // a pixel kept from the render before is copied again
    bool mirrorsInside;
    bool paintsInsideBlack;   // a pixel at the maximum is inside even if glitched, and bypasses the colouring
    bool endsBeforeLastStep;  // the loop tells the index of the escaping z, one less than the count
};

// Each pixel's dc: its distance from the reference point, turned about the middle of the image.
template <class Real>
class PixelOffsets {
public:
    template <class Stored>
    PixelOffsets(std::span<const Stored> dx, std::span<const Stored> dy, const Real& cos, const Real& sin) {
        const Real middleX = dx[dx.size() / 2], middleY = dy[dy.size() / 2];
        for (const Real x : dx) m_columns.push_back({middleX + cos * (x - middleX), middleY - sin * (x - middleX)});
        for (const Real y : dy) m_rows.push_back({sin * (y - middleY), cos * (y - middleY)});
    }

    complex<Real> At(PixelPos pos) const { return m_columns[pos.x] + m_rows[pos.y]; }

private:
    // The products are formed once for each column and row: in the 80-bit type every one is a call of the library.
    std::vector<complex<Real>> m_columns, m_rows;
};

// Deltas are held times 10^scaleExp.
struct DoubleStorage {
    static constexpr StorageRules RULES{.runLength = GROUP_LANES,
                                        .skipsMirroredRows = true,
                                        .mirrorsKnown = false,
                                        .mirrorsInside = true,
                                        .paintsInsideBlack = true,
                                        .endsBeforeLastStep = false};
    PixelOffsets<double> offsets;
    double scale;
    int scaleExp;
    LanePipeline<double> pipeline;

    complex<floatexp> TrueOffset(PixelPos pos) const {
        const complex<double> dc = offsets.At(pos);
        return {floatexp(dc.re) *= scale, floatexp(dc.im) *= scale};
    }
    void Add(PixelPos pos, const complex<floatexp>& delta) {
        pipeline.Add(pos, {delta.re.toDouble(scaleExp), delta.im.toDouble(scaleExp)}, offsets.At(pos));
    }
    void Drain() { pipeline.Drain(); }
};

struct FloatExpStorage {
    static constexpr StorageRules RULES{.runLength = GROUP_LANES,
                                        .skipsMirroredRows = false,
                                        .mirrorsKnown = true,
                                        .mirrorsInside = false,
                                        .paintsInsideBlack = true,
                                        .endsBeforeLastStep = false};
    PixelOffsets<floatexp> offsets;
    LanePipeline<floatexp> pipeline;

    complex<floatexp> TrueOffset(PixelPos pos) const { return offsets.At(pos); }
    void Add(PixelPos pos, const complex<floatexp>& delta) { pipeline.Add(pos, delta, offsets.At(pos)); }
    void Drain() { pipeline.Drain(); }
};

// An 80-bit value, computed with by the library.
struct Extended {
    LDSlot slot{};

    Extended(const LDSlot& stored) : slot(stored) {}
    Extended(double value);
    explicit Extended(const floatexp& value);

    floatexp ToFloatExp() const;
    Extended operator+(const Extended& other) const;
    Extended operator-(const Extended& other) const;
    Extended operator*(const Extended& other) const;
};

// What a library loop receives of one pixel, and writes.
struct LibraryPixel {
    const LDSlot *deltaRe, *deltaIm, *dcRe, *dcIm;
    double *test1, *test2;
    int* glitch;
};

// Calls the library's loop for the formula, XPREC_MandelCalc for a formula with a step of its own and else the
// Mandelbrot loop of its power, and returns the index of the escaping z, of a glitch, or the limit.
int RunLibraryLoop(const XprecBinding& library, const PixelLoop<LDSlot>& loop, const LibraryPixel& pixel);

// One call of a library loop for each pixel. Those loops always end at a glitch. Pixels whose series skips most of
// the orbit take a microsecond, so runs of 8 left the workers queueing for the next.
class LDStorage {
public:
    static constexpr StorageRules RULES{.runLength = 32,
                                        .skipsMirroredRows = false,
                                        .mirrorsKnown = false,
                                        .mirrorsInside = true,
                                        .paintsInsideBlack = false,
                                        .endsBeforeLastStep = true};

    LDStorage(PixelOffsets<Extended> offsets, const PixelLoop<LDSlot>& loop, const std::atomic<bool>& stop,
              PixelReceiver receiver);

    complex<floatexp> TrueOffset(PixelPos pos) const;
    void Add(PixelPos pos, const complex<floatexp>& delta);
    void Drain() {}

private:
    PixelOffsets<Extended> m_offsets;
    PixelLoop<LDSlot> m_loop;
    const std::atomic<bool>& m_stop;
    PixelReceiver m_receiver;
};
