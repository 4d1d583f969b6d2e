// The module's entry points and registration. The exported C symbols
// (getRomObject, UnixReg) are thin wrappers in module_main.cpp, so that
// tests can link this code statically.
#ifndef ROM_ROMMODULE_H
#define ROM_ROMMODULE_H

class RomInstance;

// getRomObject: interface id 1 or 2 creates an instance (1, *out set);
// anything else, or an instance that did not come up whole, 0 and null.
int romGetObject(unsigned long id, RomInstance **out, void *unused, const char *moduleDirectory);
// UnixReg: writes Path_Rom into section 6.0 of directory's ulx.ini (the
// current directory when null): 0, or -1 when nothing was written.
int romUnixReg(const char *modulePath, const char *directory);

// Registration steps, kept for the configuration tools' conventions.
int regrom(const char *directory, int com);
int unregrom(const char *directory, int com);
int regRomanizer();
const char *getFullRomPathName();
void initDllLink();

#endif
