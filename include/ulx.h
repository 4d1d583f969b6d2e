/* Public interface of libulx: text-to-speech for C and C++ applications.
 *
 * The types that modules share with libulx, then the speech functions:
 * the instance interface on ULXHand and the handle layer on ULXhand.
 * Handles are numbers handed out by libulx, never addresses; a handle that
 * was deleted stays invalid for good. C99 and C++17 clean.
 *
 * A program in five calls: h = ulxNewEx(0x60800); ulxSetOutputFilename(h,
 * name); ulxAddText(h, text); ulxSynthesize(h); ulxSynchronize(h); then
 * ulxDelete(h), which completes the file (examples/ulxspeak.c is one).
 *
 * Languages. A language value packs language << 16 | code set << 8 |
 * dialect. Language 6 is Mandarin Chinese (dialect 0, the one this system
 * speaks); the other numbers (1 English, 2 Spanish, 3 French, 4 German,
 * ..., 11 Cantonese) exist only where ulx.ini configures a module for
 * them. ulx.ini names its
 * language sections "language.dialect" ("6.0"); ulxGetAvailableLanguages
 * lists them. Value 0 in ulxNewEx means the configured language whose name
 * sorts lowest, in code set 0.
 *
 * Code sets (the middle byte): every text the instance takes or gives (text,
 * file names, messages, voice names, dictionary entries, phoneme text) is
 * in it.
 *   0   GB18030 bytes (the default);
 *   1   annotated pinyin, e.g. "ni3 hao3.", handed on unchanged;
 *   8, 9, 10  UCS-2: 16-bit units in the machine's byte order, a string
 *       ended by a 0 unit (8 is the usual one).
 * UTF-8 is read only inside SSML markup (a text starting with "<" and
 * declaring it); UTF-8 text otherwise is converted to UCS-2 by the
 * application and given in code set 8.
 *
 * Configuration. libulx (at each ulxNew) and the modules read the ulx.ini
 * they find first: the file named by the environment variable
 * ULXINI when it exists (not in set-user-id programs); else ./ulx.ini of
 * the current directory, when that file and the directory belong to the
 * user and nobody else may write them; else ulx.ini in the directory
 * fixed at build time (ULX_CONFIG_DIR, by default /var/opt/NUV/vorlix/cfg),
 * where cmake --install writes it. The standard voices come from the file
 * found at the first instance, so a program may set ULXINI before it; log
 * and trace settings (LogPath, LogLevel, ...) are read when the library
 * loads. Without LogPath, tts.log is written in the current directory.
 *
 * Rate codes (ulxSampleRate): 0 8000, 1 11025 (the default), 2 22050
 * samples per second. Code 2 gives a sample buffer and a wav file 22050 Hz;
 * the sound device (11025) and the types au, snd, ral and rau (8000) keep
 * their format's default rate.
 *
 * Threads and callbacks. Different instances may be used on different
 * threads at the same time. One instance takes one call at a time: a call
 * while another runs on it (from its own callback, or from a second thread)
 * is refused with ULX_REENTERED. The application's callback (ULXCallback,
 * ulxRegisterCallback) runs on the thread that is inside ulxSynchronize,
 * ulxSpeaking, ulxSyncWait or ulxGeneratePhonemes for that instance, never
 * on a thread of the library. It answers ulxProcessed, ulxNotProcessed (the
 * same message is offered again later) or ulxAbortSynthesis (the instance
 * stops).
 *
 * Phoneme text (ulxGeneratePhonemes) needs manual mode (ulxSynthMode 1), a
 * registered callback and text added before; the pieces arrive with
 * ulxPhonemeMessage.
 *
 * SSML: in Mandarin the prosody attributes pitch, range and rate do
 * nothing (they act only in languages 1.0, 1.1, 3.0 and 4.0); volume,
 * break and voice work. Speed and pitch are set with ulxSetVoiceParam
 * (ulxSpeed, ulxPitchBaseline). */
#ifndef ULX_H
#define ULX_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Packed language value: language << 16 | code set << 8 | dialect. */
#ifndef ULX_LANGUAGE_DIALECT_DEFINED
#define ULX_LANGUAGE_DIALECT_DEFINED
typedef uint32_t ULXLanguageDialect;
#endif

/* Instance parameters. */
typedef enum ULXParam {
    ulxSynthMode = 0,
    ulxAnnotationsInText = 1,
    ulxTextMode = 2,
    ulxDictionary = 3,
    ulxSampleRate = 5,
    ulxWantPhonemeIndices = 7,
    ulxRealWorldUnits = 8,
    ulxLanguageDialect = 9,
    ulxNumberMode = 10,
    ulxPhrasePrediction = 11,
    ulxWantWordIndex = 12,
    ulxNumDeviceBlocks = 13,
    ulxSizeDeviceBlocks = 14,
    ulxNumPrerollDeviceBlocks = 15,
    ulxSizePrerollDeviceBlocks = 16,
    ulxActiveVoiceNumber = 17
} ULXParam;

/* Voice parameters (libvukdev's units header declares the same enum under
 * the same guard). */
#ifndef ULX_VOICE_PARAM_DEFINED
#define ULX_VOICE_PARAM_DEFINED
typedef enum ULXVoiceParam {
    ulxGender = 0,
    ulxHeadSize = 1,
    ulxPitchBaseline = 2,
    ulxPitchFluctuation = 3,
    ulxRoughness = 4,
    ulxBreathiness = 5,
    ulxSpeed = 6,
    ulxVolume = 7
} ULXVoiceParam;
#endif

