// The breakpoints of a parameter track as the tests read them.
#ifndef UNIVERSAL_TRACK_POINTS_H
#define UNIVERSAL_TRACK_POINTS_H

#include <utility>
#include <vector>

#include <klatt/param_tracks.h>

namespace track_points {

// (time, value) of each breakpoint of track t; the read consumes them.
inline std::vector<std::pair<int, int>> readTrack(DlangState *d, int t) {
    std::vector<std::pair<int, int>> out;
    int32_t time = 0, value = 0;
    if (!arrayStreamFirstVal(d, t, &time, &value)) return out;
    do out.emplace_back(time, value);
    while (arrayStreamNextVal(d, t, &time, &value));
    return out;
}

}  // namespace track_points

#endif
