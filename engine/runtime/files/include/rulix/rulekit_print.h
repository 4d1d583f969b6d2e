// Rule kit, printing: text, and the tokens of a stream between the
// registers, written to a logical file of the engine named by its name
// (the debugging printouts of the rules). An element holds when the file
// is one of the engine's; what the file does with the text (a closed
// output drops it) is the file's own business.
#ifndef RULIX_RULEKIT_PRINT_H
#define RULIX_RULEKIT_PRINT_H

#include <rulix/rulekit_place.h>

namespace rk {

namespace detail {
bool printTextNamed(Self *self, const char *file, const char *text);
bool printTokensNamed(Self *self, const char *file, int s, const char *sep);
}  // namespace detail

// An output text of the family's literal file, as it stands (any other
// literal is a rule error).
inline Ask<const char *, const char *> print_text(const char *file, const Lit &text) {
    return {{}, detail::printTextNamed, {file, text.chars()}};
}
// The key names of the tokens of s between the registers, each followed by
// sep (the last one's taken back).
inline Ask<const char *, int, const char *> print_tokens(const char *file, int s, const char *sep) {
    return {{}, detail::printTokensNamed, {file, s, sep}};
}
// The same to the file a literal of the family's file names (pseudo-stream
// `file`; any other literal is a rule error), with sep an output text or
// nothing between the names.
inline Ask<const char *, const char *> print_text(const Lit &file, const Lit &text) {
    return {{}, detail::printTextNamed, {file.name(), text.chars()}};
}
inline Ask<const char *, int, const char *> print_tokens(const Lit &file, int s, const Lit &sep) {
    return {{}, detail::printTokensNamed, {file.name(), s, sep.chars()}};
}
inline Ask<const char *, int, const char *> print_tokens(const Lit &file, int s) {
    return {{}, detail::printTokensNamed, {file.name(), s, ""}};
}

}  // namespace rk

#endif