/* Part of speech carried with romanizer dictionary entries. */
typedef int32_t ULXPartOfSpeech;

/* Attributes of an application-registered concatenative voice: the
 * sample-rate code (0 8000, 1 11025, 2 22050, 3 44100, 4 16000 Hz) and the
 * language (language << 16 | dialect). */
typedef struct ULXVoiceAttrib {
    int32_t sampleRateCode;
    ULXLanguageDialect language;
} ULXVoiceAttrib;

/* ---- Instance interface ---- */

/* The interface's truth values. The old name Boolean comes only on request
 * (define ULX_BOOLEAN before including this header): X11's toolkit has a
 * Boolean of its own, a char, and a program may include both headers, in
 * either order. */
typedef int32_t ULXBoolean;
#if defined(ULX_BOOLEAN) && !defined(_XtIntrinsic_h)
typedef ULXBoolean Boolean;
#endif
typedef struct ULXInstanceHandle_ *ULXHand;
#define NULL_ULX_HAND ((ULXHand)0)

/* Text in the instance's code set: bytes, or 16-bit units for the UCS-2
 * code sets 8, 9 and 10 (the code-set byte of ulxLanguageDialect). */
typedef const void *ULXInputText;
typedef int32_t ULXint32;
typedef int16_t ULXint16;
typedef uint16_t UInt16;

/* Callback messages (message, parameter): 0 samples (count in the sample
 * buffer), 1 phonemes (length of the phoneme text), 2 index, 3 phoneme
 * index (address of a PhonemeIndexData), 4 word index (once a word has
 * been spoken: the characters of the text passed since the previous one),
 * 5 string index and 6 audio index (address of the text), 7 synthesis
 * break, 50 voice concatenative (1) or not (0). */
typedef enum ULXCallbackMessage {
    ulxSampleMessage = 0,
    ulxPhonemeMessage = 1,
    ulxIndexMessage = 2,
    ulxPhonemeIndexMessage = 3,
    ulxWordIndexMessage = 4,
    ulxStringIndexMessage = 5,
    ulxAudioIndexMessage = 6,
    ulxSynthesisBreakMessage = 7,
    ulxConcatenativeMessage = 50
} ULXCallbackMessage;

/* Answers of a callback. */
enum { ulxNotProcessed = 0, ulxProcessed = 1, ulxAbortSynthesis = 2 };

typedef int32_t (*ULXCallback)(ULXHand instance, int32_t message, intptr_t param, void *data);

/* Delivered with message 3: phoneme name (bytes, or 16-bit units in a
 * UCS-2 language), language word, eight phoneme values. */
typedef struct PhonemeIndexData {
    uint8_t name[12];
    int32_t language;
    uint8_t values[8];
} PhonemeIndexData;

/* Buffer sizes: ulxErrorMessage (bytes, or 16-bit units in a UCS-2
 * language), ulxGetVoiceName, ulxReadFile (units). */
#define ULX_ERROR_MESSAGE_SIZE 100
#define ULX_VOICE_NAME_SIZE 32
#define ULX_READ_FILE_SIZE 16384

/* Status bits of ulxProgStatus, gathered until ulxClearErrors; the last
 * error's text (ulxErrorMessage) in brackets. Failures: ULX_SYSTEMERROR
 * ("System error."), ULX_NORESOURCES ("System resources are low.", also
 * where no configuration, engine or romanizer could be loaded),
 * ULX_ENGINEERROR ("Synthesis engine error."), ULX_AUDIOERROR ("Audio device
 * error."), ULX_PARAMETERERROR
 * ("Invalid or out of range parameter."), ULX_REENTERED ("Cannot reenter
 * ULX on the same thread."), ULX_ROMANIZERERROR (the romanizer's own text).
 * States: ULX_SYNTHESIZING, ULX_AUDIOBUSY, ULX_PAUSED (ulxPause),
 * ULX_BUSY (refused while speaking: "Synthesis engine is busy."),
 * ULX_CANNOTLOADMODULE ("Cannot load module.": an optional module, such as
 * a concatenative library, is missing; speech goes on). Bits added later
 * follow the last one. */
#define ULX_SYSTEMERROR 0x1
#define ULX_NORESOURCES 0x2
#define ULX_ENGINEERROR 0x10
#define ULX_AUDIOERROR 0x20
#define ULX_PARAMETERERROR 0x80
#define ULX_SYNTHESIZING 0x100
#define ULX_AUDIOBUSY 0x200
#define ULX_PAUSED 0x400
#define ULX_REENTERED 0x800
#define ULX_ROMANIZERERROR 0x1000
#define ULX_BUSY 0x2000
#define ULX_CANNOTLOADMODULE 0x4000
/* Text markup was not read as written: an SSML document that was not
 * well formed (the SSML filter kept its text and mended or dropped the
 * markup: a mismatched or unopened end tag, an ill-formed UTF-8 byte, a
 * character reference to a control, elements nested too deep or left
 * open, an over-long attribute, an xml:lang without an engine, a break
 * longer than 300 s clipped, ...), any other nonzero status of a text
 * filter, or SSML without a loadable SSML filter (then with 0x4000; the
 * text is spoken with its markup removed). Synthesis goes on. The error
 * message names the first such report since ulxClearErrors, for example
 * "SSML: mismatched end tag </p> at byte 16". Well-formed SSML sets
 * nothing. */
#define ULX_MARKUPERROR 0x8000

typedef struct ULXFilterHandle_ *ULXFilterHand;

