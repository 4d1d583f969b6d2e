// Host callback types through which the engine reports samples, indices,
// phone placements and announced durations.
#ifndef ENGINE_FRAME_ENGINE_CALLBACKS_H
#define ENGINE_FRAME_ENGINE_CALLBACKS_H

#include <cstdint>

extern "C" {
// Samples are valid only during the call; the result is not used.
typedef int (*EngineSampleCallback)(int count, int32_t *samples, void *data);
typedef int (*EngineIndexCallback)(int32_t value, void *data);
typedef int (*EnginePhonemeCallback)(int32_t phoneme, int32_t position, void *data);
typedef void (*DurationCallbackFn)(int32_t start, int32_t length, void *data);
}

#endif
