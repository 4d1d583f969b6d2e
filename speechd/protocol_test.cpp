// The protocol alone: the parser's events, the 705 escaping, SET and the
// key names.
#include <gtest/gtest.h>

#include "protocol.h"

using namespace sdulx;