typedef struct ULXUserDictionary_ *ULXDictHand;
#define NULL_DICT_HAND ((ULXDictHand)0)
#define NULL_FILTER_HAND ((ULXFilterHand)0)

/* Dictionary volumes: 0 to 2 the engine's, 3 the romanizer's (entries
 * with a part of speech: the functions ending in A). */
typedef int32_t ULXDictVolume;
/* Dictionary results: 0 done, 3 a found volume-3 translation could not be
 * converted to the application's code set, and these. */
typedef int32_t ULXDictError;
enum { DictOutOfMemory = 2, DictNoEntry = 4, DictAccessError = 6, DictInvalidVolume = 7 };

/* Filter results. */
enum { FilterNoError = 0, FilterOutOfMemory = 2, FilterInternalError = 3, FilterAccessError = 4 };

/* Room of the text of ulxGetFilterDescription: bytes, or 16-bit units in
 * a UCS-2 language. */
#define ULX_FILTER_DESCRIPTION_SIZE 256

/* Creates an instance in the default language (ulxGetDefaultParam(
 * ulxLanguageDialect); 0 means the configured language whose section name
 * sorts lowest), code set 0, output to the default sound device (rate code
 * 1). The configuration file is located now (see the top of this file).
 * Result: the instance, or NULL_ULX_HAND when no configuration, engine or
 * romanizer could be loaded (ulxErrorMessage(NULL_ULX_HAND, ...) then says
 * only "System resources are low."). Any thread. */
ULXHand ulxNew(void);
/* Creates an instance for a packed language value (language << 16 |
 * code set << 8 | dialect, e.g. 0x60800: Mandarin in UCS-2); 0 picks the
 * configured language whose section name sorts lowest, in code set 0. The
 * language must have a section in ulx.ini (ulxGetAvailableLanguages).
 * Result: the instance or NULL_ULX_HAND. Any thread. */
ULXHand ulxNewEx(ULXLanguageDialect language);
/* Stops and destroys the instance and closes its output (a sound file is
 * complete only afterwards). Always returns NULL_ULX_HAND; the handle stays
 * invalid for good. Refused (ULX_REENTERED, the instance survives) from the
 * instance's own callback or while another call on it runs. */
ULXHand ulxDelete(ULXHand instance);
/* Stops everything and returns the instance to the default environment
 * (ulxSetDefaultParam), the standard voice 1 and the default device. True
 * on success; on failure the instance stays usable. */
ULXBoolean ulxReset(ULXHand instance);

/* The current value of an instance parameter (ULXParam), as the
 * application set it; -1 for a null handle or an unknown parameter.
 * ulxLanguageDialect reports the packed language value in use. */
int ulxGetParam(ULXHand instance, ULXParam param);
/* Sets an instance parameter; the change reaches the synthesis side with
 * the next text. Result: the previous value (0 for ulxNumDeviceBlocks to
 * ulxSizePrerollDeviceBlocks, which reopen the audio output at once), or -1
 * for a value out of range, an unknown or read-only parameter
 * (ulxPhrasePrediction, ulxActiveVoiceNumber) or a language without a
 * section in ulx.ini. ulxSampleRate takes a rate code (top of this file);
 * the output reopens at that rate with the next text. */
int ulxSetParam(ULXHand instance, ULXParam param, int value);
/* As ulxSetParam, for the parameters that do not touch the audio
 * output; -1 for the others. */
int _ulxSetParam(ULXHand instance, ULXParam param, int value);
/* The process-wide default of a parameter, which ulxNew and ulxReset
 * use; -1 for an unknown one. ulxLanguageDialect 0 reads as the language of
 * the first section of ulx.ini (0 when that is no language). */
int ulxGetDefaultParam(ULXParam param);
/* Sets the process-wide default of a parameter for instances created or
 * reset later; the previous value, or -1 when refused. Guarded: any
 * thread. */
int ulxSetDefaultParam(ULXParam param, int value);

/* Adds text in the instance's code set (NUL-terminated bytes, or 16-bit
 * units ended by a 0 unit in code sets 8 to 10). In automatic mode it goes
 * to synthesis at once; in manual mode (ulxSynthMode 1) it waits in the
 * queue for ulxSynthesize or ulxGeneratePhonemes. Annotations count when
 * ulxAnnotationsInText is 1. A text holding "<?xml" or "<speak" is SSML
 * (UTF-8 inside the markup is read as the markup declares): the SSML
 * filter reads the whole text, the text before the markup included, so
 * an annotation there is text and spoken as such ("`p700" before
 * "<speak>" is read as the letter p and the number 700); that text alone: later texts are read as
 * plain text again, and ulxAnnotationsInText keeps its value. An empty or null text is true and
 * sends nothing. False with a status bit on failure; refused (ULX_REENTERED) from the instance's
 * own callback. */
ULXBoolean ulxAddText(ULXHand instance, ULXInputText text);
/* Adds an index at the current text position: the callback receives
 * ulxIndexMessage with this value when speech reaches it, and ulxGetIndex
 * reports it. True; also true for a null handle. */
ULXBoolean ulxInsertIndex(ULXHand instance, int index);
/* Sends the manual queue (if any) and marks the end of the input, so
 * that the last sentence is spoken without waiting for more text. True on
 * success. */
ULXBoolean ulxSynthesize(ULXHand instance);
/* Waits until everything added has been spoken, without a time limit,
 * delivering the callbacks on this thread meanwhile. True when done; false
 * with ULX_PAUSED while paused; a callback answer ulxAbortSynthesis stops
 * the instance and gives true. */
