/* The public header beside X11's toolkit, whose Boolean is a char of its
 * own: compiled with ULX_FIRST and without it, so in either order. */
#ifdef ULX_FIRST
#include <ulx.h>
/* (a block of its own: the formatter keeps the order) */
#include <X11/Intrinsic.h>
#else
#include <X11/Intrinsic.h>
#include <ulx.h>
#endif

/* Both truth types in one program, each its own size. */
typedef char x11_boolean_is_a_char[sizeof(Boolean) == 1 ? 1 : -1];
typedef char ulx_boolean_is_32_bits[sizeof(ULXBoolean) == 4 ? 1 : -1];

int x11order(ULXHand h);
int x11order(ULXHand h) {
    x11_boolean_is_a_char a;
    ulx_boolean_is_32_bits b;
    Boolean x = ulxSynthesize(h) != 0;
    (void)a;
    (void)b;
    return x;
}
