// Track filters and voice adjustments: the values of a word's voice (head
// size, female voice, 8000 Hz) before they reach the tracks, the word's
// defaults of open quotient, tilt, aspiration, bandwidths and upper
// formants, and three adjustments the language rules call.
#include <algorithm>
#include <climits>

#include <speech_literals.h>

#include "speech_passes2.h"

using namespace univ;
using namespace rk;
namespace ph = val::phone_backness;
namespace pl = val::phone_place_of_artic;
namespace pn = val::phone_name;

namespace {

// Head size 50 is the neutral point: filterValue skips size_filter there, and
// set_word_default_acoustic_vals derives a size_factor of 100 from it.
int head(RuleGlobals &g) {
    return klattField(g, fld::klatt::hed_size);
}
int tract(RuleGlobals &g) {
    return klattField(g, fld::klatt::vocal_tract);
}
// An exact match: at another rate, such as 11025, eightkHz_filter is not called and tilt and
// aspiration keep their full size.
bool at8k(RuleGlobals &g) {
    return klattField(g, fld::klatt::sr) == 8000;
}
// Goes by voice_sex, not by the vocal tract field. The two are separate conditions here: the range
// rows and the B3 widening ask for the sex, while the word defaults and the B4 rules ask for
// tract().
bool female(RuleGlobals &g) {
    return sv(g.voice_sex) == sv(g.sex_female);
}

// A female voice's formants by range: value x factor up to `upto`, or a
// fixed result; F4 and F5 only when the segment gives them a target.
struct RangeRow {
    int formant;  // 1 to 5
    int upto;     // the range's top (inclusive)
    // Not used in a row whose result is above 0.
    double factor;
    int result;  // above 0: the value becomes this
};
// The first row of the formant whose top is not below the value wins, so the rows of one formant
// must stay in rising order of upto, with INT_MAX last to catch the rest. F2 at 1200 is past 1100
// but within 1300, so it becomes 1200 x 1.15 = 1380. The fixed results carry on where the factors
// end: 3650 x 1.15 is about 4197, and above that F4 is 4200.
constexpr RangeRow kRangeRows[] = {
    {1, 350, 1.07, 0},
    {1, 500, 1.10, 0},
    {1, 650, 1.18, 0},
    {1, INT_MAX, 1.25, 0},
    {2, 1100, 1.07, 0},
    {2, 1300, 1.15, 0},
    {2, 1700, 1.17, 0},
    {2, INT_MAX, 1.21, 0},
    {3, INT_MAX, 1.19, 0},
    {4, 3000, 1.2, 0},
    {4, 3650, 1.15, 0},
    {4, INT_MAX, 0, 4200},
    {5, 2700, 1.2, 0},
    {5, 3999, 1.15, 0},
    {5, INT_MAX, 0, 4600},
};

// The word's bandwidth and upper formant defaults, first matching row.
enum class BandCond { small_head_female, tract1_breathy, tract1, tract0 };
struct BandRow {
    BandCond cond;
    int16_t b1, b2, b3, b4, b5, f4, f5;
};
// Order matters: small_head_female and tract1_breathy stand before tract1, which would otherwise
// take their words. A vocal tract other than 0 or 1, without the small head flag, matches no row
// and leaves the word's values as they were.
constexpr BandRow kBandRows[] = {
    {BandCond::small_head_female, 200, 100, 350, 500, 500, 4200, 4600},
    {BandCond::tract1_breathy, 350, 100, 350, 1000, 1000, 4200, 4600},
    {BandCond::tract1, 300, 200, 150, 300, 500, 4200, 4600},
    {BandCond::tract0, 120, 100, 150, 330, 260, 3600, 3900},
};

// The aspiration a segment keeps against the word's tilt T, by the next
// phone: aspiration_amp - share x T, first matching row.
enum class Lang { any, english, chinese, other, not_english };
enum class Next {
    front_low,               // front and low
    front_y_H_low,           // front, y, H or low
    not_back_lab_w_l_pause,  // neither back, labial, w, l nor #
    pause_after_non_labial,  // # after a phone that is not labial
    front_or_y_glide,        // front or _y
    front_or_y,              // front or y
    not_back_or_pause,       // not back, or #
    back_high,               // back and high
    any,                     // also when no phone follows
};
struct AspRow {
    Lang lang;
    Next next;
    double share;  // below 0: unchanged
};
// Special rows come first and the catch-all last. With tilt 36 and aspiration 50, an English t as
// next phone takes the 0.5 row: 50 - 18 = 32. An o falls through to the last row: 50 - 10.8, cut
// to 39. The back_high row has to precede the last one, or those phones would lose 30 % of the
// tilt as well.
constexpr AspRow kAspRows[] = {
    {Lang::any, Next::front_low, 0.65},
    {Lang::english, Next::front_y_H_low, 0.6},
    {Lang::english, Next::not_back_lab_w_l_pause, 0.5},
    {Lang::english, Next::pause_after_non_labial, 0.5},
    {Lang::chinese, Next::front_or_y_glide, 0.6},
    {Lang::other, Next::front_or_y, 0.6},
    {Lang::not_english, Next::not_back_or_pause, 0.5},
    {Lang::any, Next::back_high, -1},
    {Lang::any, Next::any, 0.3},
};

// A phone beside the segment's end, if the scan met one. The accessors read tok without looking at
// found, so test found before calling them.
struct PhoneSeen {
    bool found;
    VarStruct *tok;
    int f(int field) const { return tokenField(*tok, stm::phone, field); }
    int name() const { return f(fld::phone::name); }
    bool back() const { return f(fld::phone::backness) == ph::back; }
    bool front() const { return f(fld::phone::backness) == ph::front; }
    bool place(int v) const { return f(fld::phone::place_of_artic) == v; }
};

// The language codes are compared with globals, not constants, so those globals must be set before
// a row is chosen.
bool langHolds(RuleGlobals &g, Lang l) {
    int c = sv(g.current_language);
    bool eng = c == sv(g.lang_english), chi = c == sv(g.lang_chinese);
    switch (l) {
    case Lang::english:
        return eng;
    case Lang::chinese:
        return chi;
    case Lang::other:
        return !eng && !chi;
    case Lang::not_english:
        return !eng;
    case Lang::any:
        break;
    }
    return true;
}

// The catch-all is answered before the check for a phone, which makes it the one condition that
// can hold at the end of the stream. The rest need next, and pause_after_non_labial needs before
// as well.
bool nextHolds(Next n, const PhoneSeen &next, const PhoneSeen &before) {
    if (n == Next::any) return true;
    if (!next.found) return false;
    int name = next.name();
    switch (n) {
    case Next::front_low:
        return next.front() && next.place(pl::low);
    case Next::front_y_H_low:
        return next.front() || name == pn::y || name == pn::H || next.place(pl::low);
    case Next::not_back_lab_w_l_pause:
        return !next.back() && !next.place(pl::lab) && name != pn::w && name != pn::l &&
               name != pn::u_hash;
    case Next::pause_after_non_labial:
        return before.found && !before.place(pl::lab) && name == pn::u_hash;
    case Next::front_or_y_glide:
        return next.front() || name == pn::u_y;
    case Next::front_or_y:
        return next.front() || name == pn::y;
    case Next::not_back_or_pause:
        return !next.back() || name == pn::u_hash;
    case Next::back_high:
        return next.back() && next.place(pl::high);
    case Next::any:
        break;
    }
    return true;
}

}  // namespace

