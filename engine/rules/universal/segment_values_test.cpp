// Segment values on fixture segments read from chart scripts: formant
// targets, the nasal zero, the glottal onset, a stop's burst, a final
// voiced release, a fricative's noise, a breathy word.
#include <gtest/gtest.h>

#include "acoustic_test_util.h"

using namespace acoustic_test;

namespace {

// A segment rig with the word defaults in force (male voice, 11025 Hz).
struct Seg : Rig {
    explicit Seg(const std::vector<Phone> &phones, const std::vector<Span> &spans = {}) {
        ok = load(phones, spans);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
    }
    bool ok = false;
    void defaults() { EXPECT_EQ(set_seg_default_acoustic_vals(rx), 0); }
};

}  // namespace

TEST(SegmentValues, FormantTargets) {
    struct Case {
        double start, end;  // the segment's times
        int s, e;           // its targets
        Points want;
    } cases[] = {
        // A very short segment gets one averaged value at both ends.
        {100, 112, 1500, 1700, {{100, 1600}, {112, 1600}}},
        {100, 180, 1500, 1700, {{100, 1500}, {180, 1700}}},
        // No start target: the end target holds over the segment.
        {100, 180, -1, 2000, {{100, 2000}, {180, 2000}}},
        {100, 180, 1500, -1, {{100, 1500}, {180, 1500}}},
        // A start below 1 that is not -1: the end value at the end only.
        {100, 180, 0, 2000, {{180, 2000}}},
        {100, 180, -1, -1, {}},
    };
    for (const Case &c : cases) {
        Seg r({{"a", 80}});
        ASSERT_TRUE(r.ok) << r.error;
        r.segment(1, c.start, c.end);
        r.defaults();
        VarStruct t = r.g().track_F2, s{}, e{};
        univ::setShort(s, c.s);
        univ::setShort(e, c.e);
        EXPECT_EQ(doF(r.rx, &t, &s, &e), 0);
        EXPECT_EQ(r.track(2), c.want) << c.start << ".." << c.end << " " << c.s << " " << c.e;
    }
}