ULXBoolean ulxSynchronize(ULXHand instance);
/* One poll: delivers the callbacks that are ready, on this thread,
 * without waiting. True while speaking or paused. */
ULXBoolean ulxSpeaking(ULXHand instance);
/* Waits at most the given milliseconds for the speech to end, delivering
 * callbacks on this thread; true when still speaking afterwards. 0 polls
 * once; a negative time is ulxSynchronize. While the instance is paused
 * (ulxPause) it answers false at once although the speech is not over, so
 * a loop "while (ulxSyncWait(h, 20))" also ends at a pause, before the
 * last index: wait again after ulxPause(h, 0). */
ULXBoolean ulxSyncWait(ULXHand instance, ULXint32 milliseconds);
/* Empties the manual queue without speaking it. True on success. */
ULXBoolean ulxClearInput(ULXHand instance);
/* Stops synthesis and output at once; what was added and not yet spoken
 * is dropped. True on success. Refused from inside ulxSyncWait's
 * callbacks. */
ULXBoolean ulxStop(ULXHand instance);
/* Pauses (on true) or resumes (on false) the output; ULX_PAUSED shows the
 * state. True on success. */
ULXBoolean ulxPause(ULXHand instance, ULXBoolean on);
/* Turns the manual queue into phoneme text instead of speech. Needs
 * manual mode (ulxSetParam(h, ulxSynthMode, 1)), a registered callback and
 * the text added with ulxAddText; else false and nothing changes. The
 * phoneme text arrives in buffer (size bytes; 16-bit units in a UCS-2
 * language) with ulxPhonemeMessage, its parameter the length now in the
 * buffer; answer ulxProcessed to receive the next piece. Returns when all
 * is done, the callbacks having run on this thread; the output is then the
 * one chosen before. */
ULXBoolean ulxGeneratePhonemes(ULXHand instance, int size, void *buffer);
/* The value of the last index message delivered (ulxInsertIndex or an
 * index annotation); 0 after a string index message and for a null
 * handle. */
int ulxGetIndex(ULXHand instance);
/* Speaks a text on a temporary instance of the default language and
 * waits until it is spoken (the default device); annotations as
 * ulxAnnotationsInText. True when it was spoken. */
ULXBoolean ulxSpeakText(ULXInputText text, ULXBoolean annotations);
/* As ulxSpeakText, for a packed language value (its code set gives the
 * text's form). */
ULXBoolean ulxSpeakTextEx(ULXInputText text, ULXBoolean annotations, ULXLanguageDialect language);
/* Stops the instance and speaks "1 2 3." with standard voice 1 made the
 * active voice. True when the text was accepted. */
ULXBoolean ulxTestPhrase(ULXHand instance);
/* Adds the whole text of a file (a name in the instance's code set; the
 * file in that code set, a UCS-2 file in either byte order with its
 * byte-order mark) and marks the end of input, as ulxSynthesize. True on
 * success. */
ULXBoolean ulxSynthesizeFile(ULXHand instance, const void *fileName);
/* One piece of a file into a buffer of ULX_READ_FILE_SIZE units (bytes,
 * one line, for a multibyte file; 16-bit units for a UCS-2 one, a
 * byte-order mark dropped and the bytes swapped where it says so). Returns
 * the text read, or null at the end of the file or on an error. */
void *ulxReadFile(FILE *file, void *buffer, ULXBoolean isUCS);
/* Reads up to n - 1 16-bit units into buffer and ends them with a 0 unit;
 * null at the end of the file or on a read error, else buffer. */
UInt16 *fgetUCS2(UInt16 *buffer, int n, FILE *file);
/* Runs one filter (ulxNewFilter) over a text of the instance's code set;
 * *output receives the filtered text, valid until the next call on the
 * instance. Always 0. */
int ulxGetFilteredText(ULXHand instance, ULXFilterHand filter, ULXInputText input,
                       ULXInputText *output);
/* Kept for older applications: does nothing. */
void ulxSynchronizeSynth(ULXHand instance);

/* Audio output to a sound device number (-1 the default device); the
 * sample rate of the device is its format's (rate code 2 too). True on
 * success; false (ULX_AUDIOERROR) when it cannot be opened, the previous
 * output kept. */
ULXBoolean ulxSetOutputDevice(ULXHand instance, int device);
/* Audio output to a sound file (a name in the instance's code set, at
 * most 254 characters); the extension gives the type: wav (16-bit linear;
 * any other extension is wav too), au and snd (mu-law), ral (raw A-law),
 * rau (raw mu-law). The library appends to a file that exists: remove it
 * first for a new one. The file is complete after the next change of
 * output or ulxDelete. A null name means the default device. Rate codes 0
 * and 1 give 8000 and 11025 Hz; code 2 gives a wav 22050 Hz and the other
 * types their format's default, 8000 Hz. True on success. */
ULXBoolean ulxSetOutputFilename(ULXHand instance, const void *fileName);
/* Samples into the application's buffer of size 16-bit samples: each
 * full (or last) buffer arrives with ulxSampleMessage, the parameter the
 * number of samples in it; answering ulxNotProcessed offers the same
 * samples again later. Needs ulxRegisterCallback first (else false,
 * nothing changed). A zero size or null buffer returns to the default
 * device. */
ULXBoolean ulxSetOutputBuffer(ULXHand instance, int size, short *buffer);
/* Stores the application's callback and its data (null: none). The
 * callback runs on the thread that is inside ulxSynchronize, ulxSpeaking,
 * ulxSyncWait or ulxGeneratePhonemes for this instance, never on another;
 * it may not call the functions of its own instance (refused with
 * ULX_REENTERED). Answers: ulxProcessed, ulxNotProcessed (offered again
 * later), ulxAbortSynthesis (the instance stops). */
