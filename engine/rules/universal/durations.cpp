// The duration pass: every timed stretch of the phone stream gets one Ms
// token, its length in whole ms. The language rules store their lengths
// through insert_dur, setdur and distribute_nucdur.
#include <cmath>

#include <rulix/to_integer.h>

#include <speech_literals.h>

#include "literals.h"
#include "speech_passes.h"

namespace univ {

// A missing end gives RULIX_UNDEF_LONG rather than 0. Callers either test for that value or pass
// the result through len0, so it must not enter arithmetic directly.
int32_t msLength(Rulix_This_Struct *self, RObj a, RObj b) {
    if (!a || !b) return RULIX_UNDEF_LONG;
    PointerRegister ra{a, static_cast<uint8_t>(stm::Ms), 0, PR_SYNC};
    PointerRegister rb{b, static_cast<uint8_t>(stm::Ms), 0, PR_SYNC};
    return vdur(self, &ra, &rb, stm::Ms);
}

// The right neighbour of a sync is either a token or, across a gap, another sync. Only a token
// counts here, so null means that x is missing, is not in stream s, or has a gap or nothing to its
// right.
RObj tokenBeginningAt(Rulix_This_Struct *self, int s, RObj x) {
    if (!x || !rxMember(self, x, s)) return nullptr;
    RObj r = rxRightOf(self, x, s);
    return r && !rxIsSync(r) ? r : nullptr;
}

// Null carries through when no token begins at x, which the phone walks below use to notice that
// they cannot go on.
RObj endOfTokenAt(Rulix_This_Struct *self, int s, RObj x) {
    RObj t = tokenBeginningAt(self, s, x);
    return t ? rxRightOf(self, t, s) : nullptr;
}

}  // namespace univ

using namespace univ;

namespace {

// The fraction is cut off, not rounded; insert_dur adds 0.5 beforehand where it wants the nearest
// whole ms.
int16_t msValue(double d) {
    // At most what the 16-bit Ms key holds: a longer stretch would be
    // stored negative and run time backwards.
    return rulix::toInteger<int16_t>(std::fmin(d, kMaxMs), rulix::Rounding::Truncate,
                                     rulix::OutOfRange::Saturate);
}

// An Ms token of the given length between a and b.
bool insertMs(Rulix_This_Struct *self, RObj a, RObj b, int16_t value) {
    // Both ends must exist in the Ms stream before their order and the space between them can be
    // checked. The stretch must run left to right and be empty, so a second call on a stretch that
    // already has its length returns false and leaves that length alone.
    if (!a || !b || a == b) return false;
    if (!makePosition(self, stm::Ms, a) || !makePosition(self, stm::Ms, b)) return false;
    if (!visleft(self, a, b) || !emptyBetween(self, stm::Ms, a, b)) return false;
    TokenValue tv{&value, vstmtbl[stm::Ms].fields[0].kind, 1};
    return vins_tok(self, stm::Ms, a, b, &tv) != 0;
}

// Sets the Ms stretch a..b to a length (tokens inside scaled alike).
void setStretch(Rulix_This_Struct *self, RObj a, RObj b, double length) {
    // A zero-width stretch has no tokens to scale, so equal ends are left alone just like missing
    // ones.
    if (!a || !b || a == b) return;
    PointerRegister ra{a, static_cast<uint8_t>(stm::Ms), 0, PR_SYNC};
    PointerRegister rb{b, static_cast<uint8_t>(stm::Ms), 0, PR_SYNC};
    vdur_ass(self, &ra, &rb, stm::Ms, msValue(length));
}

// The first sync at or right of x from which a token of s begins.
RObj startAtOrAfter(Rulix_This_Struct *self, int s, RObj x) {
    // Steps from sync to sync across gaps until a token follows. Running out of stream gives null,
    // which callers read as nothing more to the right.
    for (RObj at = syncAtOrRight(self, s, x); at;) {
        RObj o = rxRightOf(self, at, s);
        if (!o) return nullptr;
        if (!rxIsSync(o)) return at;
        at = o;
    }
    return nullptr;
}

// The value -1 means that no phone begins at the position. A caller that tests for nonzero
// therefore gets true for a missing phone as well.
int phoneField(Rulix_This_Struct *self, RObj at, int f) {
    RObj t = tokenBeginningAt(self, stm::phone, at);
    return t ? fieldOf(stm::phone, f, t) : -1;
}

bool isPause(Rulix_This_Struct *self, RObj at) {
    return phoneField(self, at, fld::phone::name) ==
           literalSymbol(speech::L::durations::pause_phone);
}

// Counts an unmeasurable stretch as empty so that sums and differences of lengths stay usable.
double len0(int32_t d) {
    return d == RULIX_UNDEF_LONG ? 0.0 : d;
}

// Wraps a position for procedures that take their arguments as variables. The caller can read the
// position back from the variable afterwards, as insert_pause_durs does after a deletion.
VarStruct ptrVar(Rulix_This_Struct *self, RObj x) {
    VarStruct v{};
    v.kind = VK_POINTER;
    setPtr(self, v, x);
    return v;
}

}  // namespace

