// Registration of the module in ulx.ini: the module-wide state, the entry
// the configuration tool calls, and the functions the registration
// procedure calls once for the language, per voice and per phoneme.
#ifndef MANDARIN_MODULE_REGISTRATION_H
#define MANDARIN_MODULE_REGISTRATION_H

#include <mandarin/engsyn.h>
#include <rulix/rulix.h>

// Registers the module found at modulePath into the ulx.ini of directory
// (null: the working directory), running the procedures' register_languages
// on a temporary instance. 0 on success, -1 on failure; after a failed
// write every later call of the same load answers -1 without writing.
int unixRegister(const char *modulePath, const char *directory, const EngineEntryProcs *procs);
// 1 success, 0 failure.
int reg(const char *directory, const EngineEntryProcs *procs);
// Deletes the language's section; 1 success, 0 failure.
int unreg(const char *directory, const EngineEntryProcs *procs);
// The module path given to the last unixRegister (at most 254 characters).
const char *getFullPathName();

// Rule-callable. Language and dialect are signed 8-bit values, the others
// 16-bit; 0, or -1 when a write failed.
int registerLanguage(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect,
                     VarStruct *versionMajor, VarStruct *versionMinor, VarStruct *concatMajor,
                     VarStruct *concatMinor, ...);
int registerVoice(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect,
                  VarStruct *voice, VarStruct *unused1, VarStruct *unused2, VarStruct *vocalTract,
                  VarStruct *headSize, VarStruct *pitchBaseline, VarStruct *pitchFluctuation,
                  VarStruct *roughness, VarStruct *breathiness, VarStruct *speed,
                  VarStruct *volume);
// values: the 15 phoneme numbers.
int registerPhoneme(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect,
                    VarStruct *phoneme, VarStruct *const values[15]);
int registerSAPIVoice(Rulix_This_Struct *self, ...);

// 1 when the instance has a single-letter input stream "inp".
int ensureInputStream(Rulix_This_Struct *self);
// The input stream's text between the syncs of two pointer variables, at
// most size - 1 characters; 1 or 0.
int extractInputStreamString(Rulix_This_Struct *self, VarStruct *from, VarStruct *to, char *buffer,
                             int size);

#endif
