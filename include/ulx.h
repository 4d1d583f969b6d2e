/* Public interface of libulx.
 *
 * The types that modules share with libulx, then the speech functions:
 * the instance interface on ULXHand and the handle layer on ULXhand.
 * Handles are numbers handed out by libulx, never addresses; a handle that
 * was deleted stays invalid for good.  C99 and C++17 clean. */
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

typedef int32_t Boolean;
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
 * index (address of a PhonemeIndexData), 4 word index, 5 string index and
 * 6 audio index (address of the text), 7 synthesis break, 50 voice
 * concatenative (1) or not (0). */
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

/* Status bits of ulxProgStatus. */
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

ULXHand ulxNew(void);
ULXHand ulxNewEx(ULXLanguageDialect language);
ULXHand ulxDelete(ULXHand instance);
Boolean ulxReset(ULXHand instance);

int ulxGetParam(ULXHand instance, ULXParam param);
int ulxSetParam(ULXHand instance, ULXParam param, int value);
int _ulxSetParam(ULXHand instance, ULXParam param, int value);
int ulxGetDefaultParam(ULXParam param);
int ulxSetDefaultParam(ULXParam param, int value);

Boolean ulxAddText(ULXHand instance, ULXInputText text);
Boolean ulxInsertIndex(ULXHand instance, int index);
Boolean ulxSynthesize(ULXHand instance);
Boolean ulxSynchronize(ULXHand instance);
Boolean ulxSpeaking(ULXHand instance);
Boolean ulxSyncWait(ULXHand instance, ULXint32 milliseconds);
Boolean ulxClearInput(ULXHand instance);
Boolean ulxStop(ULXHand instance);
Boolean ulxPause(ULXHand instance, Boolean on);
Boolean ulxGeneratePhonemes(ULXHand instance, int size, void *buffer);
int ulxGetIndex(ULXHand instance);
Boolean ulxSpeakText(ULXInputText text, Boolean annotations);
Boolean ulxSpeakTextEx(ULXInputText text, Boolean annotations, ULXLanguageDialect language);
Boolean ulxTestPhrase(ULXHand instance);
Boolean ulxSynthesizeFile(ULXHand instance, const void *fileName);
/* One piece of a file into a buffer of ULX_READ_FILE_SIZE units (bytes
 * for a multibyte file, 16-bit units for a UCS-2 one). */
void *ulxReadFile(FILE *file, void *buffer, Boolean isUCS);
UInt16 *fgetUCS2(UInt16 *buffer, int n, FILE *file);
int ulxGetFilteredText(ULXHand instance, ULXFilterHand filter, ULXInputText input,
                       ULXInputText *output);
void ulxSynchronizeSynth(ULXHand instance);

Boolean ulxSetOutputDevice(ULXHand instance, int device);
Boolean ulxSetOutputFilename(ULXHand instance, const void *fileName);
Boolean ulxSetOutputBuffer(ULXHand instance, int size, short *buffer);
void ulxRegisterCallback(ULXHand instance, ULXCallback callback, void *data);

int ulxProgStatus(ULXHand instance);
void ulxErrorMessage(ULXHand instance, void *buffer);
void ulxClearErrors(ULXHand instance);
void ulxVersion(char *buffer);
Boolean ulxIsBeingReentered(ULXHand instance);

Boolean ulxCopyVoice(ULXHand instance, int voiceFrom, int voiceTo);
Boolean ulxGetVoiceName(ULXHand instance, int voice, void *name);
Boolean ulxSetVoiceName(ULXHand instance, int voice, const void *name);
int ulxGetVoiceParam(ULXHand instance, int voice, ULXVoiceParam param);
int ulxSetVoiceParam(ULXHand instance, int voice, ULXVoiceParam param, int value);
int ulxGetAvailableLanguages(ULXLanguageDialect *list, int *count);

ULXDictHand ulxNewDict(ULXHand instance);
ULXDictHand ulxGetDict(ULXHand instance);
ULXDictError ulxSetDict(ULXHand instance, ULXDictHand dict);
ULXDictHand ulxDeleteDict(ULXHand instance, ULXDictHand dict);
ULXDictError ulxLoadDict(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                         const void *fileName);
ULXDictError ulxSaveDict(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                         const void *fileName);
/* A null translation removes the key. */
ULXDictError ulxUpdateDict(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                           ULXInputText key, ULXInputText translation);
ULXDictError ulxUpdateDictA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                            const void *key, const void *translation,
                            ULXPartOfSpeech partOfSpeech);