// ---- storing a length --------------------------------------------------------

int stretch_focus(Rulix_This_Struct *self, V *dur) {
    // Lengthens dur in place by a fifth, for example 100 to 120, when the word's stress level is 3
    // or more and its stress position is 2. Under lang_code_3 the word must also be phrase-final.
    // The other paths leave dur as it was, and the callers here ignore the return value.
    RuleGlobals &g = G(self);
    int lang = g.current_language.sval;
    if (lang == g.lang_chinese.sval) return 0;
    if (g.word_stress_level.sval >= 3 && g.word_stress_position.sval == 2 &&
        (lang != g.lang_code_3.sval || g.phrase_final_word.sval == 1))
        return body(self, [&](rk::Proc &) {
            setDouble(*dur, numberOf(*dur) * 12 / 10);
            return true;
        });
    return 94;
}

// Scales dur by a speed in percent, where 100 means no change: 80 ms at 150 becomes 120. The
// current word's speed applies unless p sits exactly at syll_word_end and the next word's speed
// differs; then the phone beginning there decides which speed is used, or whether scaling is put
// off.
int apply_speed_anno(Rulix_This_Struct *self, V *dur, V *p) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        double speed = g.word_speed.value.d, next = g.next_word_speed.value.d;
        if (speed == 100.0 && next == 100.0) return true;
        RObj at = ptrOf(*p);
        RObj phone = tokenBeginningAt(self, stm::phone, at);
        // A pause whose manner is VC keeps its length whatever the speed.
        if (phone && isPause(self, at) &&
            fieldOf(stm::phone, fld::phone::manner_of_artic, phone) ==
                val::phone_manner_of_artic::VC)
            return true;
        double factor = speed;
        if (next != speed && at && at == ptrOf(g.syll_word_end) && phone) {
            // A phone with h in its after field already belongs to the next word's tempo, so the
            // whole length takes that speed.
            if (fieldOf(stm::phone, fld::phone::after, phone) == val::phone_after::h) {
                factor = next;
            } else if (fieldOf(stm::phone, fld::phone::class_, phone) == val::phone_class::vow) {
                // Rescaled at the end of the syllable (scale_word_final_trans).
                setShort(g.speed_deferred, 1);
                return true;
            }
        }
        if (factor != 100.0) setDouble(*dur, numberOf(*dur) * factor / 100.0);
        return true;
    });
}

// Works on a copy, so the caller's durv keeps its value. The order is focus stretch, speed,
// rounding, lower limit, then the cap in msValue. With focus and a speed of 150, 40 becomes 48,
// then 72, and 72.5 is cut to 72. The limits come after the scaling so that a fast speed cannot
// push a length below them.
int insert_dur(Rulix_This_Struct *self, V *durv, V *from, V *to, V *kind) {
    RuleGlobals &g = G(self);
    VarStruct d{};
    setDouble(d, numberOf(*durv));
    stretch_focus(self, &d);
    apply_speed_anno(self, &d, from);
    return body(self, [&](rk::Proc &) {
        double v = d.value.d + 0.5;
        if (v < g.min_dur.sval) {
            // Transitions may be shorter than min_dur and are raised only as far as min_trans_dur;
            // other kinds are raised to min_dur.
            if (kind->sval == g.dur_kind_transition.sval) {
                if (v < g.min_trans_dur.sval) v = g.min_trans_dur.sval;
            } else {
                v = g.min_dur.sval;
            }
        }
        int16_t ms = msValue(v);
        if (!insertMs(self, ptrOf(*from), ptrOf(*to), ms)) return false;
        // burst_dur receives the length really stored, after scaling and limits, and only when the
        // insertion succeeded. insert_burst_dur depends on this update.
        if (kind->sval == g.dur_kind_burst.sval) setShort(g.burst_dur, ms);
        return true;
    });
}

