// The engine's plain entry points: each does one thing for the engine
// object on one instance and answers 0 (success) or 1 (failure), keeping the
// detailed EngineErrorCode in the engine-link state.
#ifndef MANDARIN_ENGSYN_H
#define MANDARIN_ENGSYN_H

#include <mandarin/engine_link.h>
#include <rulix/rulix_proc.h>

// The rule program's entry procedures. The module fills one table; an
// instance uses the table its engine-link state points at, and an absent
// procedure answers as a failing one.
struct EngineEntryProcs {
    RuleProcedure start;
    RuleProcedure process_sentences;
    RuleProcedure process_remaining;
    RuleProcedure end;
    RuleProcedure flush;
    RuleProcedure register_languages;
    // The rule program's plug-in table, which the module wires (null: every
    // service and hook empty); an engine-link state may name its own.
    const struct RulePlugins *plugins = nullptr;
};
// The module's table (entries stay null until their rules exist).
const EngineEntryProcs *engineEntryProcs();
// Runs one entry procedure outside any other: a rule error or an
// exception becomes a failure. 0 when the procedure succeeded.
int engineRunEntry(Rulix_This_Struct *self, RuleProcedure proc);

// The error record.
void setEngsynError(Rulix_This_Struct *self, int32_t code);
void catchEngsynError(Rulix_This_Struct *self);
void resetEngsynError(Rulix_This_Struct *self);
int checkEngsynError(Rulix_This_Struct *self);
int32_t getEngsynError(Rulix_This_Struct *self);
void setEngsynErrorRange(Rulix_This_Struct *self, int32_t start, int32_t end);
void getEngsynErrorRange(Rulix_This_Struct *self, int32_t *start, int32_t *end);

int engsynStart(Rulix_This_Struct *self);
int engsynEnd(Rulix_This_Struct *self);
int engsynProcessSentences(Rulix_This_Struct *self, const char *text);
int engsynProcessRemaining(Rulix_This_Struct *self, const char *text);
int32_t engsynGetLastError(Rulix_This_Struct *self, int32_t *start, int32_t *end);
int engsynRestart(Rulix_This_Struct *self);
// buffer holds size bytes: at most size characters, a zero after them only
// when it fits; count gives the length (ulxLinkDataToULX).
int engsynReadPhonemes(Rulix_This_Struct *self, char *buffer, int size, int *count);
int engsynReadConSprs(Rulix_This_Struct *self, char *buffer, int size, int *count);
int engsynReadErrorMessage(Rulix_This_Struct *self, char *buffer, int size, int *count);
// Flag 1 may come from another thread while a text entry runs: it only
// sets flags, and the engine's own thread stops the synthesis.
int engsynFlush(Rulix_This_Struct *self, int flag);
int engsynClearInput(Rulix_This_Struct *self);
int engsynSetAbort(Rulix_This_Struct *self);
int engsynOutputPlaying(Rulix_This_Struct *self);
int engsynPause(Rulix_This_Struct *self, int on);
int engsynSetSynthToNamedFile(Rulix_This_Struct *self, const char *name);
int engsynSetSynthToCallback(Rulix_This_Struct *self, EngineSampleCallback cb, void *data);
void engsynSetDurationCallback(Rulix_This_Struct *self, DurationCallbackFn cb, void *data);
void engsynRegisterWordCallback(Rulix_This_Struct *self, EngineWordCallback cb, void *data);
void engsynRegisterWordIndexCallback(Rulix_This_Struct *self, EngineWordCallback cb, void *data);
void engsynRegisterUserIndexCallback(Rulix_This_Struct *self, EngineUserIndexCallback cb,
                                     void *data);
void engsynRegisterAnnoCallback(Rulix_This_Struct *self, EngineAnnoCallback cb, void *data);
void engsynRegisterEnhancedSPRCallback(Rulix_This_Struct *self, EngineUserIndexCallback cb,
                                       void *data);
void engsynRegisterVoiceCallback(Rulix_This_Struct *self, EngineVoiceCallback cb, void *data);
void engsynRegisterIndexCallback(Rulix_This_Struct *self, EngineIndexCallback cb, void *data);
void engsynRegisterPhonemeCallback(Rulix_This_Struct *self, EnginePhonemeCallback cb, void *data);
// The index falls due delay samples after the audio synthesized so far.
int engsynInsertSynthesisIndex(Rulix_This_Struct *self, int index);
int engsynInsertDelayedSynthesisIndex(Rulix_This_Struct *self, int index, uint32_t delay);
void engsynWantPhonemeIndices(Rulix_This_Struct *self, int value);
int engsynClose(Rulix_This_Struct *self);

// User dictionaries (user_dict.h): results as DictionarySet's, 3 for a null
// set, path or key.
class DictionarySet;
DictionarySet *engsynNewDict(Rulix_This_Struct *self);
DictionarySet *engsynGetDict(Rulix_This_Struct *self);
int engsynSetDict(Rulix_This_Struct *self, DictionarySet *set);
int engsynDeleteDict(DictionarySet *set);
int engsynLoadDict(Rulix_This_Struct *self, DictionarySet *set, int volume, const char *path);
int engsynSaveDict(DictionarySet *set, int volume, const char *path);
int engsynUpdateDict(DictionarySet *set, int volume, const char *key, const char *translation);
int engsynDictFindFirst(DictionarySet *set, int volume, const char **key, const char **translation);
int engsynDictFindNext(DictionarySet *set, int volume, const char **key, const char **translation);
const char *engsynDictLookup(DictionarySet *set, int volume, const char *key);

// Close-time release of the run time's working memory.
void rulixCleanup(Rulix_This_Struct *self);

#endif