void ulxRegisterCallback(ULXHand instance, ULXCallback callback, void *data);

/* The status bits gathered since the last ulxClearErrors (ULX_* above);
 * ULX_PARAMETERERROR for a null handle. */
int ulxProgStatus(ULXHand instance);
/* The text of the last error into buffer (ULX_ERROR_MESSAGE_SIZE bytes,
 * or units of 16 bits in a UCS-2 language); for a null handle the bytes
 * "System resources are low.". Nothing when buffer is null. */
void ulxErrorMessage(ULXHand instance, void *buffer);
/* Clears the status bits and errors of the instance and its synthesis
 * side. */
void ulxClearErrors(ULXHand instance);
/* Writes the version, "6.7.4.1" (four numbers and three points, 16 bytes
 * are enough), into buffer; nothing when it is null. Any thread. */
void ulxVersion(char *buffer);
/* True while a call on the instance runs (so that a callback can tell
 * it is inside one); false for a null handle. */
ULXBoolean ulxIsBeingReentered(ULXHand instance);

/* Copies a voice: from 0 (the active voice), 1 to 8 (the standard voices
 * of the instance's language, ulx.ini's Voice1 to Voice8) or 9 to 16 (user
 * voices) to 0 or 9 to 16. Copying into 0 makes that voice speak from the
 * next text. True on success. */
ULXBoolean ulxCopyVoice(ULXHand instance, int voiceFrom, int voiceTo);
/* The name of voice 0 to 16 into name (ULX_VOICE_NAME_SIZE bytes, or
 * 16-bit units in a UCS-2 language): "Adult Male 1" ... "Elderly Male 1"
 * for 1 to 8, "User-Defined" for a user voice not named. True on
 * success. */
ULXBoolean ulxGetVoiceName(ULXHand instance, int voice, void *name);
/* Names voice 0 or a user voice 9 to 16 (the first 30 characters);
 * standard voices are read-only. True on success. */
ULXBoolean ulxSetVoiceName(ULXHand instance, int voice, const void *name);
/* A parameter of voice 0 to 16 (ULXVoiceParam): on the voices' scale, 0
 * to 100 (speed 0 to 250; volume 0 the quietest to 100 the loudest, the
 * standard voices at 90 to 100), or in real-world units when
 * ulxRealWorldUnits is 1: the pitch baseline in Hz (40 to 422), the speed
 * in words per minute (70 to 1297) and the volume as a linear gain, the
 * scale value v as 1.11728696759^v truncated (1 at 0, 255 at 50, 26987 at
 * 92, 65535 at 100). -1 on error. */
int ulxGetVoiceParam(ULXHand instance, int voice, ULXVoiceParam param);
/* Sets a parameter of the active voice (0) or a user voice (9 to 16), in
 * the units ulxGetVoiceParam uses; the active voice changes from the next
 * text. Result: the previous value, or -1 for a standard voice or a value
 * out of range. */
int ulxSetVoiceParam(ULXHand instance, int voice, ULXVoiceParam param, int value);
/* The configured languages (sections of ulx.ini named language.dialect),
 * in file order, as packed values without code set. With *count 0 (list
 * may be null) *count receives their number; else list receives at most
 * *count of them and *count how many it got. 0 on success,
 * ULX_PARAMETERERROR for a null count or a negative one. Any thread. */
int ulxGetAvailableLanguages(ULXLanguageDialect *list, int *count);

/* A new, empty user dictionary for the instance's language. Null on
 * failure, and with ULX_BUSY while the instance speaks. */
ULXDictHand ulxNewDict(ULXHand instance);
/* The active dictionary of the instance's language, or null. */
ULXDictHand ulxGetDict(ULXHand instance);
/* Activates a dictionary for its own language (null: none active in any
 * language of the instance). A dictionary result (ULXDictError). */
ULXDictError ulxSetDict(ULXHand instance, ULXDictHand dict);
/* Deletes a dictionary (no longer active where it was). Always
 * NULL_DICT_HAND. */
ULXDictHand ulxDeleteDict(ULXHand instance, ULXDictHand dict);
/* Loads a volume of a dictionary from a file (its name in the instance's
 * code set). A dictionary result: DictInvalidVolume, DictAccessError for a
 * file that cannot be read, ... */
ULXDictError ulxLoadDict(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                         const void *fileName);
/* Saves a volume of a dictionary into a file; results as ulxLoadDict. */
ULXDictError ulxSaveDict(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                         const void *fileName);
/* Sets the translation of a key in a volume (texts in the instance's code
 * set); a null translation removes the key. Volume 3 takes part of speech
 * 0. A dictionary result. */
ULXDictError ulxUpdateDict(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                           ULXInputText key, ULXInputText translation);
/* As ulxUpdateDict with a part of speech for volume 3 (ignored for the
 * others). */
ULXDictError ulxUpdateDictA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                            const void *key, const void *translation, ULXPartOfSpeech partOfSpeech);
/* The first entry of a volume: *key and *translation receive texts in
 * the instance's code set, valid until the next search or lookup.
 * DictNoEntry (both null) when the volume is empty. */
ULXDictError ulxDictFindFirst(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                              ULXInputText *key, ULXInputText *translation);
/* The next entry after ulxDictFindFirst or ulxDictFindNext; DictNoEntry
 * (both null) after the last. */