int insert_burst_dur(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj end = ptrOf(g.seg_end), start = ptrOf(g.seg_start);
        if (!end || !start || !makePosition(self, stm::Ms, end)) return false;
        // The burst begins at a new Ms sync directly left of the segment end.
        RObj left = rxLeftOf(self, end, stm::Ms);
        if (!left) return false;
        // The new sync lies between the segment end and its left neighbour in the Ms stream, which
        // opens an empty stretch for the burst's own token.
        RObj b = vins_sync(self, stm::Ms, left, end);
        if (!b) return false;
        setPtr(self, g.burst_start, b);
        VarStruct len{};
        // Passed as a copy because insert_dur overwrites burst_dur with the adjusted length. The
        // phone field below then receives the adjusted value, not the requested one.
        setShort(len, g.burst_dur.sval);
        insert_dur(self, &len, &g.burst_start, &g.seg_end, &g.dur_kind_burst);
        RObj phone = tokenBeginningAt(self, stm::phone, start);
        // Only a phone that spans the segment exactly gets the duration; if the segment holds more
        // than one phone, the field is left alone.
        if (phone && rxRightOf(self, phone, stm::phone) == end)
            rulixPutField(stm::phone, fld::phone::duration, TFLDS(phone), g.burst_dur.sval);
        return true;
    });
}

// Multiplies nucleus_dur by the factor, with limit acting as a floor for shortening and as a
// ceiling otherwise. From 120, factor 0.5 with limit 70 gives 60, raised to 70; factor 1.5 with
// limit 160 gives 180, cut to 160. A factor of exactly 1 takes the ceiling branch, so a limit
// below the current value still shortens it.
int setdur(Rulix_This_Struct *self, V *factor, V *limit) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        double f = numberOf(*factor), l = numberOf(*limit);
        double d = g.nucleus_dur.value.d * f;
        d = f < 1.0 ? std::fmax(d, l) : std::fmin(d, l);
        setDouble(g.nucleus_dur, d);
        return true;
    });
}

// Chooses a length from the stress of the word at q: 80 when the word's level is positive and the
// phone at q has stress 1, 50 when the level is negative, and 75 otherwise, including when no word
// is found. Under lang_code_4 a negative level keeps the incoming value, so dur must be set before
// the call.
int get_h_dur(Rulix_This_Struct *self, V *p, V *q, V *dur) {
    (void)p;
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj at = ptrOf(*q);
        RObj word = nullptr;
        // Starts at the word sync at or left of q, which finds a word that q lies inside. If a gap
        // begins there, the search moves right to the next word.
        for (RObj x = syncAtOrLeft(self, stm::word, at); x;) {
            RObj o = rxRightOf(self, x, stm::word);
            if (!o) break;
            if (!rxIsSync(o)) {
                word = o;
                break;
            }
            x = o;
        }
        int level = word ? fieldOf(stm::word, fld::word::stress_level, word) : 0;
        int result = 75;
        if (word && phoneField(self, at, fld::phone::stress) == 1 && level > 0)
            result = 80;
        else if (word && level < 0)
            result = g.current_language.sval == g.lang_code_4.sval ? dur->sval : 50;
        setShort(*dur, result);
        return true;
    });
}

int get_pause_trans_dur(Rulix_This_Struct *self, V *dur) {
    return body(self, [&](rk::Proc &) {
        setShort(*dur, 1);
        return true;
    });
}

// ---- transitions and pauses --------------------------------------------------