int size_filter(Rulix_This_Struct *self, V *track, V *value) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short t(p, track), v(p, value);
    auto is = [&](VarStruct &c) { return t.value() == sv(c); };
    // The product is cut to a whole 16-bit number: a B5 of 260 x 8 gives 2080.
    auto scale = [&](double f) { setShort(*v.v(), to16(v.value() * f)); };
    // The first range starts at F0, so pitch is scaled by head size along with the formants. At
    // head size 20 the factor is 115 and an F1 of 500 becomes 575.
    return p.run(
        test(when([&] { return t.value() >= sv(g.track_F0) && t.value() <= sv(g.track_F5); }),
             run([&] { scale(sv(g.size_factor) / 100.0); })),
        test(when([&] { return is(g.track_B5) && head(g) <= 40 && !female(g); }),
             run([&] { scale(8); })),
        test(when([&] { return is(g.track_B4) && tract(g) != 0; }), run([&] {
                 if (head(g) <= 40) scale(1.6);
                 // The ceiling holds for larger heads too, where nothing was widened. For a small
                 // head it comes after the widening: 2000 x 1.6 = 3200 ends at 3000.
                 setShort(*v.v(), std::min<int>(v.value(), 3000));
             })),
        action(put(value, v), succeed()));
}

int filter_by_range(Rulix_This_Struct *self, V *track, V *value) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short t(p, track), v(p, value);
    // Indexed by formant number less one, as is ends. A target above 0 at either end is enough for
    // F4 or F5 to be changed.
    VarStruct *starts[] = {
        &g.seg_F1_start, &g.seg_F2_start, &g.seg_F3_start, &g.seg_F4_start, &g.seg_F5_start};
    VarStruct *ends[] = {&g.seg_F1_end, &g.seg_F2_end, &g.seg_F3_end, &g.seg_F4_end, &g.seg_F5_end};
    return p.run(action(run([&] {
                            // Relies on the tracks F1 to F5 being numbered in order directly after
                            // F0.
                            int n = t.value() - sv(g.track_F0);
                            // Leaves just this step; the value is still written back, unchanged.
                            if (n < 1 || n > 5) return;
                            // F4 and F5 only where the segment gives them a target.
                            if (n >= 4 && sv(*starts[n - 1]) <= 0 && sv(*ends[n - 1]) <= 0) return;
                            // The row is chosen by the value as it arrives, which the head size
                            // may already have scaled.
                            for (const RangeRow &r : kRangeRows) {
                                if (r.formant != n || v.value() > r.upto) continue;
                                setShort(*v.v(),
                                         r.result > 0 ? r.result : to16(v.value() * r.factor));
                                return;
                            }
                        }),
                        put(value, v),
                        succeed()));
}

