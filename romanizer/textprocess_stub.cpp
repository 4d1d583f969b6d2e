// Until the normaliser lands, text is converted as it is.
#include "textprocess.h"

bool romNormalise(TextProcess *, const char *, int, int, char **out, int *outLength) {
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    return false;
}
