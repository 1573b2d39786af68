#include "xprec/interface.h"

#ifdef VERSION
int xprec::Version() {
    return VERSION;
}
#endif

#ifdef SLOT_SIZE
int xprec::SizeOfLD() {
    return SLOT_SIZE;
}
#endif

#ifdef WRONG_SUM
double xprec::SquareAdd(const LDSlot* /*a*/, const LDSlot* /*b*/) {
    return 24;
}
#endif