int eightkHz_filter(Rulix_This_Struct *self, V *track, V *value) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short t(p, track), v(p, value);
    auto is = [&](VarStruct &c) { return t.value() == sv(c); };
    // The factor is applied and cut to 16 bits first, then the ceiling. A factor of 1 makes this a
    // plain ceiling.
    auto cap = [&](double f, int most) {
        setShort(*v.v(), std::min<int>(to16(v.value() * f), most));
    };
    // The ceilings for F3 and F4 lie below 4000 Hz, half the sample rate, which is the highest
    // frequency 8000 samples a second can carry.
    return p.run(test(when([&] { return is(g.track_F3); }), run([&] { cap(1, 3600); })),
                 test(when([&] { return is(g.track_F4); }), run([&] { cap(1, 3900); })),
                 test(when([&] { return is(g.track_B4); }), run([&] {
                          cap(1.5, INT16_MAX);
                          // Replaces the widened value outright, so with vocal tract 1 B4 is 1000
                          // whatever came in. Otherwise 1000 gives 1500, and 2500 gives 3750,
                          // which the next line brings down to 3000.
                          if (tract(g) == 1) setShort(*v.v(), 1000);
                          cap(1, 3000);
                      })),
                 test(when([&] { return is(g.track_B3) && female(g); }), run([&] {
                          // Smaller heads get the wider B3: 200 becomes 1600 below 30, 800 from 30
                          // to 40 and 400 above 40.
                          int h = head(g);
                          if (h < 30)
                              cap(8, 3000);
                          else if (h <= 40)
                              cap(4, 1000);
                          else
                              cap(2, 500);
                      })),
                 action(put(value, v), succeed()));
}