ULXDictError ulxDictFindNext(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                             ULXInputText *key, ULXInputText *translation);
/* As ulxDictFindFirst; volume 3 also writes the part of speech (left as
 * it was for the other volumes). */
ULXDictError ulxDictFindFirstA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                               const void **key, const void **translation,
                               ULXPartOfSpeech *partOfSpeech);
/* As ulxDictFindNext, with the part of speech of volume 3. */
ULXDictError ulxDictFindNextA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                              const void **key, const void **translation,
                              ULXPartOfSpeech *partOfSpeech);
/* The translation of a key, valid until the next search or lookup, or
 * null. Always null in a UCS-2 language: use ulxDictLookupA there. */
ULXInputText ulxDictLookup(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                           ULXInputText key);
/* Looks a key up: *translation (and for volume 3 *partOfSpeech) receive
 * the entry. A dictionary result; DictNoEntry when the key is absent. */
ULXDictError ulxDictLookupA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                            const void *key, const void **translation,
                            ULXPartOfSpeech *partOfSpeech);

/* Loads (or finds) filter number n of the instance's language, as ulx.ini
 * registers it (Path_FilterN; the SSML filter is number 1), inactive when
 * new. Null on failure, with ULX_BUSY while the instance speaks. */
ULXFilterHand ulxNewFilter(ULXHand instance, unsigned int filter);
/* Unloads a filter. Always NULL_FILTER_HAND. */
ULXFilterHand ulxDeleteFilter(ULXHand instance, ULXFilterHand filter);
/* Makes a filter act on the text added from now on. FilterNoError;
 * FilterAccessError for a null instance handle. */
int ulxActivateFilter(ULXHand instance, ULXFilterHand filter);
/* The same as ulxActivateFilter. */
int ulxSetFilter(ULXHand instance, ULXFilterHand filter);
/* Stops a filter acting on text added from now on; results as
 * ulxActivateFilter. */
int ulxDeactivateFilter(ULXHand instance, ULXFilterHand filter);
/* Hands a key and its translation (instance's code set) to a filter that
 * takes them. A filter result: FilterAccessError for a null filter. */
int ulxUpdateFilter(ULXHand instance, ULXFilterHand filter, ULXInputText key,
                    ULXInputText translation);
/* The filter numbers registered for the instance's language into list,
 * at most *count of them, *count receiving their number. 0, or
 * ULX_PARAMETERERROR for a null list. */
int ulxGetAvailableFilters(ULXHand instance, unsigned int *list, unsigned int *count);
/* The description of filter n of the instance's language into text
 * (ULX_FILTER_DESCRIPTION_SIZE bytes, or 16-bit units in a UCS-2
 * language); "Unknown Filter" for a number without one. A filter
 * result. */
int ulxGetFilterDescription(ULXHand instance, unsigned int filter, void *text);

/* Registers a concatenative voice's data under a voice number; the
 * attributes receive the data's rate code and language. 0 done, 1 no
 * instance (or busy), 2 refused (already registered), 3 bad arguments. */
int ulxRegisterVoice(ULXHand instance, int voice, void *voiceData, ULXVoiceAttrib *attributes);
/* Removes a voice registration and gives its data back in *voiceData
 * (left as it was when the voice was not registered: result 2). Results as
 * ulxRegisterVoice. */
int ulxUnregisterVoice(ULXHand instance, int voice, ULXVoiceAttrib *attributes, void **voiceData);

/* ---- Handle layer ----
 * Results: 0 (or a documented positive value) success, negative failure;
 * -3 for an unknown handle (-22 for voice registration). */

typedef struct ULXInstance2Handle_ *ULXhand;
typedef struct ULXDictHandle_ *ULXdictHand;
typedef struct ULXFilterHandle_ *ULXfilterHand;
typedef struct ULXRomanizerManager_ ULXromanizerManager;
typedef struct ULXFilterManager_ ULXfilterManager;
typedef int32_t ULXresult;
typedef const void *ULXinputText;
typedef int32_t ULXboolean;
typedef int32_t ULXcodeSet;
typedef int32_t ULXparameterType;
typedef int32_t ULXparameter;
typedef int32_t ULXsynthMode;
typedef int32_t ULXdictVolume;
typedef char ULXsystemChar;
/* (handle, message, value, data): 0 done, -1 offer again, -18 abort. */
typedef int32_t (*ULXcallbackHandle)(void *handle, int32_t message, intptr_t value, void *data);

/* Audio output: encoding 0 default, 2 linear, 3 mu-law, 4 A-law; rate and
 * bits 0 take the format's default; a device number in decimal or a file
 * name whose extension selects wav, au, snd, ral or rau. */
typedef struct ULXaudioFormat ULXaudioFormat;
typedef struct ULXsampleFormat ULXsampleFormat;
/* libulx's own sources (ULX_SYNTH_SIDE) define both records, with this
 * layout, in their synthesis headers. */
#ifndef ULX_SYNTH_SIDE
struct ULXaudioFormat {
    int32_t encoding;
    int32_t sampleRate;
    int32_t bitsPerSample;
    const char *outputName;
    int32_t numDeviceBlocks;
    int32_t sizeDeviceBlocks;
    int32_t numPrerollDeviceBlocks;
    int32_t sizePrerollDeviceBlocks;
};
struct ULXsampleFormat {
    int32_t encoding;
    int32_t sampleRate;
    int32_t bitsPerSample;
};
#endif

/* The version numbers, 6, 7, 4 and 1, into the four variables; a null
 * pointer stops there with -3 (the ones before it filled). */
