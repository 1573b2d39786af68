#include "engine/xprec_binding.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/library.h"

namespace {

// Looks up every export but Version, and tells whether all are there.
bool BindExports(const Library& library, XprecBinding& to) {
    bool complete = true;
    const auto bind = [&](auto& function, const char* name) { complete &= library.Bind(function, name); };
    bind(to.SetParts, "SetParts");
    bind(to.SizeOfLD, "SizeOfLD");
    bind(to.AllocateArray, "AllocateArray");
    bind(to.ReleaseArray, "ReleaseArray");
    bind(to.AssignInt, "AssignInt");
    bind(to.AssignDouble, "AssignDouble");
    bind(to.AssignLD, "AssignLD");
    bind(to.AssignFloatExp, "AssignFloatExp");
    bind(to.ToInt, "ToInt");
    bind(to.ToDouble, "ToDouble");
    bind(to.ToFloatExp, "ToFloatExp");
    bind(to.Multiply, "Multiply");
    bind(to.SquareAdd, "SquareAdd");
    bind(to.Divide, "Divide");
    bind(to.Add, "Add");
    bind(to.Subtract, "Subtract");
    bind(to.GT, "GT");
    bind(to.LT, "LT");
    bind(to.Equal, "Equal");
    bind(to.Print, "Print");
    bind(to.ConvertFromFixedFloat, "ConvertFromFixedFloat");
    bind(to.Perturbation4, "Perturbation4");
    bind(to.XPREC_MandelCalc, "XPREC_MandelCalc");
    bind(to.Perturbation_3rd, "Perturbation_3rd");
    bind(to.Perturbation_4th, "Perturbation_4th");
    bind(to.Perturbation_5th, "Perturbation_5th");
    bind(to.Perturbation_6th, "Perturbation_6th");
    bind(to.Perturbation_7th, "Perturbation_7th");
    bind(to.Perturbation_8th, "Perturbation_8th");
    bind(to.Perturbation_9th, "Perturbation_9th");
    bind(to.Perturbation_10th, "Perturbation_10th");
    bind(to.Perturbation_Var, "Perturbation_Var");
    return complete;
}

XprecStatus Bind(const Library& library, XprecBinding& to) {
    if (!library.Bind(to.Version, "Version") || to.Version() != XPREC_VERSION) return XprecStatus::Outdated;
    const bool complete = BindExports(library, to);
    if (to.SizeOfLD == nullptr || to.SizeOfLD() != sizeof(LDSlot)) return XprecStatus::Missing;
    return complete ? XprecStatus::Loaded : XprecStatus::Outdated;
}

XprecStatus Bind(const std::optional<Library>& library, XprecBinding& to) {
    return library ? Bind(*library, to) : XprecStatus::Missing;
}

// Small cases whose answers are exact at any precision.
bool AnswersArithmetic(const XprecBinding& x) {
    LDSlot three{}, four{}, result{};
    x.AssignInt(&three, 3);
    x.AssignDouble(&four, 4);
    const auto holds = [&](double expected) {
        double value = 0;
        x.ToDouble(&result, &value);
        return value == expected;
    };

    bool right = x.SquareAdd(&three, &four) == 25;
    x.Add(&three, &four, &result);
    right &= holds(7);
    x.Subtract(&three, &four, &result);
    right &= holds(-1);
    x.Multiply(&three, &four, &result);
    right &= holds(12);
    x.Divide(&three, &four, &result);
    right &= holds(0.75);
    x.AssignLD(&result, &four);
    right &= holds(4);
    right &= x.GT(&four, &three) == 1 && x.LT(&four, &three) == 0 && x.Equal(&three, &three) == 1;

    int whole = 0;
    x.ToInt(&three, &whole);
    floatexp wide;
    x.ToFloatExp(&three, &wide);
    x.AssignFloatExp(&result, &wide);
    right &= whole == 3 && wide == floatexp(1.5, 1) && holds(3);

    const std::int64_t limbs[] = {1, 50'000'000};
    x.ConvertFromFixedFloat(&result, 2, limbs, 1);
    right &= holds(-1.5);

    // The low word of the significand of 3.
    char text[12] = "unwritten";
    x.Print(&three, text);
    return right && std::strcmp(text, "0") == 0;
}

// With a reference orbit at the origin, a point outside the set escapes before the orbit ends and the centre never
// does, whatever the formula.
bool AnswersLoops(const XprecBinding& x) {
    constexpr int LENGTH = 4;
    constexpr int POWER = 11;  // the first that no loop of its own serves
    const auto release = [&](LDSlot* slots) { x.ReleaseArray(slots); };
    const std::unique_ptr<LDSlot[], decltype(release)> orbit(x.AllocateArray(LENGTH), release);
    if (!orbit) return false;
    for (int i = 0; i < LENGTH; ++i) x.AssignInt(&orbit[i], 0);
    LDSlot outside{}, centre{};
    x.AssignDouble(&outside, 1.5);
    x.AssignInt(&centre, 0);
    const double thresholds[LENGTH] = {};
    double binomial[POWER - 1];
    for (int k = 1; k < POWER; ++k) binomial[k - 1] = k == 1 ? POWER : binomial[k - 2] * (POWER - k + 1) / k;

    const auto escapes = [&](const LDSlot& c, auto loop, auto... more) {
        double test1 = 0, test2 = 0;
        int glitch = 0;
        const int end = loop(0, orbit.get(), orbit.get(), &c, &centre, &c, &centre, &test1, &test2, 4, LENGTH,
                             thresholds, &glitch, more...);
        return end < LENGTH;
    };
    const auto answers = [&](auto loop, auto... more) {
        return escapes(outside, loop, more...) && !escapes(centre, loop, more...);
    };
    const auto burningShip = [&](auto... arguments) { return x.XPREC_MandelCalc(1, 2, arguments..., 1.0, 0.0); };

    x.SetParts(1, 1);
    bool right = answers(burningShip) && answers(x.Perturbation_Var, POWER, binomial);
    for (PerturbationFn* loop :
         {x.Perturbation4, x.Perturbation_3rd, x.Perturbation_4th, x.Perturbation_5th, x.Perturbation_6th,
          x.Perturbation_7th, x.Perturbation_8th, x.Perturbation_9th, x.Perturbation_10th}) {
        right &= answers(loop);
    }
    return right;
}

// Calls each bound export of a library that binds completely. Of any other library, its status tells enough.
bool AnswersWell(const Library& library) {
    const XprecBinding binding(library);
    return binding.status != XprecStatus::Loaded || (AnswersArithmetic(binding) && AnswersLoops(binding));
}

}  // namespace

XprecBinding::XprecBinding() {
    status = Bind(Library::Find(XPREC_FILE_NAME, AnswersWell), *this);
}

XprecBinding::XprecBinding(const std::filesystem::path& file) {
    status = Bind(Library::Load(file, AnswersWell), *this);
}

XprecBinding::XprecBinding(const Library& library) {
    status = Bind(library, *this);
}

[[gnu::init_priority(1000)]] XprecBinding g_xprecBinding;
XprecStatus g_xprecStatus = g_xprecBinding.status;

LDArray AllocateSlots(int count) {
    LDArray slots(g_xprecBinding.AllocateArray(count));
    if (!slots) throw std::bad_alloc();
    return slots;
}
