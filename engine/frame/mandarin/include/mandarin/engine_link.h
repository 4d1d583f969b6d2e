// The engine-link state (the per-instance record of the engine boundary),
// the links that carry text between the host and the rule program, and the
// two physical file classes the engine's logical files are bound to.
#ifndef MANDARIN_ENGINE_LINK_H
#define MANDARIN_ENGINE_LINK_H

#include <atomic>
#include <cstdint>

#include <klatt/engine_callbacks.h>
#include <rulix/rulix.h>
#include <rulix/rulix_logio.h>
#include <vukdev/dynabuf.h>

// The host's callbacks the rule program calls (their answers are unused).
typedef void (*EngineWordCallback)(int value, void *data);
typedef void (*EngineUserIndexCallback)(void *data);
typedef void (*EngineAnnoCallback)(int32_t kind, int32_t value, void *data);
typedef void (*EngineVoiceCallback)(int32_t voice, int16_t *p1, int16_t *p2, int16_t *p3,
                                    int16_t *p4, int16_t *p5, void *data);

// Input: text from the host; output: text the rule program wrote for it.
struct UlxLink {
    DynaBuf *input;
    DynaBuf *output;
};

enum EngineErrorCode : int32_t {
    ENGINE_OK = 0,
    ENGINE_NO_LINK = -1,
    ENGINE_LINK_TRANSFER = -2,
    ENGINE_RULE_FAILED = -3,
    ENGINE_START_FAILED = -4,
    ENGINE_END_REPEATED = -5,
    ENGINE_ABORTED = -7,
    ENGINE_BUSY = -8,
};

template <class Fn>
struct CallbackPair {
    Fn fn = nullptr;
    void *data = nullptr;
};

struct EngineLinkState {
    int32_t want_phonemes = 0;
    int32_t started = 0;
    int32_t ended = 0;
    std::atomic<int32_t> busy{0};
    CallbackPair<EngineWordCallback> word;
    CallbackPair<EngineWordCallback> word_index;
    CallbackPair<EngineUserIndexCallback> user_index;
    CallbackPair<EngineAnnoCallback> anno;
    CallbackPair<EngineUserIndexCallback> espr;
    CallbackPair<EngineVoiceCallback> voice;
    PhysicalFileClassStruct link_class{};
    PhysicalFileClassStruct dialog_class{};
    int32_t error_start = 0;
    int32_t error_end = 0;
    // Written from another thread by a flush or an abort, hence atomic.
    std::atomic<int32_t> error_code{0};
    // Set once the synthesizer's 28 tracks exist (the back end writes it).
    int tracks_made = 0;
    uint8_t input_stream = 255;
    int32_t language = 0;
    UlxLink *main_link = nullptr;
    UlxLink *error_link = nullptr;
    UlxLink *con_link = nullptr;
    int32_t io_set_up = 0;
    // Set by close: the run time's working memory is gone.
    int32_t closed = 0;
    // The rule program's entry procedures (null: the module's table).
    const struct EngineEntryProcs *procs = nullptr;
    // The rule program's plug-in table (null: the module's table).
    const struct RulePlugins *plugins = nullptr;
};

extern const PhysicalFileClassStruct ulxLinkFileClass_glob;
extern const PhysicalFileClassStruct dialogFileClass_glob;

// Links. ulxLinkDelete answers null for the caller to store.
UlxLink *ulxLinkNew();
UlxLink *ulxLinkDelete(UlxLink *link);
// Appends the text to the input, leaving the read position; a null link
// or text adds nothing. 1, or 0 when out of memory.
int ulxLinkDataFromULX(UlxLink *link, const char *text);
// Moves the front of the output into buffer, which holds size bytes: at
// most size characters, followed by a zero only when fewer were moved;
// count receives the characters moved. Nothing is written past the room.
// Fewer than size: the output is empty now. 0 when there is no output.
int ulxLinkDataToULX(UlxLink *link, char *buffer, int size, int *count);

int ulxLinkFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int ulxLinkFileRead(PhysicalFileClassStruct *cls, DynaBuf *line, const char *prompt);
int ulxLinkFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int ulxLinkFileEof(PhysicalFileClassStruct *cls);
int ulxLinkFileClose(PhysicalFileClassStruct *cls);
int dialogFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int dialogFileRead(PhysicalFileClassStruct *cls, DynaBuf *line, const char *prompt);
int dialogFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int dialogFileEof(PhysicalFileClassStruct *cls);
int dialogFileClose(PhysicalFileClassStruct *cls);

void ulxlink_new(Rulix_This_Struct *self);
void ulxlink_delete(Rulix_This_Struct *self);
void initDllLink();
// Binds and opens the engine's logical files on first use; every call sets
// the chart modes of an embedded engine. 0, or 1 on failure.
int initializeIO(Rulix_This_Struct *self);
// Delete the main, concatenative and error links.
int closeIO(Rulix_This_Struct *self);
void ulxLinkCleanup(Rulix_This_Struct *self);
// 1 when a file "debug" can be read in the working directory.
int showDialogs();

#endif
