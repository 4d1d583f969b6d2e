// The two track writers every acoustic value goes through. The back end
// refuses a time before the track's last breakpoint, a negative one and one
// beyond 32 bits; a refused value is dropped, never a failure. The stretch
// itself is written without a frame of its own (univ::writeStretch): it is
// the acoustic passes' most frequent call and touches no chart.
#include <klatt/rule_calls.h>

#include "speech_passes2.h"

using namespace rk;

int addStreamArrayPtVal(Rulix_This_Struct *self, V *track, V *value, V *time, V *code, V *sync) {
    (void)code;  // the code does not change what is stored
    (void)sync;
    Proc p(self, {});
    return p.run(action(call_ignoring(addStreamArrayPtValC, track, value, time), succeed()));
}

namespace univ {

int writeStretch(Rulix_This_Struct *self, V *track, V *value, V *start, V *end) {
    // The times in the track's whole ms, converted as a Long local would be.
    VarStruct from{}, to{};
    get_parm(self, &from, start, VK_LONG);
    get_parm(self, &to, end, VK_LONG);
    // Equal times make one point (the stretch writer would write two at one
    // time).
    if (from.value.l == to.value.l)
        (void)addStreamArrayPtValC(self, track, value, start);
    else
        (void)addStreamArraySsValC(self, track, value, start, end);
    return 0;
}

}  // namespace univ

int addStreamArraySsVal(Rulix_This_Struct *self, V *track, V *value, V *start, V *end) {
    Proc p(self, {});
    return p.run(action(univ::track_ss(track, value, start, end), succeed()));
}
