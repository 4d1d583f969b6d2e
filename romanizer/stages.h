// The conversion stages that the converter owns beside its frame. Each is
// an object of its own so that the stages can be filled in one at a time:
// the built-in dictionaries, the special-rule and name dictionaries, the
// normaliser with its tool kit, and the word list with its candidates.
// The frame creates, resets and frees them.
#ifndef ROM_STAGES_H
#define ROM_STAGES_H

#include <ulx.h>

#include <romtables/chdict.h>

#include "internaldict.h"
#include "readingrules.h"
#include "textprocess.h"
#include "wordlist.h"

// What the normaliser needs of the front end.
class FrontEndToolKit {};

#endif
