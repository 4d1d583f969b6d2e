// What the configuration lookups of the child cost, for apichild.c (a C
// program over ulx.h): the bytes libvukdev's readers scanned.
#include <vukdev/inifile.h>

extern "C" unsigned long apiChildIniBytesSearched(void) {
    return IniFileReader::bytesSearched();
}