int insert_transitions(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj first = ptrOf(g.syll_start), last = ptrOf(g.syll_end);
        if (!first || !last) return false;
        // Except at the sentence end, the walk reaches to the start of the next syllable, so
        // phones lying in a gap between the two syllables are included.
        if (last != ptrOf(g.sentence_end)) {
            RObj next = startAtOrAfter(self, stm::syllable, last);
            if (next) last = next;
        }
        // The first syllable of a sentence also takes in what lies before it, from chart_start on.
        // If a phone from syll_start onwards has h in its after field, the lead-in up to
        // syll_start gets a length of its own, stored as a transition.
        if (first == ptrOf(g.sentence_start)) {
            first = ptrOf(g.chart_start);
            bool h = false;
            for (RObj x = startAtOrAfter(self, stm::phone, ptrOf(g.syll_start)); x && !h;
                 x = startAtOrAfter(self, stm::phone, endOfTokenAt(self, stm::phone, x)))
                h = phoneField(self, x, fld::phone::after) == val::phone_after::h;
            if (h) {
                setPtr(self, g.h_start, ptrOf(g.chart_start));
                VarStruct d{};
                setShort(d, 0);
                // d is set to 0 beforehand because get_h_dur can hand its input straight back; the
                // lower limit in insert_dur then decides the stored length.
                get_h_dur(self, &g.h_start, &g.syll_start, &d);
                insert_dur(self, &d, &g.h_start, &g.syll_start, &g.dur_kind_transition);
            }
        }
        RObj stop = startAtOrAfter(self, stm::phone, last);
        // With no phone after the walk, it ends at its last position.
        auto inWalk = [&](RObj x) {
            return x && x != stop && (stop || (x != last && visleft(self, x, last)));
        };
        for (RObj x = startAtOrAfter(self, stm::phone, first); inWalk(x);) {
            // get_trans_dur is given only the output variable, so the segment globals have to
            // describe the current phones before it is called.
            setPtr(self, g.seg_start, x);
            RObj end = endOfTokenAt(self, stm::phone, x);
            if (!end) break;
            setPtr(self, g.seg_end, end);
            RObj next = endOfTokenAt(self, stm::phone, startAtOrAfter(self, stm::phone, end));
            // A phone further right across a gap does not count: the following phone must begin
            // exactly at end.
            if (!next || startAtOrAfter(self, stm::phone, end) != end) {
                // No phone follows: the transition phone ends the stretch.
                RObj right = rxRightOf(self, end, stm::phone);
                // The new phone needs a sync of its own between end and the next item in the phone
                // stream. At the very end of the stream there is no room for one, and the walk
                // stops.
                RObj ne = right ? vins_sync(self, stm::phone, end, right) : nullptr;
                unsigned char area[RULIX_MAX_TOKEN_SIZE] = {};
                uint8_t name =
                    static_cast<uint8_t>(literalSymbol(speech::L::durations::trans_phone));
                vinitflds(self, stm::phone, area, &name);
                TokenValue tv{area, static_cast<int16_t>(stm::phone), 1};
                if (!ne || !vins_tok(self, stm::phone, end, ne, &tv)) break;
                // The new position joins the syllable stream before the old end is deleted, so the
                // syllable keeps a right boundary throughout. syll_end moves along, so
                // set_syll_offset_vals later counts the added phone as part of the syllable. This
                // is done only if the syllable really ended at the old position.
                if (end == ptrOf(g.syll_end) && makePosition(self, stm::syllable, ne)) {
                    RObj syl = tokenBeginningAt(self, stm::syllable, ptrOf(g.syll_start));
                    if (syl && rxRightOf(self, syl, stm::syllable) == end) {
                        // The syllable now ends after the new phone.
                        vdel_1pt(self, stm::syllable, end);
                        setPtr(self, g.syll_end, ne);
                    }
                }
                next = ne;
            }
            setPtr(self, g.next_seg_end, next);
            VarStruct d{};
            setDouble(d, 0.0);
            get_trans_dur(self, &d);
            insert_dur(self, &d, &g.seg_end, &g.next_seg_end, &g.dur_kind_transition);
            x = startAtOrAfter(self, stm::phone, end);
        }
        return true;
    });
}