ULXresult ulxVersion2(ULXint32 *major, ULXint32 *minor, ULXint32 *build, ULXint32 *minorBuild);
/* Speaks a text of size bytes (or units) in a code set on a temporary
 * instance and waits for it; 0 or a negative result. */
ULXresult ulxSpeakText2(ULXinputText text, ULXint32 size, ULXcodeSet codeSet,
                        ULXboolean annotations);
/* A new instance for a packed language value into *out; 0, -3 for a null
 * out, or the language set-up's negative result (-14: no language
 * configured), *out left null. */
ULXresult ulxNew2(ULXhand *out, ULXLanguageDialect language);
/* Destroys an instance; 0. */
ULXresult ulxDelete2(ULXhand h);
/* Stops the instance and sets it to a language's initial state; 0 or the
 * failing step's result. */
ULXresult ulxReset2(ULXhand h, ULXLanguageDialect language);
/* The instance's romanizer manager, for libulx's own code; null for an
 * unknown handle. */
ULXromanizerManager *ulxGetRomMngr2(ULXhand h);
/* The instance's filter manager, for libulx's own code; null for an
 * unknown handle. */
ULXfilterManager *ulxGetFilterMngr2(ULXhand h);
/* 3 while the instance synthesizes, else 2. */
ULXresult ulxCheckSynthesizing2(ULXhand h);
/* Reads a synthesis-side parameter of a type into *value; 0 or negative. */
ULXresult ulxGetParam2(ULXhand h, ULXparameterType type, ULXparameter param, ULXint32 *value);
/* Sets a synthesis-side parameter of a type; 0 or negative. */
ULXresult ulxSetParam2(ULXhand h, ULXparameterType type, ULXparameter param, ULXint32 value);
/* Makes standard voice 1 to 8 the active voice; 0 or negative. */
ULXresult ulxSetStandardVoice2(ULXhand h, ULXint32 voice);
/* Stops synthesis and output at once; 0 or negative. */
ULXresult ulxStop2(ULXhand h);
/* Adds text of size bytes (or 16-bit units) in a code set, with
 * annotations on or off, for a synthesis mode; 0 or negative. */
ULXresult ulxAddText2(ULXhand h, ULXinputText text, ULXint32 size, ULXcodeSet codeSet,
                      ULXboolean annotations, ULXsynthMode mode);
/* Adds an index at the current text position; 0 or negative. */
ULXresult ulxInsertIndex2(ULXhand h, ULXint32 index);
/* Marks the end of the input; 0 or negative. */
ULXresult ulxSynthesize2(ULXhand h);
/* Waits until the speech has ended, delivering the callbacks on this
 * thread: 0 done, 1 paused, -18 aborted by the callback, other negative
 * values on failure. */
ULXresult ulxSynchronize2(ULXhand h);
/* Delivers the callbacks that are ready without waiting: 3 while
 * speaking, 1 paused, negative on failure. */
ULXresult ulxPoll2(ULXhand h);
/* Pauses (true) or resumes (false) the output; 0 or negative. */
ULXresult ulxPause2(ULXhand h, ULXboolean on);
/* Samples into buffer (size in bytes) in format (rate 0: the default);
 * a null buffer unregisters. The callback receives message 1 with the byte
 * count. 0 or negative. */
ULXresult ulxRegisterSampleBuffer2(ULXhand h, ULXint16 *buffer, ULXint32 size,
                                   ULXsampleFormat *format);
/* Phoneme text into buffer (size bytes); code set must be 7 (else -7);
 * a null buffer unregisters. 0 or negative. */
ULXresult ulxRegisterPhonemeBuffer2(ULXhand h, ULXinputText buffer, ULXint32 size,
                                    ULXcodeSet codeSet);
/* Stores the callback for the messages of the instance (the handle it
 * receives is the instance's own); it runs on the thread inside
 * ulxSynchronize2 or ulxPoll2. 0 or negative. */
ULXresult ulxRegisterCallback2(ULXhand h, ULXcallbackHandle callback, void *data, ULXint16 message,
                               void *window);
/* Closes the audio output (a sound file is then complete); 0 or
 * negative. */
ULXresult ulxDeleteAudioFormat2(ULXhand h);
/* Opens the audio output that format describes (outputName a device
 * number in decimal or a file name); the fields left 0 take the format's
 * defaults and receive the values in force. 0, -4 when unsupported, or
 * negative. */
ULXresult ulxNewAudioFormat2(ULXhand h, ULXaudioFormat *format);
/* Holds the synthesis thread until ulxUnblock2; 0 or negative. */
ULXresult ulxBlock2(ULXhand h);
/* Lets a blocked synthesis thread go on; 0 or negative. */
ULXresult ulxUnblock2(ULXhand h);
/* Clears the synthesis side's errors; 0 or negative. */
ULXresult ulxClearErrors2(ULXhand h);
/* A new dictionary for a packed language into *out; 0 or negative. */
ULXresult ulxNewDict2(ULXhand h, ULXint32 language, ULXdictHand *out);
/* Deletes a dictionary; 0 or negative. */
ULXresult ulxDeleteDict2(ULXhand h, ULXdictHand dict);
/* The active dictionary of a language into *out (null when none); 0 or
 * negative. */
