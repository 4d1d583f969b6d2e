// The breakpoints of a parameter track as the tests read them.
#ifndef UNIVERSAL_TRACK_POINTS_H
#define UNIVERSAL_TRACK_POINTS_H

#include <cmath>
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

// A track's value at time t: linear between its breakpoints, held past the
// last (0 when it has none).
inline int valueAt(const std::vector<std::pair<int, int>> &p, int t) {
    for (size_t i = 0; i + 1 < p.size(); i++)
        if (p[i].first <= t && t <= p[i + 1].first) {
            double d = p[i + 1].first - p[i].first;
            double w = d > 0 ? (t - p[i].first) / d : 0;
            return static_cast<int>(std::lround(p[i].second + w * (p[i + 1].second - p[i].second)));
        }
    return p.empty() ? 0 : p.back().second;
}

}  // namespace track_points

#endif
