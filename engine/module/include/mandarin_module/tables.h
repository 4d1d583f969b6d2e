// The engine module's tables: the rules' entry procedures with the
// plug-in table that wires the rule layers to the languages. The one
// place where a layer's procedure and a language's procedure meet.
#ifndef MANDARIN_MODULE_TABLES_H
#define MANDARIN_MODULE_TABLES_H

#include <mandarin/engsyn.h>

struct RulePlugins;

// The plug-in table: every service and each hook's Chinese and English
// target (plugins.cpp).
const RulePlugins *modulePlugins();
// The universal entry procedures with modulePlugins(): what every
// instance of the module runs.
const EngineEntryProcs *moduleEntryProcs();

#endif
