#pragma once

#include <vector>

// The instruction sets that the inner loops are built for, from the narrowest, which every x86-64 has.
// AVX512 stands for its parts F, DQ, BW and VL.
enum class VectorWidth { SSE2, AVX2, AVX512 };

VectorWidth WidestVectorWidth();

// Every width this processor can run, the narrowest first.
std::vector<VectorWidth> SupportedVectorWidths();