// The boundary at the right end is removed only after the service has returned 0, and only if it
// is still in the phone stream. Any other result returns false with that boundary left in place.
int delete_voice_change_pause(Rulix_This_Struct *self, V *from, V *to) {
    return body(self, [&](rk::Proc &) {
        if (callService(self, svc::delete_phone_from_left, {from, to}) != 0) return false;
        RObj e = ptrOf(*to);
        if (e && rxMember(self, e, stm::phone)) vdel_1pt(self, stm::phone, e);
        return true;
    });
}

// Gives Ms lengths to the pauses between the end of the word and the first phone of the next word,
// or up to the end of the stream when no word follows. With pause_flag at 0 nothing is changed.
int insert_pause_durs(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    if (g.pause_flag.sval == 0) return 94;
    return body(self, [&](rk::Proc &) {
        RObj from = ptrOf(g.syll_word_end);
        RObj nextWord = startAtOrAfter(self, stm::word, from);
        RObj stop = nextWord ? startAtOrAfter(self, stm::phone, nextWord) : nullptr;
        // Length of the last pause timed in this walk, as it was before the adjustments in
        // insert_dur; 0 means none so far.
        int prev = 0;
        for (RObj p = startAtOrAfter(self, stm::phone, from); p && p != stop;) {
            RObj phone = tokenBeginningAt(self, stm::phone, p);
            RObj e = phone ? rxRightOf(self, phone, stm::phone) : nullptr;
            if (!phone || !e) break;
            // Phones that are not pauses are passed over, and so are pauses that already have an
            // Ms token, which keeps a stretch from being timed twice.
            if (!isPause(self, p) || tokenBeginningAt(self, stm::Ms, p)) {
                p = startAtOrAfter(self, stm::phone, e);
                continue;
            }
            int manner = fieldOf(stm::phone, fld::phone::manner_of_artic, phone);
            double dur = fieldOf(stm::phone, fld::phone::duration, phone);
            // A VC pause is normally dropped in favour of a neighbouring pause. If another pause
            // comes later, that one takes over the silence. If none does, the VC pause stays only
            // when the pauses before it are missing or too short.
            if (manner == val::phone_manner_of_artic::VC) {
                RObj n = nullptr;
                for (RObj x = startAtOrAfter(self, stm::phone, e); x;
                     x = startAtOrAfter(self, stm::phone, endOfTokenAt(self, stm::phone, x)))
                    if (isPause(self, x)) {
                        n = tokenBeginningAt(self, stm::phone, x);
                        break;
                    }
                bool remove = true;
                if (n) {
                    int nd = fieldOf(stm::phone, fld::phone::duration, n);
                    int nm = fieldOf(stm::phone, fld::phone::manner_of_artic, n);
                    // The later pause must now carry the break alone, so it is raised to
                    // short_pause_dur unless its manner is AP.
                    if (nm != val::phone_manner_of_artic::AP && nd < g.short_pause_dur.sval)
                        rulixPutField(stm::phone, fld::phone::duration, TFLDS(n),
                                      g.short_pause_dur.sval);
                } else if (prev != 0 && prev < g.short_pause_dur.sval) {
                    remove = false;
                    dur = g.short_pause_dur.sval - prev;
                } else if (prev == 0) {
                    remove = false;
                    dur = g.vc_pause_dur.sval;
                }
                if (remove) {
                    VarStruct a = ptrVar(self, p), b = ptrVar(self, e);
                    delete_voice_change_pause(self, &a, &b);
                    // The deletion can take p out of the phone stream. The walk resumes from the
                    // variable's position if that is still a phone sync, otherwise from the phone
                    // sync at or left of the old end. prev stays as it was, since nothing was
                    // timed.
                    RObj again = ptrOf(a);
                    p = again && rxMember(self, again, stm::phone)
                            ? again
                            : startAtOrAfter(self, stm::phone, syncAtOrLeft(self, stm::phone, e));
                    continue;
                }
            }
            // pause_scale is in tenths, so 15 turns 200 ms into 300. Pauses with manner AP are
            // exempt.
            if (g.input_exhausted.sval == 1 && manner != val::phone_manner_of_artic::AP)
                dur = std::trunc(dur * g.pause_scale.value.l / 10.0);
            VarStruct d{}, a = ptrVar(self, p), b = ptrVar(self, e);
            setDouble(d, dur);
            insert_dur(self, &d, &a, &b, &g.dur_kind_pause);
            prev = static_cast<int>(dur);
            p = startAtOrAfter(self, stm::phone, e);
        }
        return true;
    });
}

