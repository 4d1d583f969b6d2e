// A layer that calls a language directly: the layer check must name this
// include and the link line that goes with it.
#include <rules_lang/lang_procs.h>

int high() { return lang(); }
