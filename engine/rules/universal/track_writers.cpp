// The two track writers every acoustic value goes through. The back end
// refuses a time before the track's last breakpoint, a negative one and one
// beyond 32 bits; a refused value is dropped, never a failure.
#include <cmath>

#include <klatt/rule_calls.h>

#include "speech_passes.h"

int addStreamArrayPtVal(Rulix_This_Struct *self, V *track, V *value, V *time, V *code, V *sync) {
    (void)code;  // the code does not change what is stored
    (void)sync;
    return univ::body(self, [&](rk::Proc &) {
        addStreamArrayPtValC(self, track, value, time);
        return true;
    });
}

int addStreamArraySsVal(Rulix_This_Struct *self, V *track, V *value, V *start, V *end) {
    return univ::body(self, [&](rk::Proc &) {
        // Equal times in the track's whole ms make one point (the stretch
        // writer would write two at one time).
        if (start && end && std::trunc(univ::numberOf(*start)) == std::trunc(univ::numberOf(*end)))
            addStreamArrayPtValC(self, track, value, start);
        else
            addStreamArraySsValC(self, track, value, start, end);
        return true;
    });
}