// ---- the nucleus -------------------------------------------------------------

int scale_word_final_trans(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj we = ptrOf(g.word_end);
        RObj w =
            we ? endOfTokenAt(self, stm::phone, startAtOrAfter(self, stm::phone, we)) : nullptr;
        auto scale = [&](RObj a, RObj b, double factor) {
            int32_t d = msLength(self, a, b);
            // Missing, zero-width and unmeasurable stretches are skipped, since the undefined
            // marker must not be scaled as if it were a length.
            if (a && b && a != b && d != RULIX_UNDEF_LONG)
                setStretch(self, a, b, std::trunc(d * factor / 100.0));
        };
        RObj ane = ptrOf(g.acoustic_nuc_end), nse = ptrOf(g.next_seg_end);
        if (we && we == ptrOf(g.nucleus_end)) {
            if (ane != w) scale(ane, w, g.word_speed.value.d);
            if (ane != nse) scale(w, nse, g.next_word_speed.value.d);
        } else {
            scale(we, w, g.next_word_speed.value.d);
        }
        // Cleared on both paths so that the same stretch is not scaled again for a later syllable.
        setShort(g.speed_deferred, 0);
        return true;
    });
}

// Widens the nucleus to the voiced transitions around it and stores the result in
// acoustic_nuc_start and acoustic_nuc_end. Between adjoining vowels, vowel_carry tells the next
// call to start where the previous acoustic nucleus ended, so the shared transition is not claimed
// twice.
int find_acoustic_nuc(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj ns = ptrOf(g.nucleus_start), ne = ptrOf(g.nucleus_end);
        // The phone must end exactly at x; one separated from x by a gap does not count.
        auto leftIsTvoic = [&](RObj x) {
            RObj t = tokenLeftOf(self, stm::phone, x);
            return t && rxRightOf(self, t, stm::phone) == x &&
                   fieldOf(stm::phone, fld::phone::transition, t) == val::phone_transition::tvoic;
        };
        // The search leftward from x for a position whose left phone is a
        // voiced transition, not beyond the limit.
        auto searchLeft = [&](RObj x, RObj limit) -> RObj {
            for (RObj at = x; at;) {
                // The test comes before the limit check, so the limit position itself can still be
                // the match.
                if (leftIsTvoic(at)) return at;
                if (at == limit) return nullptr;
                RObj left = nullptr;
                if (!tokenLeftOf(self, stm::phone, at, &left) || !left) return nullptr;
                at = left;
            }
            return nullptr;
        };
        if (g.vowel_carry.sval == 1) {
            setPtr(self, g.acoustic_nuc_start, ptrOf(g.prev_acoustic_nuc_end));
            setShort(g.vowel_carry, 0);
        } else {
            // The plain nucleus start is the fallback, kept when the leftward search finds no
            // voiced transition within the syllable.
            setPtr(self, g.acoustic_nuc_start, ns);
            RObj left = nullptr;
            if (ns && tokenLeftOf(self, stm::phone, ns, &left) && left) {
                RObj found = searchLeft(left, ptrOf(g.syll_start));
                if (found) setPtr(self, g.acoustic_nuc_start, found);
            }
        }
        setPtr(self, g.acoustic_nuc_end, ne);
        // Without a voiced transition between nucleus_start and nucleus_end, the acoustic end
        // stays at nucleus_end and next_seg_end is not touched.
        RObj l = ne ? searchLeft(ne, ns) : nullptr;
        if (l) {
            RObj nse = rxRightOf(self, l, stm::phone);
            while (nse && !rxIsSync(nse)) nse = rxRightOf(self, nse, stm::phone);
            if (nse) setPtr(self, g.next_seg_end, nse);
            RObj next = tokenBeginningAt(self, stm::phone, ne);
            if (next && fieldOf(stm::phone, fld::phone::class_, next) == val::phone_class::vow) {
                setShort(g.vowel_carry, 1);
                bool s1 = phoneField(self, ns, fld::phone::stress) != 0;
                bool s2 = fieldOf(stm::phone, fld::phone::stress, next) != 0;
                // Two vowels with equal stress share the transition, and the boundary goes to its
                // middle. With unequal stress the boundary stays at nucleus_end, which leaves the
                // transition to the following vowel.
                if (s1 == s2) {
                    int32_t d = msLength(self, ne, ptrOf(g.next_seg_end));
                    if (d != RULIX_UNDEF_LONG && d > 1) {
                        RObj mid = nullptr;
                        // Integer arithmetic rounds down, so 75 ms gives 37. The check for more
                        // than 1 ms keeps half from being 0.
                        int32_t half = d * 5 / 10;
                        RObj at = ne;
                        // Uses up half token by token. With tokens of 30 and 45 ms and half at 37,
                        // the first leaves 7, and the second is split 7 ms in. If half runs out
                        // exactly at a token end, that sync becomes the middle and no split is
                        // needed.
                        for (RObj o = rxRightOf(self, at, stm::Ms); o && half > 0;) {
                            if (rxIsSync(o)) {
                                at = o;
                                o = rxRightOf(self, o, stm::Ms);
                                continue;
                            }
                            int32_t td = rulixTokenDuration(self, stm::Ms, o);
                            if (half < td) {
                                mid = vsplit_time(self, stm::Ms, at, half);
                                half = 0;
                                break;
                            }
                            half -= td;
                            at = rxRightOf(self, o, stm::Ms);
                            o = rxRightOf(self, at, stm::Ms);
                            if (half == 0) mid = at;
                        }
                        if (mid) setPtr(self, g.acoustic_nuc_end, mid);
                    }
                }
            } else {
                // Before anything but a vowel, the whole transition belongs to this nucleus.
                setPtr(self, g.acoustic_nuc_end, ptrOf(g.next_seg_end));
            }
        }
        // Has to come last, because the scaling reads the acoustic_nuc_end and next_seg_end
        // settled above.
        if (g.speed_deferred.sval == 1) scale_word_final_trans(self);
        return true;
    });
}