/* Texts handed out stay valid until the next search or lookup. */
ULXDictError ulxDictFindFirst(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                              ULXInputText *key, ULXInputText *translation);
ULXDictError ulxDictFindNext(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                             ULXInputText *key, ULXInputText *translation);
ULXDictError ulxDictFindFirstA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                               const void **key, const void **translation,
                               ULXPartOfSpeech *partOfSpeech);
ULXDictError ulxDictFindNextA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                              const void **key, const void **translation,
                              ULXPartOfSpeech *partOfSpeech);
ULXInputText ulxDictLookup(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                           ULXInputText key);
ULXDictError ulxDictLookupA(ULXHand instance, ULXDictHand dict, ULXDictVolume volume,
                            const void *key, const void **translation,
                            ULXPartOfSpeech *partOfSpeech);

ULXFilterHand ulxNewFilter(ULXHand instance, unsigned int filter);
ULXFilterHand ulxDeleteFilter(ULXHand instance, ULXFilterHand filter);
int ulxActivateFilter(ULXHand instance, ULXFilterHand filter);
int ulxSetFilter(ULXHand instance, ULXFilterHand filter);
int ulxDeactivateFilter(ULXHand instance, ULXFilterHand filter);
int ulxUpdateFilter(ULXHand instance, ULXFilterHand filter, ULXInputText key,
                    ULXInputText translation);
int ulxGetAvailableFilters(ULXHand instance, unsigned int *list, unsigned int *count);
int ulxGetFilterDescription(ULXHand instance, unsigned int filter, void *text);

/* Voice registration results: 0 done, 1 no instance (or busy), 2 refused,
 * 3 bad arguments. The attributes receive the voice data's rate code and
 * language. */
int ulxRegisterVoice(ULXHand instance, int voice, void *voiceData, ULXVoiceAttrib *attributes);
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

ULXresult ulxVersion2(ULXint32 *major, ULXint32 *minor, ULXint32 *build, ULXint32 *minorBuild);
ULXresult ulxSpeakText2(ULXinputText text, ULXint32 size, ULXcodeSet codeSet,
                        ULXboolean annotations);
ULXresult ulxNew2(ULXhand *out, ULXLanguageDialect language);
ULXresult ulxDelete2(ULXhand h);
ULXresult ulxReset2(ULXhand h, ULXLanguageDialect language);
ULXromanizerManager *ulxGetRomMngr2(ULXhand h);
ULXfilterManager *ulxGetFilterMngr2(ULXhand h);
ULXresult ulxCheckSynthesizing2(ULXhand h);
ULXresult ulxGetParam2(ULXhand h, ULXparameterType type, ULXparameter param, ULXint32 *value);
ULXresult ulxSetParam2(ULXhand h, ULXparameterType type, ULXparameter param, ULXint32 value);
ULXresult ulxSetStandardVoice2(ULXhand h, ULXint32 voice);
ULXresult ulxStop2(ULXhand h);
ULXresult ulxAddText2(ULXhand h, ULXinputText text, ULXint32 size, ULXcodeSet codeSet,
                      ULXboolean annotations, ULXsynthMode mode);
ULXresult ulxInsertIndex2(ULXhand h, ULXint32 index);
ULXresult ulxSynthesize2(ULXhand h);
ULXresult ulxSynchronize2(ULXhand h);
ULXresult ulxPoll2(ULXhand h);
ULXresult ulxPause2(ULXhand h, ULXboolean on);
ULXresult ulxRegisterSampleBuffer2(ULXhand h, ULXint16 *buffer, ULXint32 size,
                                   ULXsampleFormat *format);
ULXresult ulxRegisterPhonemeBuffer2(ULXhand h, ULXinputText buffer, ULXint32 size,
                                    ULXcodeSet codeSet);
ULXresult ulxRegisterCallback2(ULXhand h, ULXcallbackHandle callback, void *data,
                               ULXint16 message, void *window);
