/* Public interface of libulx.
 *
 * This file starts with the types that modules share with libulx; the
 * speech functions are declared further down as they are added. C99 and
 * C++17 clean. */
#ifndef ULX_H
#define ULX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Packed language value: language << 16 | code set << 8 | dialect. */
typedef uint32_t ULXLanguageDialect;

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

#ifdef __cplusplus
}
#endif

#endif /* ULX_H */