// Raises Ms tokens from the first position up to the second to a minimum and shortens none. The
// minimum is 3 ms, or 1 ms where the token begins at a phone sync whose right neighbour is another
// sync, meaning no phone fills that space.
int apply_min_durs(Rulix_This_Struct *self, V *from, V *to) {
    return body(self, [&](rk::Proc &) {
        RObj stop = startAtOrAfter(self, stm::Ms, ptrOf(*to));
        for (RObj x = startAtOrAfter(self, stm::Ms, ptrOf(*from)); x && x != stop;) {
            RObj tok = tokenBeginningAt(self, stm::Ms, x);
            if (!tok) break;
            bool step = rxMember(self, x, stm::phone) && rxRightOf(self, x, stm::phone) &&
                        rxIsSync(rxRightOf(self, x, stm::phone));
            int32_t minimum = step ? 1 : 3;
            if (rulixTokenDuration(self, stm::Ms, tok) < minimum)
                rulixSetDuration(self, stm::Ms, tok, minimum);
            x = startAtOrAfter(self, stm::Ms, rxRightOf(self, tok, stm::Ms));
        }
        return true;
    });
}

// Fits the acoustic nucleus to nucleus_dur. The stretch from ns to x, the end of the first phone
// of the nucleus, gets whatever the already timed parts on either side leave over.
int distribute_nucdur(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj ans = ptrOf(g.acoustic_nuc_start), ane = ptrOf(g.acoustic_nuc_end);
        RObj ns = ptrOf(g.nucleus_start), ne = ptrOf(g.nucleus_end);
        double a = len0(msLength(self, ans, ns)), b = len0(msLength(self, ne, ane));
        which_get_non_vowels(self);
        RObj x = endOfTokenAt(self, stm::phone, startAtOrAfter(self, stm::phone, ns));
        double t = len0(msLength(self, ans, ane));
        // Focus and speed are applied to nucleus_dur itself, so the global holds the adjusted
        // target afterwards.
        stretch_focus(self, &g.nucleus_dur);
        setDouble(g.nucleus_dur, g.nucleus_dur.value.d * g.word_speed.value.d / 100.0);
        double nd = g.nucleus_dur.value.d;
        int16_t minimum = g.min_dur.sval;
        // The timed parts alone exceed the target. They are first scaled to it and then cut by a
        // further min_dur, which makes room for the vowel's own token. With t 120, a target of 90
        // and a minimum of 10, they go to 90, then 80, and the inserted 10 brings the total back
        // to 90.
        if (t > nd) {
            double len = std::trunc(t * (nd * 100.0 / t) / 100.0);
            setStretch(self, ans, ane, len);
            setStretch(self, ans, ane, len0(msLength(self, ans, ane)) - minimum);
            insertMs(self, ns, x, minimum);
        } else {
            // There is room left, so the vowel gets the remainder: a target of 200 with 40 before
            // and 50 after gives 110.
            insertMs(self, ns, x, msValue(std::trunc(nd - (a + b))));
        }
        VarStruct f = ptrVar(self, ans), to = ptrVar(self, ane);
        // Runs after the fitting because scaling can leave tokens too short. Raising them may push
        // the total slightly over the target.
        apply_min_durs(self, &f, &to);
        return true;
    });
}

