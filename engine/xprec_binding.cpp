/*
 * Fills a table of function pointers from a shared library and sums up the outcome in a status.
 * Version is checked first, then the other exports are looked up, and the slot size decides before
 * completeness does. Finding or loading a library hands it to AnswersWell, which binds it a second
 * time, into a temporary table, to try it out.
 */
#include "engine/xprec_binding.h"

#include <memory>
#include <new>

#include "engine/xprec_trial.h"
#include "platform/library.h"

namespace {

// Looks up every export but Version, and tells whether all are there.
bool BindExports(const Library& library, XprecBinding& to) {
    bool complete = true;
    // The &= does not short-circuit, so lookups go on after a miss and an incomplete library
    // leaves a partly filled table.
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
    // Version is called just when it was found. On a mismatch nothing else is bound, and the other
    // pointers stay null.
    if (!library.Bind(to.Version, "Version") || to.Version() != XPREC_VERSION) return XprecStatus::Outdated;
    const bool complete = BindExports(library, to);
    // The program indexes arrays of LDSlot that the library allocates, so another slot size would
    // put every element after the first at a wrong address.
    if (to.SizeOfLD == nullptr || to.SizeOfLD() != sizeof(LDSlot)) return XprecStatus::Missing;
    return complete ? XprecStatus::Loaded : XprecStatus::Outdated;
}

XprecStatus Bind(const std::optional<Library>& library, XprecBinding& to) {
    return library ? Bind(*library, to) : XprecStatus::Missing;
}

// Calls each bound export of a library that binds completely. Of any other library, its status tells enough.
bool AnswersWell(const Library& library) {
    // This constructor binds without a trial; one that tried the library would call this function
    // again without end. The temporary is needed as well because g_xprecBinding may still be under
    // construction.
    const XprecBinding binding(library);
    // An incomplete or outdated library passes, so that the caller's own Bind can report its
    // precise status.
    return binding.status != XprecStatus::Loaded || AnswersLikeTheProgram(binding);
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

// Objects without a priority are constructed after this one, so their constructors can already use
// the binding.
[[gnu::init_priority(1000)]] XprecBinding g_xprecBinding;
// A copy made once, after the binding above is complete; later changes to one do not reach the
// other.
XprecStatus g_xprecStatus = g_xprecBinding.status;

LDArray AllocateSlots(int count) {
    LDArray slots(g_xprecBinding.AllocateArray(count));
    // A null pointer never reaches the deleter, so throwing here releases nothing.
    if (!slots) throw std::bad_alloc();
    return slots;
}