namespace univ {

// Runs the three filters in a fixed order, each on the result of the one before. For a female
// voice of head size 20, an F2 of 1000 is first scaled to 1150, which puts it in the 1.15 row
// rather than the 1.07 row and gives 1322. The 8000 Hz ceilings come last so that they bound what
// the others raised: a female F4 set to 4200 ends at 3900.
int filterValue(Rulix_This_Struct *self, V *track, V *value) {
    RuleGlobals &g = G(self);
    // Copies converted as Short locals would be; the filters change v.
    VarStruct t{}, v{};
    get_parm(self, &t, track, VK_SHORT);
    get_parm(self, &v, value, VK_SHORT);
    const int tr = t.sval;
    auto is = [&](VarStruct &c) { return tr == sv(c); };
    // At 50 the formant factor would be 1. The skip also means B4 does not meet size_filter's
    // ceiling of 3000.
    if (head(g) != 50 &&
        ((tr >= sv(g.track_F0) && tr <= sv(g.track_F5)) || is(g.track_B4) || is(g.track_B5)))
        (void)size_filter(self, &t, &v);
    if (female(g) && tr >= sv(g.track_F1) && tr <= sv(g.track_F5))
        (void)filter_by_range(self, &t, &v);
    if (at8k(g) && (is(g.track_F3) || is(g.track_F4) || is(g.track_B3) || is(g.track_B4)))
        (void)eightkHz_filter(self, &t, &v);
    // The caller's value changes here and not earlier; the filters worked on the copy.
    rk::detail::assign(self, value, &v, false);
    return 0;
}

}  // namespace univ

// The same filtering inside a rule frame of its own, for callers that work through rules.
int run_filters(Rulix_This_Struct *self, V *track, V *value) {
    Proc p(self, {});
    return p.run(action(T(filterValue, track, value), succeed()));
}

// Reads num_formants, which set_klattparms sets, so that call has to come first. The steps run in
// order: source values by vocal tract, then bandwidths, upper formants and size_factor for the
// whole word.
int set_word_default_acoustic_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Breathiness serves as a percentage: 100 gives the full tilt of 36 and aspiration of 50 for
    // vocal tract 1.
    int b = klattField(g, fld::klatt::breathi);
    return p.run_through(
        test(when([&] { return tract(g) == 1; }), run([&] {
                 int n = sv(g.num_formants);
                 setShort(g.word_OQ, n == 3 ? 70 : n == 4 ? 85 : 100);
                 // A set flag keeps the tilt already in word_TL, yet the 8000 Hz reduction and the
                 // small head's addition below still act on it. Breathiness 40 gives 14.4, stored
                 // as 14.
                 if (sv(g.breathy_tilt_flag) == 0) setShort(g.word_TL, to16(b * 36 / 100.0));
                 if (sv(g.breathy_voice_flag) == 0) setShort(g.word_AH, to16(b * 50 / 100.0));
                 if (at8k(g)) {
                     // Comes before the small head's 18 is added, so that part is not reduced. A
                     // tilt of 36 becomes 28 and an aspiration of 50 becomes 40.
                     setShort(g.word_TL, to16(sv(g.word_TL) * 8 / 10.0));
                     setShort(g.word_AH, to16(sv(g.word_AH) * 8 / 10.0));
                 }
                 if (sv(g.small_head_female) == 1) setShort(g.word_TL, sv(g.word_TL) + 18);
             })),
        test(when([&] { return tract(g) == 0; }), run([&] {
                 // Runs from 56 at breathiness 0 to 99 at 100; 50 gives 77.5, stored as 77.
                 setShort(g.word_OQ, to16(b / 100.0 * 43 + 56));
                 if (sv(g.breathy_tilt_flag) == 0) setShort(g.word_TL, to16(b * 35 / 100.0));
                 // Starts from 34, so this voice has aspiration even with no breathiness.
                 if (sv(g.breathy_voice_flag) == 0) setShort(g.word_AH, to16(b * 20 / 100.0 + 34));
             })),
        action(run([&] {
            // The clamped size is stored back in the word's settings and also keeps size_factor
            // between 75 and 125: a head size of 130 is stored as 100 and gives 75.
            int h = std::clamp(head(g), 0, 100);
            rulixPutField(stm::klatt, fld::klatt::hed_size, rxTokenVarArea(&g.word_klatt.var), h);
            for (const BandRow &r : kBandRows) {
                bool hold = r.cond == BandCond::small_head_female ? sv(g.small_head_female) == 1
                            : r.cond == BandCond::tract1_breathy  ? tract(g) == 1 && b == 100
                            : r.cond == BandCond::tract1          ? tract(g) == 1
                                                                  : tract(g) == 0;
                if (!hold) continue;
                setShort(g.word_B1, r.b1);
                setShort(g.word_B2, r.b2);
                setShort(g.word_B3, r.b3);
                setShort(g.word_B4, r.b4);
                setShort(g.word_B5, r.b5);
                setShort(g.word_F4, r.f4);
                setShort(g.word_F5, r.f5);
                // Without this stop a later, more general row would overwrite the one chosen.
                break;
            }
            setShort(g.size_factor, to16(125 - h / 2.0));
        })));
}

