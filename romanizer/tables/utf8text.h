// UTF-8 <-> GB18030 for the dump tool and the tests (BMP text only).
#ifndef ROMTABLES_UTF8TEXT_H
#define ROMTABLES_UTF8TEXT_H

#include <string>

class UnicodeConverter;

// False when the text is not UTF-8 of the BMP or cannot be converted.
bool toGb(UnicodeConverter &cv, const char *utf8, std::string &gb);
std::string toUtf8(UnicodeConverter &cv, const char *gb);
// The same with a converter of their own; empty on failure.
std::string gbText(const char *utf8);
std::string utf8Text(const char *gb);

#endif