// The stretches before and after the nucleus are handled ahead of the nucleus itself. The three
// results are ignored, so a failure in one does not stop the others.
int assign_phone_durs(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        assign_cons_durs(self, &g.syll_start, &g.nucleus_start);
        assign_cons_durs(self, &g.nucleus_end, &g.syll_end);
        assign_nuc_durs(self);
        return true;
    });
}

// Turns the syllable's position into times counted from the reference point. With time_ref at 500
// ms, a start 120 ms later and 200 ms of length, the syllable runs from 620 to 820. An
// unmeasurable stretch adds 0, so the Ms tokens must be in place first.
int set_syll_offset_vals(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj start = ptrOf(g.syll_start);
        double s = g.time_ref_ms.value.d + len0(msLength(self, ptrOf(g.time_ref), start));
        setDouble(g.syll_start_time, s);
        setDouble(g.syll_end_time, s + len0(msLength(self, start, ptrOf(g.syll_end))));
        return true;
    });
}

// Sets end to the next phone sync to the right of p, or to p itself at chart_end. When no such
// sync exists, end keeps its earlier value and the result is still true, so callers should set it
// beforehand.
int set_end_of_pause_trans(Rulix_This_Struct *self, V *p, V *end) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj at = ptrOf(*p);
        if (at == ptrOf(g.chart_end)) {
            setPtr(self, *end, at);
            return true;
        }
        RObj next = at ? rxRightOf(self, syncAtOrLeft(self, stm::phone, at), stm::phone) : nullptr;
        while (next && !rxIsSync(next)) next = rxRightOf(self, next, stm::phone);
        if (next) setPtr(self, *end, next);
        return true;
    });
}

// Runs the pass for one syllable, and the order matters. insert_transitions stores lengths and may
// move syll_end, find_acoustic_nuc measures and splits those stretches, and set_syll_offset_vals
// can only add up lengths that are already stored. The results of the steps are not checked, so a
// step that returns false does not stop the ones after it.
int generate_durations(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        // The language is switched before the first step, since stretch_focus and get_h_dur choose
        // their lengths by current_language.
        if (g.foreign_unit.sval == 1) {
            setShort(g.current_language, g.lang_english.sval);
            setShort(g.current_dialect, g.dialect_ga.sval);
        }
        insert_transitions(self);
        insert_pause_durs(self);
        find_nucleus(self);
        find_acoustic_nuc(self);
        assign_phone_durs(self);
        set_syll_offset_vals(self);
        setShort(g.current_language, g.lang_chinese.sval);
        return true;
    });
}
