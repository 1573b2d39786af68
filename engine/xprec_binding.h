#pragma once

#include <filesystem>
#include <memory>

#include "xprec/interface.h"

class Library;

constexpr char XPREC_FILE_NAME[] = "libxprec.so";

enum class XprecStatus {
    Missing = 0,  // not loadable, or with slots of another size
    Loaded = 1,
    Outdated = 2,  // another interface version, or an export is missing
};

// The library's exports, looked up by name. None may be called unless the status is Loaded.
struct XprecBinding {
    // The library beside the program, or else on the system's library path. It stays loaded until the process ends.
    // A library that crashes, hangs or answers wrongly when a child process tries each export counts as missing.
    XprecBinding();
    explicit XprecBinding(const std::filesystem::path& file);
    // The exports of a library that is loaded already, untried.
    explicit XprecBinding(const Library& library);

    XprecStatus status = XprecStatus::Missing;

    decltype(xprec::Version)* Version = nullptr;
    decltype(xprec::SetParts)* SetParts = nullptr;
    decltype(xprec::SizeOfLD)* SizeOfLD = nullptr;
    decltype(xprec::AllocateArray)* AllocateArray = nullptr;
    decltype(xprec::ReleaseArray)* ReleaseArray = nullptr;
    decltype(xprec::AssignInt)* AssignInt = nullptr;
    decltype(xprec::AssignDouble)* AssignDouble = nullptr;
    decltype(xprec::AssignLD)* AssignLD = nullptr;
    decltype(xprec::AssignFloatExp)* AssignFloatExp = nullptr;
    decltype(xprec::ToInt)* ToInt = nullptr;
    decltype(xprec::ToDouble)* ToDouble = nullptr;
    decltype(xprec::ToFloatExp)* ToFloatExp = nullptr;
    decltype(xprec::Multiply)* Multiply = nullptr;
    decltype(xprec::SquareAdd)* SquareAdd = nullptr;
    decltype(xprec::Divide)* Divide = nullptr;
    decltype(xprec::Add)* Add = nullptr;
    decltype(xprec::Subtract)* Subtract = nullptr;
    decltype(xprec::GT)* GT = nullptr;
    decltype(xprec::LT)* LT = nullptr;
    decltype(xprec::Equal)* Equal = nullptr;
    decltype(xprec::Print)* Print = nullptr;
    decltype(xprec::ConvertFromFixedFloat)* ConvertFromFixedFloat = nullptr;
    PerturbationFn* Perturbation4 = nullptr;
    PerturbationFn* Perturbation_3rd = nullptr;
    PerturbationFn* Perturbation_4th = nullptr;
    PerturbationFn* Perturbation_5th = nullptr;
    PerturbationFn* Perturbation_6th = nullptr;
    PerturbationFn* Perturbation_7th = nullptr;
    PerturbationFn* Perturbation_8th = nullptr;
    PerturbationFn* Perturbation_9th = nullptr;
    PerturbationFn* Perturbation_10th = nullptr;
    PerturbationVarFn* Perturbation_Var = nullptr;
    MandelCalcFn* XPREC_MandelCalc = nullptr;
};

// Bound before any other static object is constructed.
extern XprecBinding g_xprecBinding;
extern XprecStatus g_xprecStatus;

struct ReleaseSlots {
    void operator()(LDSlot* slots) const { g_xprecBinding.ReleaseArray(slots); }
};
using LDArray = std::unique_ptr<LDSlot[], ReleaseSlots>;

// Throws std::bad_alloc.
LDArray AllocateSlots(int count);
