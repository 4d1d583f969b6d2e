// The kit's printing elements over the print statements of the run time.
#include <rulix/rulekit_print.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>

namespace rk {
namespace detail {

// A name that no logical file has gives false with nothing written, while a null file or text
// raises a rule error before the lookup.
bool printTextNamed(Self *self, const char *file, const char *text) {
    if (!file) rulixRaiseError(self, "print_text: not a file literal");
    if (!text) rulixRaiseError(self, "print_text: not an output text literal");
    int lf = vffind_lf(self, file);
    if (lf < 0) return false;
    print_lit(self, lf, text);
    return true;
}

bool printTokensNamed(Self *self, const char *file, int s, const char *sep) {
    if (!file) rulixRaiseError(self, "print_tokens: not a file literal");
    if (!sep) rulixRaiseError(self, "print_tokens: the separator is not an output text literal");
    int lf = vffind_lf(self, file);
    if (lf < 0) return false;
    // The 0 is the field to print, in the place where printBetween passes its caller's choice.
    print_stream(self, lf, s, 0, sep);
    return true;
}

}  // namespace detail
}  // namespace rk