// Weighs aspiration and frication against the tilt. The first two steps fetch the phone after the
// segment's end and the one ending there; either may be absent, which its flag records. Then
// aspiration is lowered by the first matching row, and frication is treated by whether voicing
// goes with it.
int adjust_AH_AF_for_TLv_w(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Token next(p, stm::phone), before(p, stm::phone);
    Short has_next(p), has_before(p);
    // With vocal tract 1 at 8000 Hz the word's tilt was cut to 8/10; 125 % brings it back near its
    // full size, 36 to 28 to 35.
    auto tilt = [&] {
        return tract(g) == 1 && at8k(g) ? sv(g.word_TL) * 125 / 100.0 : sv(g.word_TL);
    };
    return p.run_through(
        test(scan_from(&g.seg_end, stm::phone), pass_token(), save_token(next), put_i(has_next, 1)),
        test(scan_left_from(&g.seg_end, stm::phone),
             pass_token(),
             save_token(before),
             put_i(has_before, 1)),
        test(is_gt(&g.aspiration_amp, 0), run([&] {
                 PhoneSeen n{has_next.value() == 1, next.v()};
                 PhoneSeen b{has_before.value() == 1, before.v()};
                 for (const AspRow &r : kAspRows) {
                     if (!langHolds(g, r.lang) || !nextHolds(r.next, n, b)) continue;
                     if (r.share >= 0)
                         setShort(g.aspiration_amp, to16(sv(g.aspiration_amp) - r.share * tilt()));
                     // Stops even when the share is negative, which is how a back, high next phone
                     // keeps its aspiration.
                     break;
                 }
             })),
        test(is_gt(&g.fric_AF, 0), is_gt(&g.con_AV, 0), run([&] {
                 // Voiced frication keeps its level and hands the tilt to the segment instead.
                 setShort(g.seg_TL, to16(tilt()));
             })),
        test(no(seq(is_gt(&g.fric_AF, 0), is_gt(&g.con_AV, 0))), run([&] {
                 // Without voicing, loud frication is lowered: by 30 % of the tilt above 70, by 20
                 // % from 65 to 70, and not at all at 64 or less. With tilt 36, 75 - 10.8 is
                 // stored as 64.
                 int af = sv(g.fric_AF);
                 if (af > 70)
                     setShort(g.fric_AF, to16(af - 3 * tilt() / 10));
                 else if (af > 64)
                     setShort(g.fric_AF, to16(af - 2 * tilt() / 10));
             })));
}

