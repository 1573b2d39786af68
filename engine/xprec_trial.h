#pragma once

struct XprecBinding;

// Whether the library gives exact answers on small cases: its arithmetic those that hold at any precision, and each of
// its loops the counts and glitches of the program's own double loop, in the settings that renders use. Calls each
// bound export.
bool AnswersLikeTheProgram(const XprecBinding& library);
