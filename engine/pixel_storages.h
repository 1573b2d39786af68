#pragma once

#include <atomic>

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
template <class Real, class Stored = Real>
struct PixelOffsets {
    const Stored* dx;
    const Stored* dy;
    PixelPos middle;
    Real cos, sin;

    complex<Real> At(PixelPos pos) const {
        const Real middleX = dx[middle.x], middleY = dy[middle.y];
        const Real ax = Real(dx[pos.x]) - middleX, ay = Real(dy[pos.y]) - middleY;
        return {middleX + cos * ax + sin * ay, middleY - sin * ax + cos * ay};
    }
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

// One call of a library loop for each pixel. Those loops always end at a glitch.
class LDStorage {
public:
    static constexpr StorageRules RULES{.runLength = 8,
                                        .skipsMirroredRows = false,
                                        .mirrorsKnown = false,
                                        .mirrorsInside = true,
                                        .paintsInsideBlack = false,
                                        .endsBeforeLastStep = true};

    LDStorage(const PixelOffsets<Extended, LDSlot>& offsets, const PixelLoop<LDSlot>& loop,
              const std::atomic<bool>& stop, PixelReceiver receiver);

    complex<floatexp> TrueOffset(PixelPos pos) const;
    void Add(PixelPos pos, const complex<floatexp>& delta);
    void Drain() {}

private:
    PixelOffsets<Extended, LDSlot> m_offsets;
    PixelLoop<LDSlot> m_loop;
    const std::atomic<bool>& m_stop;
    PixelReceiver m_receiver;
};