// Widens a vowel's bandwidths before a nasal in two stages: B1 first, then one adjustment by the
// vowel's quality. The nasal flag carries the first stage's outcome to the second; when it is
// still 0 the rule ends with nothing changed.
int nasalize_vow(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Token after(p, stm::phone);
    Short nasal(p), has_after(p);
    namespace L = speech::L::nasalize_vow;
    auto nas = [] {
        return field_is(stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::nas);
    };
    return p.run_through(
        // The nucleus ends in a vowel that is not nasal and a nasal follows in
        // the same word (a word boundary between them leaves the vowel).
        test(scan_left_from(&g.nucleus_end, stm::phone),
             no(nas()),
             no(scan_from(&g.nucleus_end, stm::word)),
             scan_from(&g.nucleus_end, stm::phone),
             nas(),
             put_i(nasal, 1),
             run([&] {
                 // Starts from the word's B1, not the segment's, so an earlier change to seg_B1 is
                 // replaced. With word_B1 300 and vocal tract 1 this gives 500.
                 setShort(g.seg_B1, sv(g.word_B1) + 150);
                 if (tract(g) == 1) setShort(g.seg_B1, sv(g.seg_B1) + 50);
             })),
        test(is_eq(nasal, 0), succeed()),
        // The vowel's quality: the first that matches.
        test(scan_from(&g.seg_start, stm::phone),
             lit(L::raised_B3),
             run([&] { setShort(g.seg_B3, sv(g.seg_B3) + 150); }),
             succeed()),
        test(scan_from(&g.seg_start, stm::phone),
             alt(seq(field_is(stm::phone, fld::phone::backness, ph::front),
                     no(field_is(stm::phone, fld::phone::place_of_artic, pl::low))),
                 lit(L::front_like)),
             run([&] {
                 // Takes back part of the widening, 500 to 450 in the case above.
                 setShort(g.seg_B1, sv(g.seg_B1) - 50);
                 setShort(g.seg_B5, sv(g.seg_B5) + 50);
             }),
             succeed()),
        test(opt(scan_from(&g.seg_end, stm::phone),
                 pass_token(),
                 save_token(after),
                 put_i(has_after, 1))),
        test(scan_left_from(&g.seg_end, stm::phone),
             field_is(stm::phone, fld::phone::backness, ph::back),
             when([&] {
                 // With no phone after the segment the back vowel's adjustment applies. A
                 // following palatal or front phone prevents it.
                 if (has_after.value() != 1) return true;
                 return tokenField(*after.v(), stm::phone, fld::phone::place_of_artic) != pl::pal &&
                        tokenField(*after.v(), stm::phone, fld::phone::backness) != ph::front;
             }),
             run([&] {
                 // Added to the widening above: u before m goes from 500 to 550 in B1. B2 widens
                 // too, while B4 and B5 narrow.
                 setShort(g.seg_B1, sv(g.seg_B1) + 50);
                 setShort(g.seg_B2, sv(g.seg_B2) + 100);
                 setShort(g.seg_B4, sv(g.seg_B4) - 50);
                 setShort(g.seg_B5, sv(g.seg_B5) - 50);
             })));
}

// Lowers the voicing of open vowels, those with a high F1, by 1 or 2 for vocal tract 1. The closer
// F2 lies to F1, the lower the F1 that is enough.
int adjust_AV_for_fem_voice(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(test(when([&] { return tract(g) == 1; }), run([&] {
                                  int f1s = sv(g.seg_F1_start), f1e = sv(g.seg_F1_end);
                                  // The distance from F1 to F2 at the start; de is the same at the
                                  // end. Ends left at -1 give a distance of 0 but match nothing,
                                  // as the F1 thresholds must hold too.
                                  int ds = static_cast<int16_t>(sv(g.seg_F2_start) - f1s);
                                  int de = static_cast<int16_t>(sv(g.seg_F2_end) - f1e);
                                  // The first matching rule decides. A start of 800 and 1200 is
                                  // 400 apart, too far for the first two rules but within the
                                  // third's 500, so voicing drops by 2. With F2 at 1400 the
                                  // distance is 600 and the last rule, which looks at the start's
                                  // F1 alone, takes off 1.
                                  int lower = 0;
                                  if ((f1s > 600 && ds <= 299) || (f1e > 650 && de <= 399))
                                      lower = 2;
                                  else if ((f1s > 650 && ds <= 399) || (f1e > 650 && de <= 399))
                                      lower = 2;
                                  else if ((f1s > 749 && ds <= 500) || (f1e > 749 && de <= 500))
                                      lower = 2;
                                  else if (f1s > 749)
                                      lower = 1;
                                  setShort(g.nuc_AV, sv(g.nuc_AV) - lower);
                              })));
}
