// A lower folder that calls up through the upper folder's public header:
// the check must name it.
#include <fixture/high.h>
#include <fixture/low.h>

int lowCallsUp() {
    return high() + low();
}
