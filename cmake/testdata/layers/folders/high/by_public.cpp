// The upper folder may call the lower one through its public header: no
// finding here.
#include <fixture/high.h>
#include <fixture/low.h>

int highCallsDown() {
    return low() + high();
}
