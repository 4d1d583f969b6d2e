// The engine-link state: the per-instance record of the engine boundary.
#ifndef MANDARIN_ENGINE_LINK_H
#define MANDARIN_ENGINE_LINK_H

#include <atomic>
#include <cstdint>

struct EngineLinkState {
    int32_t started = 0;
    int32_t ended = 0;
    std::atomic<int32_t> busy{0};
    // EngineErrorCode of the last entry; written from another thread by a
    // flush or an abort, hence atomic.
    std::atomic<int32_t> error_code{0};
    // Set once the synthesizer's 28 tracks exist (the back end writes it).
    int tracks_made = 0;
};

#endif