ULXresult ulxDeleteAudioFormat2(ULXhand h);
ULXresult ulxNewAudioFormat2(ULXhand h, ULXaudioFormat *format);
ULXresult ulxBlock2(ULXhand h);
ULXresult ulxUnblock2(ULXhand h);
ULXresult ulxClearErrors2(ULXhand h);
ULXresult ulxNewDict2(ULXhand h, ULXint32 language, ULXdictHand *out);
ULXresult ulxDeleteDict2(ULXhand h, ULXdictHand dict);
ULXresult ulxGetActiveDict2(ULXhand h, ULXint32 language, ULXdictHand *out);
ULXresult ulxActivateDict2(ULXhand h, ULXdictHand dict);
ULXresult ulxDeactivateDict2(ULXhand h, ULXdictHand dict);
ULXresult ulxGetDictLanguage2(ULXhand h, ULXdictHand dict, ULXint32 *language);
ULXresult ulxLoadDictVolume2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                             ULXsystemChar *fileName);
ULXresult ulxSaveDictVolume2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                             ULXsystemChar *fileName);
ULXresult ulxLookupDict2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                         ULXint32 keySize, ULXinputText *translation, ULXint32 *translationSize,
                         ULXcodeSet codeSet);
ULXresult ulxUpdateDict2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                         ULXint32 keySize, ULXinputText translation, ULXint32 translationSize,
                         ULXcodeSet codeSet);
ULXresult ulxFindFirstDictEntry2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                 ULXinputText *key, ULXint32 *keySize, ULXinputText *translation,
                                 ULXint32 *translationSize, ULXcodeSet codeSet);
ULXresult ulxFindNextDictEntry2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                ULXinputText *key, ULXint32 *keySize, ULXinputText *translation,
                                ULXint32 *translationSize, ULXcodeSet codeSet);
ULXresult ulxUpdateDictExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                            ULXint32 keySize, ULXinputText translation, ULXint32 translationSize,
                            ULXcodeSet codeSet, ULXPartOfSpeech partOfSpeech,
                            ULXLanguageDialect language);
ULXresult ulxLookupDictExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText key,
                            ULXint32 keySize, ULXinputText *translation,
                            ULXint32 *translationSize, ULXPartOfSpeech *partOfSpeech,
                            ULXLanguageDialect language);
ULXresult ulxFindFirstDictEntryExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                    ULXinputText *key, ULXint32 *keySize,
                                    ULXinputText *translation, ULXint32 *translationSize,
                                    ULXcodeSet codeSet, ULXPartOfSpeech *partOfSpeech,
                                    ULXLanguageDialect language);
ULXresult ulxFindNextDictEntryExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                   ULXinputText *key, ULXint32 *keySize,
                                   ULXinputText *translation, ULXint32 *translationSize,
                                   ULXcodeSet codeSet, ULXPartOfSpeech *partOfSpeech,
                                   ULXLanguageDialect language);
ULXresult ulxNewFilter2(ULXhand h, ULXint32 language, ULXint32 filter, ULXfilterHand *out);
ULXresult ulxDeleteFilter2(ULXhand h, ULXfilterHand filter);
ULXresult ulxActivateFilter2(ULXhand h, ULXfilterHand filter);
ULXresult ulxDeactivateFilter2(ULXhand h, ULXfilterHand filter);
ULXresult ulxActivateFilterEx2(ULXhand h, ULXint32 filter);
ULXresult ulxDeactivateFilterEx2(ULXhand h, ULXint32 filter);
ULXresult ulxGetAvailableFilters2(ULXhand h, ULXint32 language, int *list, int *count);
ULXresult ulxGetFilterDescription2(ULXhand h, ULXint32 language, ULXint32 filter,
                                   char *description);
ULXresult ulxIsFilterActive2(ULXhand h, ULXint32 filter);
ULXresult ulxUpdateFilter2(ULXhand h, ULXfilterHand filter, ULXinputText key, ULXint32 keySize,
                           ULXinputText value, ULXint32 valueSize, ULXcodeSet codeSet);
ULXresult ulxRegisterVoice2(ULXhand h, int voice, void *data, ULXVoiceAttrib *attributes);
ULXresult ulxUnregisterVoice2(ULXhand h, int voice, ULXVoiceAttrib *attributes, void **data);

#ifdef __cplusplus
}
#endif

#endif /* ULX_H */
