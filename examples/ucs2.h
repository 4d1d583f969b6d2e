/* UTF-8 to and from UCS-2 for the example programs: the instance takes and
 * gives 16-bit units in the code sets 8 to 10, the terminal has UTF-8. */
#ifndef ULX_EXAMPLES_UCS2_H
#define ULX_EXAMPLES_UCS2_H

#include <stdio.h>

#include <ulx.h>

#ifdef __cplusplus
extern "C" {
#endif

/* text (UTF-8, NUL-terminated) as UCS-2 ended by a 0 unit, on the heap
 * (free it); a malformed sequence, a surrogate and a character beyond the
 * first plane each become U+FFFD. Null when out of memory. */
UInt16 *ucs2FromUtf8(const char *text);

/* count units (up to the first 0 unit when count < 0) as UTF-8 on f. */
void ucs2PutUtf8(FILE *f, const UInt16 *units, long count);

#ifdef __cplusplus
}
#endif

#endif
