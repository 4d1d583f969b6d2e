// The two track writers every acoustic value goes through. The back end
// refuses a time before the track's last breakpoint, a negative one and one
// beyond 32 bits; a refused value is dropped, never a failure.
#include <klatt/rule_calls.h>

#include "speech_passes.h"

using namespace rk;

int addStreamArrayPtVal(Rulix_This_Struct *self, V *track, V *value, V *time, V *code, V *sync) {
    (void)code;  // the code does not change what is stored
    (void)sync;
    Proc p(self, {});
    return p.run(action(call_ignoring(addStreamArrayPtValC, track, value, time), succeed()));
}

int addStreamArraySsVal(Rulix_This_Struct *self, V *track, V *value, V *start, V *end) {
    Proc p(self, {});
    // The times in the track's whole ms.
    Long from(p, start), to(p, end);
    return p.run(
        // Equal times make one point (the stretch writer would write two at
        // one time).
        test(equal(from, to), call_ignoring(addStreamArrayPtValC, track, value, start), succeed()),
        action(call_ignoring(addStreamArraySsValC, track, value, start, end), succeed()));
}
