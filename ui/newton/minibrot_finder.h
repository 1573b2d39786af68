#pragma once

#include <optional>
#include <string>

#include "ui/newton/decimal_complex.h"
#include "ui/newton/search_monitor.h"

// The whole Newton-Raphson search, from a point of a view to the view of the nearest minibrot.

// How far to go: to the minibrot, or that share of its zoom's exponent.
enum class NewtonBehaviour { Minibrot, ThreeQuarters, SevenEighths, FifteenSixteenths };

struct NewtonRequest {
    std::string re;
    std::string im;
    std::string zoom;     // as the engine writes it
    double zoomSize = 1;  // narrows the area that is searched
    NewtonBehaviour behaviour = NewtonBehaviour::Minibrot;
};

struct NewtonResult {
    std::string re;
    std::string im;
    std::string zoom;
    int period = 0;
    int leastIterations = 0;  // with fewer, the new view would be all interior
};

// Nothing when it is stopped, when no minibrot is found, and when the new view would be no deeper than the present one.
std::optional<NewtonResult> FindNearestMinibrot(const NewtonRequest& request, const SearchMonitor& monitor);

// The zoom for a minibrot of this size; nothing unless it is deeper than the request's.
std::optional<std::string> ChooseZoom(const DecimalComplex& size, const NewtonRequest& request);
