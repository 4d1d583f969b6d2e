// A lower layer that reaches up: the layer check must name this include.
#include "high_procs.h"

int low() { return high(); }