ULXresult ulxGetActiveDict2(ULXhand h, ULXint32 language, ULXdictHand *out);
/* Activates a dictionary for its language; 0 or negative. */
ULXresult ulxActivateDict2(ULXhand h, ULXdictHand dict);
/* Deactivates a dictionary; 0 or negative. */
ULXresult ulxDeactivateDict2(ULXhand h, ULXdictHand dict);
/* The packed language of a dictionary into *language; 0 or negative. */
ULXresult ulxGetDictLanguage2(ULXhand h, ULXdictHand dict, ULXint32 *language);
/* Loads a volume from a file (a name in the system's code set); 0 or
 * negative. */
ULXresult ulxLoadDictVolume2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                             ULXsystemChar *fileName);
/* Saves a volume into a file; 0 or negative. */
ULXresult ulxSaveDictVolume2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                             ULXsystemChar *fileName);
/* Looks a key (keySize bytes or units, in codeSet) up: *translation and
 * *translationSize receive the entry, valid until the next dictionary
 * call. 0 or negative. */
ULXresult ulxLookupDict2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                         ULXint32 keySize, ULXinputText *translation, ULXint32 *translationSize,
                         ULXcodeSet codeSet);
/* Sets (or, with a null translation, removes) a key's translation; 0 or
 * negative. */
ULXresult ulxUpdateDict2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                         ULXint32 keySize, ULXinputText translation, ULXint32 translationSize,
                         ULXcodeSet codeSet);
/* The first entry of a volume into the four out variables (texts in
 * codeSet, valid until the next dictionary call); 0 or negative. */
ULXresult ulxFindFirstDictEntry2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                 ULXinputText *key, ULXint32 *keySize, ULXinputText *translation,
                                 ULXint32 *translationSize, ULXcodeSet codeSet);
/* The next entry of a volume; 0 or negative (no entry left). */
ULXresult ulxFindNextDictEntry2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                ULXinputText *key, ULXint32 *keySize, ULXinputText *translation,
                                ULXint32 *translationSize, ULXcodeSet codeSet);
/* As ulxUpdateDict2 with a part of speech, for the romanizer's volume of a
 * language; 0 or negative. */
ULXresult ulxUpdateDictExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                            ULXint32 keySize, ULXinputText translation, ULXint32 translationSize,
                            ULXcodeSet codeSet, ULXPartOfSpeech partOfSpeech,
                            ULXLanguageDialect language);
/* As ulxLookupDict2 with the part of speech, for the romanizer's volume of
 * a language; 0 or negative. */
ULXresult ulxLookupDictExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                            ULXint32 keySize, ULXinputText *translation, ULXint32 *translationSize,
                            ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language);
/* As ulxFindFirstDictEntry2 with the part of speech, for a language;
 * 0 or negative. */
ULXresult ulxFindFirstDictEntryExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                    ULXinputText *key, ULXint32 *keySize, ULXinputText *translation,
                                    ULXint32 *translationSize, ULXcodeSet codeSet,
                                    ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language);
/* As ulxFindNextDictEntry2 with the part of speech; 0 or negative. */
ULXresult ulxFindNextDictEntryExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                   ULXinputText *key, ULXint32 *keySize, ULXinputText *translation,
                                   ULXint32 *translationSize, ULXcodeSet codeSet,
                                   ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language);
/* Loads filter number filter of a language into *out (-3 for a negative
 * number); 0 or negative. */
ULXresult ulxNewFilter2(ULXhand h, ULXint32 language, ULXint32 filter, ULXfilterHand *out);
/* Unloads a filter; 0 or negative. */
ULXresult ulxDeleteFilter2(ULXhand h, ULXfilterHand filter);
/* Activates a filter by handle; 0 or negative. */
ULXresult ulxActivateFilter2(ULXhand h, ULXfilterHand filter);
/* Deactivates a filter by handle; 0 or negative. */
ULXresult ulxDeactivateFilter2(ULXhand h, ULXfilterHand filter);
/* Activates a loaded filter by number; 0 or negative. */
ULXresult ulxActivateFilterEx2(ULXhand h, ULXint32 filter);
/* Deactivates a filter by number; 0 or negative. */
ULXresult ulxDeactivateFilterEx2(ULXhand h, ULXint32 filter);
/* The filter numbers of a language into list (*count in: its room;
 * out: how many); 0 or negative. */
ULXresult ulxGetAvailableFilters2(ULXhand h, ULXint32 language, int *list, int *count);
/* The description of a language's filter into description
 * (ULX_FILTER_DESCRIPTION_SIZE bytes); 0 or negative. */
ULXresult ulxGetFilterDescription2(ULXhand h, ULXint32 language, ULXint32 filter,
                                   char *description);
/* Whether filter number filter acts on the text: nonzero when active; 0
 * for an unknown handle. */
ULXresult ulxIsFilterActive2(ULXhand h, ULXint32 filter);
/* Hands a key and a value (sizes in bytes or units, in codeSet) to a
 * filter; 0 or negative. */
ULXresult ulxUpdateFilter2(ULXhand h, ULXfilterHand filter, ULXinputText key, ULXint32 keySize,
                           ULXinputText value, ULXint32 valueSize, ULXcodeSet codeSet);
/* Registers concatenative voice data under a voice number; the
 * attributes receive its rate code and language. 0, -22 for an unknown
 * handle, or negative. */
ULXresult ulxRegisterVoice2(ULXhand h, int voice, void *data, ULXVoiceAttrib *attributes);
/* Removes a voice registration and gives its data back in *data; 0, -22
 * for an unknown handle, or negative. */
ULXresult ulxUnregisterVoice2(ULXhand h, int voice, ULXVoiceAttrib *attributes, void **data);

#ifdef __cplusplus
}
#endif

#endif /* ULX_H */
