// The intonation pass: the voice pitch model, the placing of F0 targets and
// the phrase, word and syllable positions of the tone sequence.
#include <cmath>

#include <rulix/to_integer.h>

#include <speech_literals.h>

#include "literals.h"
#include "speech_passes.h"

using namespace univ;

namespace {

const unsigned char *area(TokenVar &tv) {
    return rxTokenVarArea(&tv.var);
}
double midline(TokenVar &k) {
    return rulixGetFieldDouble(stm::klatt, fld::klatt::Midline, area(k));
}
int klattShort(TokenVar &k, int f) {
    return rulixGetField(stm::klatt, f, area(k));
}
// Only the two fields that set the window and the baseline are compared; voices that differ
// elsewhere count as equal for the pitch model.
bool voiceDiffers(TokenVar &a, TokenVar &b) {
    return midline(a) != midline(b) ||
           klattShort(a, fld::klatt::Rangeval) != klattShort(b, fld::klatt::Rangeval);
}
// The fraction is dropped and values out of range stop at the limits: 99.9 gives 99, and 40000
// gives 32767.
int16_t toShort(double v) {
    return rulix::toInteger<int16_t>(v, rulix::Rounding::Truncate, rulix::OutOfRange::Saturate);
}
// The window and baseline factors of modulate_pwind; 0 (the value after
// start) means no narrowing.
double factorOf(const VarStruct &v) {
    return v.value.d == 0.0 ? 1.0 : v.value.d;
}

// The chart position t ms right of x along Ms (a new sync inside an Ms
// token when t falls there); null when Ms ends first.
RObj pointAfter(Rulix_This_Struct *self, RObj x, int32_t t) {
    RObj at = syncAtOrLeft(self, stm::Ms, x);
    if (!at) return nullptr;
    // x need not belong to Ms. The time from the Ms sync on its left is added to t, so that t
    // counts from a real Ms position: 30 ms of lead and a t of 20 give 50.
    if (at != x) {
        int32_t lead = msLength(self, at, x);
        if (lead != RULIX_UNDEF_LONG) t += lead;
    }
    if (t <= 0) return t == 0 ? (at == x ? x : at) : nullptr;
    for (;;) {
        RObj o = rxRightOf(self, at, stm::Ms);
        if (!o) return nullptr;
        if (rxIsSync(o)) {
            at = o;
            continue;
        }
        int32_t d = rulixTokenDuration(self, stm::Ms, o);
        if (d == RULIX_UNDEF_LONG || d < 0) return nullptr;
        // With tokens of 40 and 60 ms and a t of 50, the first token is used up and the second is
        // split 10 ms in. A t that falls exactly on a token's end returns the sync there without a
        // split.
        if (t < d) return vsplit_time(self, stm::Ms, at, t);
        t -= d;
        at = rxRightOf(self, o, stm::Ms);
        if (t == 0) return at;
    }
}

// An F0 token with the value at x. Targets are placed in time order, so
// x goes into F0 right after the end of the last one (f0_insert_ptr),
// which also keeps the search for its place in F0 short.
bool insertF0Token(Rulix_This_Struct *self, RObj x, int16_t value) {
    if (!x) return false;
    RuleGlobals &g = G(self);
    RObj last = ptrOf(g.f0_insert_ptr);
    // x is first tried directly right of the last target, which works only if a sync follows that
    // one in F0. Otherwise makePosition finds the place.
    if (!rxMember(self, x, stm::F0)) {
        RObj lr = last && rxMember(self, last, stm::F0) ? rxRightOf(self, last, stm::F0) : nullptr;
        bool placed = lr && rxIsSync(lr) && vproj_r(self, x, last, stm::F0) != 0;
        if (!placed && !makePosition(self, stm::F0, x)) return false;
    }
    RObj right = rxRightOf(self, x, stm::F0);
    if (!right) return false;
    // The token gets an end sync of its own, so the stretch up to the next F0 sync stays free for
    // later targets.
    RObj end = vins_sync(self, stm::F0, x, right);
    // The token's end stands at x's time in Ms too, so that a later point
    // made inside the same Ms stretch lies right of it, not inside it.
    if (!end || !makePosition(self, stm::Ms, end)) return false;
    TokenValue tv{&value, vstmtbl[stm::F0].fields[0].kind, 1};
    if (!vins_tok(self, stm::F0, x, end, &tv)) return false;
    // Moved only once the token stands, so a failed insertion leaves the next search starting from
    // the last good target.
    setPtr(self, g.f0_insert_ptr, end);
    return true;
}

// The plain high accent and an undefined one both take the default, so a phrase in which no
// nuclear word is found gets the high tone.
int toneCode(RuleGlobals &g, int acc) {
    switch (acc) {
    case val::word_acc_valu::l:
        return g.tone_low.sval;
    case val::word_acc_valu::lsh:
        return g.tone_code_4.sval;
    case val::word_acc_valu::lhs:
        return g.tone_code_5.sval;
    case val::word_acc_valu::hsl:
        return g.tone_code_6.sval;
    case val::word_acc_valu::hls:
        return g.tone_code_7.sval;
    default:
        return g.tone_high.sval;
    }
}

}  // namespace

// ---- the voice pitch model ---------------------------------------------------

int set_f0_wind_and_base(Rulix_This_Struct *self) {
    // A target's level is a percentage of the window above the baseline. Midline 100 and Rangeval
    // 50 give a window of 50 and a baseline of 100 - 45 = 55, so level 90 falls on the midline
    // again.
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        double mid = midline(g.word_klatt);
        double window = mid * klattShort(g.word_klatt, fld::klatt::Rangeval) / 100.0;
        setDouble(g.f0_window, window);
        setDouble(g.f0_baseline, mid - window * 9.0 / 10.0);
        return true;
    });
}

// Finds the logarithmic step that takes start to its end value in count syllables; insert_f0
// divides by exp(i * step). Start 120, level -1, scale 20 and 5 syllables give an end of 100 and a
// step of ln(1.2) / 5, about 0.036.
int f0_step(Rulix_This_Struct *self, V *count, V *start, V *level, V *scale, V *step) {
    return body(self, [&](rk::Proc &) {
        // A start of 0 or less has no logarithm: the step stays as it was.
        // A negative start comes from a range above 111 % set by a rule.
        double s = std::trunc(numberOf(*start));
        if (!(s > 0.0)) return false;
        int n = static_cast<int>(numberOf(*count));
        double end = s + numberOf(*level) * numberOf(*scale);
        // The end value is kept at 10 or more, because the quotient below needs a positive divisor
        // for its logarithm.
        if (!(end > 10.0)) end = 10.0;
        // No syllables, no declination.
        setDouble(*step, n > 0 ? std::log(s / end) / n : 0.0);
        return true;
    });
}

// Works out the model for the voice in word_klatt. phrase_nsylls must be set before, since the
// default baseline fall and both steps depend on it.
int init_voice_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        set_f0_wind_and_base(self);
        TokenVar &k = g.word_klatt;
        setShort(g.f0_floor, toShort(midline(k) * 5.0 / 10.0));
        // A field of -9999 counts as not given, and the default passed in takes its place.
        auto given = [&](int f, int otherwise) {
            int v = klattShort(k, f);
            return v != -9999 ? v : otherwise;
        };
        setShort(g.bdecln_level, given(fld::klatt::BDeclnLevel, -1));
        setShort(g.bdecln_scale, given(fld::klatt::BDeclnScale, 3 * g.phrase_nsylls.sval));
        // The fall is held to half the midline. At midline 100, 10 syllables give a default scale
        // of 30, which stands, while 20 give 60, which is cut to 50.
        if (g.f0_floor.sval < g.bdecln_scale.sval) setShort(g.bdecln_scale, g.f0_floor.sval);
        setShort(g.adecln_level, given(fld::klatt::ADeclnLevel, 0));
        setShort(g.adecln_scale, given(fld::klatt::ADeclnScale, 10));
        // With a window of 0 both steps are left alone; insert_f0 does not use them then and
        // places the bare baseline.
        if (g.f0_window.value.d != 0.0) {
            VarStruct start{};
            setShort(start, toShort(g.f0_baseline.value.d));
            f0_step(self, &g.phrase_nsylls, &start, &g.bdecln_level, &g.bdecln_scale,
                    &g.baseline_step);
            setShort(start, toShort(g.f0_window.value.d));
            f0_step(self, &g.phrase_nsylls, &start, &g.adecln_level, &g.adecln_scale,
                    &g.window_step);
        }
        return true;
    });
}

// Scales the pitch range by a strength k. For k = 3 the window factor is 0.5 / 0.86^3, about 0.79,
// and the baseline factor 0.98. Up to k = 4 the window shrinks; from 5 on its factor is above 1.
// Calls within a phrase multiply.
int modulate_pwind(Rulix_This_Struct *self, V *kv) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (g.f0_window.value.d == 0.0) return true;
        int k = static_cast<int>(numberOf(*kv));
        double wf = 0.5 / std::pow(0.86, k);
        double bf = k <= 4 ? 0.95 + 0.01 * k : 1.05 - 0.01 * k;
        // The factors hold for the targets placed after this one in the
        // phrase: insert_f0 applies them to the window and baseline it
        // computes (init_phrase_inton_vars resets them).
        setDouble(g.pwind_window_factor, factorOf(g.pwind_window_factor) * wf);
        setDouble(g.pwind_baseline_factor, factorOf(g.pwind_baseline_factor) * bf);
        // The values of the current syllable are scaled too, for code that reads them before the
        // next insert_f0 works them out again.
        setDouble(g.syll_window, g.syll_window.value.d * wf);
        setDouble(g.syll_baseline, g.syll_baseline.value.d * bf);
        return true;
    });
}

// ---- placing a target --------------------------------------------------------

int set_f0_range_ptrs(Rulix_This_Struct *self, V *p, V *L, V *R, V *n) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj at = ptrOf(*p);
        bool current = true;
        int count = n->sval;
        // A t1_ptr outside the current syllable is treated as belonging to the one before, so the
        // previous nucleus is used and the declination counts one syllable less.
        if (at && at == ptrOf(g.t1_ptr) &&
            callService(self, svc::in_syllable, {p, &g.syll_start, &g.syll_end}) != 0) {
            count--;
            current = false;
        }
        RObj phone = tokenBeginningAt(self, stm::phone, at);
        RObj l = ptrOf(*L), r = ptrOf(*R);
        if (phone && fieldOf(stm::phone, fld::phone::class_, phone) == val::phone_class::vow) {
            l = ptrOf(current ? g.acoustic_nuc_start : g.prev_acoustic_nuc_start);
            r = ptrOf(current ? g.acoustic_nuc_end : g.prev_acoustic_nuc_end);
            // A nasal after the vowel carries its tone too.
            RObj next = r && r != ptrOf(g.chart_end) && r != ptrOf(g.chart_last)
                            ? tokenBeginningAt(self, stm::phone, r)
                            : nullptr;
            if (next && fieldOf(stm::phone, fld::phone::manner_of_artic, next) ==
                            val::phone_manner_of_artic::nas)
                r = rxRightOf(self, next, stm::phone);
        } else if (phone) {
            l = at;
            r = rxRightOf(self, phone, stm::phone);
        }
        setPtr(self, *L, l);
        setPtr(self, *R, r);
        setShort(*n, count);
        return true;
    });
}

// Besides testing the time, it leaves it in f0_target_time, which insert_f0 then writes to the
// track. A syllable start at 300, L 40 further on and a t of 25 give 365.
int valid_f0_posn(Rulix_This_Struct *self, V *L, V *t) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        int32_t lead = msLength(self, ptrOf(g.syll_start), ptrOf(*L));
        if (lead == RULIX_UNDEF_LONG) lead = 0;
        double time = g.syll_start_time.value.d + lead + t->sval;
        setDouble(g.f0_target_time, time);
        double last = g.f0_insert_time.value.d;
        // Targets must move strictly forward in time, so a second one at 365 is refused. The
        // exception lets a first target stand at time 0, where the last time is still 0 as well.
        return time > last || (time == 0.0 && last == 0.0);
    });
}

// Turns a position in percent and a level in percent into one F0 target. A target that comes too
// early, or for which no point in Ms is found, is dropped and the call still succeeds, so callers
// cannot tell from the result whether it was placed.
int insert_f0(Rulix_This_Struct *self, V *p, V *posv, V *levelv) {
    RuleGlobals &g = G(self);
    int level = levelv ? levelv->sval : 0;
    // Stored before any test, so it holds the level last asked for even if that target is dropped;
    // add_f0_for_next_voice uses it again.
    setShort(g.last_f0_level, level);
    int pos = posv ? posv->sval : 0;
    // A position of 0 or less, also from a null argument, becomes 3, and one above 99 becomes 97,
    // which keeps the target inside its stretch.
    if (pos <= 0) pos = 3;
    if (pos > 99) pos = 97;
    VarStruct L{}, R{}, n{};
    L.kind = R.kind = VK_POINTER;
    // Counts the syllables before this one, so the first syllable of a phrase has 0 and no
    // declination.
    setShort(n, g.phrase_syll_count.sval - 1);
    if (set_f0_range_ptrs(self, p, &L, &R, &n) != 0) return 94;
    return body(self, [&](rk::Proc &) {
        double value;
        if (g.f0_window.value.d == 0.0) {
            value = std::trunc(g.f0_baseline.value.d);
        } else {
            // Baseline and window decline separately from their phrase-start values, so the order
            // of earlier targets does not matter. With baseline 55, window 50, level 60, no
            // syllables before and both factors 1, the value is 55 + 30 = 85.
            int i = n.sval;
            setDouble(g.syll_baseline, g.f0_baseline.value.d /
                                           std::exp(i * g.baseline_step.value.d) *
                                           factorOf(g.pwind_baseline_factor));
            setDouble(g.syll_window, g.f0_window.value.d / std::exp(i * g.window_step.value.d) *
                                         factorOf(g.pwind_window_factor));
            value = std::trunc(g.syll_baseline.value.d + g.syll_window.value.d * level / 100.0);
            if (value < g.f0_floor.sval) value = g.f0_floor.sval;
        }
        int16_t v16 = toShort(value);
        int32_t d = msLength(self, ptrOf(L), ptrOf(R));
        if (d == RULIX_UNDEF_LONG) d = 0;
        VarStruct t{};
        // The position is a share of the stretch: 50 percent of 140 ms is 70 ms. The product is
        // formed in 64 bits so that a long stretch cannot overflow it.
        setShort(t, static_cast<int>(static_cast<int64_t>(pos) * d / 100));
        if (valid_f0_posn(self, &L, &t) != 0) return true;
        if (!insertF0Token(self, pointAfter(self, ptrOf(L), t.sval), v16)) return true;
        VarStruct value16{};
        setShort(value16, v16);
        addStreamArrayPtVal(self, &g.track_F0, &value16, &g.f0_target_time, &g.track_code_1,
                            nullptr);
        // Moved last, so a target that was not placed does not block a later one at the same time.
        setDouble(g.f0_insert_time, g.f0_target_time.value.d);
        return true;
    });
}

// Moves the tone of a well stressed word that lies wholly before the nuclear word: 50 becomes 70,
// or 30 in a phrase of type u_qm. For the nuclear word itself, words after it and stress levels up
// to 2, pos stays unchanged.
int shift_tone(Rulix_This_Struct *self, V *pos) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj word = tokenBeginningAt(self, stm::word, ptrOf(g.word_start));
        RObj nuc = ptrOf(g.nuc_word_start);
        if (!word || !nuc || fieldOf(stm::word, fld::word::stress_level, word) <= 2) return true;
        RObj end = rxRightOf(self, word, stm::word);
        if (nuc != end && !visleft(self, end, nuc)) return true;
        RObj phr = tokenBeginningAt(self, stm::inton_phr, ptrOf(g.phrase_start));
        bool question =
            phr && fieldOf(stm::inton_phr, fld::inton_phr::type, phr) == val::inton_phr_type::u_qm;
        setShort(*pos, pos->sval + (question ? -20 : 20));
        return true;
    });
}

// ---- phrase, word and syllable ---------------------------------------------

int init_nuclwrd_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        setPtr(self, g.nuc_word_start, nullptr);
        RObj start = ptrOf(g.phrase_start), end = ptrOf(g.phrase_end);
        RObj phr = tokenBeginningAt(self, stm::inton_phr, start);
        int tone = phr ? fieldOf(stm::inton_phr, fld::inton_phr::nuc_tone, phr) : -1;
        // A phrase without a nucleus counts as lying after it from the start, and the code
        // phr_none makes generate_intonation treat its target syllables as postnuclear.
        if (tone == val::inton_phr_nuc_tone::none || tone == val::inton_phr_nuc_tone::noneZero) {
            setShort(g.nuclear_tone_code, g.phr_none.sval);
            setShort(g.syll_position, g.position_after.sval);
            setShort(g.nuc_word_position, g.position_after.sval);
            setPtr(self, g.nuc_word_start, start);
            return true;
        }
        int acc = val::word_acc_valu::undefined;
        RObj x = end;
        while (x && x != start) {
            RObj left = nullptr;
            RObj w = tokenLeftOf(self, stm::word, x, &left);
            // A word that begins left of the phrase belongs to the phrase before and ends the
            // search.
            if (!w || !left || (start && visleft(self, left, start))) break;
            if (fieldOf(stm::word, fld::word::stress_level, w) > 1) {
                setPtr(self, g.nuc_word_start, left);
                acc = fieldOf(stm::word, fld::word::acc_valu, w);
                break;
            }
            x = left;
        }
        setShort(g.nuclear_tone_code, toneCode(g, acc));
        return true;
    });
}

int init_phrase_inton_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        // The positions are set to "before" ahead of init_nuclwrd_vars, which may change them to
        // "after" for a phrase without a nucleus; the other way round that change would be lost.
        setShort(g.nuc_word_position, g.position_before.sval);
        setShort(g.syll_position, g.position_before.sval);
        setShort(g.first_postnuc_value, -1);
        setShort(g.first_accent_flag, 1);
        setShort(g.postnuc_level_scale, 25);
        setDouble(g.pwind_window_factor, 1.0);
        setDouble(g.pwind_baseline_factor, 1.0);
        // The syllable estimate has to stand before init_voice_vars, which divides the declination
        // by it.
        callService(self, svc::estimate_nsylls, {&g.phrase_start, &g.phrase_end, &g.phrase_nsylls});
        init_voice_vars(self);
        init_nuclwrd_vars(self);
        if (g.nuclear_tone_code.sval == g.phr_none.sval)
            callService(self, svc::num_words_in_range,
                        {&g.phrase_start, &g.phrase_end, &g.phrase_word_flag});
        return true;
    });
}

// Moves nuc_word_position on by one word: before, at, after. The test for "at" comes first, so
// only one word of the phrase holds that state, and "after" is not left again until the next
// phrase.
int init_word_inton_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        int lang = g.current_language.sval;
        if (lang == g.lang_english.sval || lang == g.lang_code_4.sval)
            setPtr(self, g.target_ptr, nullptr);
        int at = g.position_at.sval, after = g.position_after.sval;
        if (g.nuc_word_position.sval == at)
            setShort(g.nuc_word_position, after);
        else if (g.nuc_word_position.sval != after && ptrOf(g.word_start) &&
                 ptrOf(g.word_start) == ptrOf(g.nuc_word_start))
            setShort(g.nuc_word_position, at);
        return true;
    });
}

// Moves syll_position on by one syllable: before, at, just after, after. The step to "at" needs
// the nuclear word and its stressed syllable together, so init_word_inton_vars must have run for
// this word already.
int init_syll_inton_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        setPtr(self, g.t1_ptr, nullptr);
        setPtr(self, g.t2_ptr, nullptr);
        int at = g.position_at.sval, just = g.position_just_after.sval;
        int cur = g.syll_position.sval;
        if (cur == at)
            setShort(g.syll_position, just);
        else if (cur == just)
            setShort(g.syll_position, g.position_after.sval);
        else if (g.nuc_word_position.sval == at && g.word_stress_position.sval == at)
            setShort(g.syll_position, at);
        return true;
    });
}

// Answers 0 for a stressed syllable. Inside the nuclear word only the one at the word stress
// position counts, so a second stress there gets no target.
int is_target_syll(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        int at = g.position_at.sval;
        return g.syll_stress.sval == 1 &&
               (g.nuc_word_position.sval != at || g.word_stress_position.sval == at);
    });
}

int nucl_f0(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    if (g.syll_position.sval != g.position_at.sval) return 94;
    return body(self, [&](rk::Proc &) {
        // Runs ahead of the tone procedures, since init_syll_inton_vars has set t1_ptr and t2_ptr
        // to null for this syllable.
        position_t_ptrs(self);
        int code = g.nuclear_tone_code.sval;
        if (code == g.tone_high.sval)
            nucl_high_tone(self);
        else if (code == g.tone_low.sval)
            nucl_low_tone(self);
        else if (code == g.tone_code_4.sval)
            nucl_low_star_high_tone(self);
        else if (code == g.tone_code_5.sval)
            nucl_low_high_star_tone(self);
        else if (code == g.tone_code_6.sval)
            nucl_high_star_low_tone(self);
        else if (code == g.tone_code_7.sval)
            nucl_high_low_star_tone(self);
        RObj word = tokenBeginningAt(self, stm::word, ptrOf(g.word_start));
        // The range is narrowed only after the nuclear tone is placed, so a downstep lowers the
        // targets that follow and not this one.
        if (word && fieldOf(stm::word, fld::word::d_step, word) == val::word_d_step::down) {
            VarStruct k{};
            setShort(k, 3);
            modulate_pwind(self, &k);
        }
        setPtr(self, g.postnuc_ptr, ptrOf(g.syll_end));
        return true;
    });
}

// Chooses by the accent of the current word. Unlike toneCode it has no default tone: an undefined
// accent, or no word at this place, leaves the pitch without a target.
int realize_prenucl_tone(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RObj word = tokenBeginningAt(self, stm::word, ptrOf(G(self).word_start));
        switch (word ? fieldOf(stm::word, fld::word::acc_valu, word) : -1) {
        case val::word_acc_valu::h:
            high_tone(self);
            break;
        case val::word_acc_valu::l:
            low_tone(self);
            break;
        case val::word_acc_valu::lsh:
            low_star_high_tone(self);
            break;
        case val::word_acc_valu::lhs:
            low_high_star_tone(self);
            break;
        case val::word_acc_valu::hsl:
            high_star_low_tone(self);
            break;
        case val::word_acc_valu::hls:
            high_low_star_tone(self);
            break;
        default:
            break;
        }
        return true;
    });
}

// Applies only to the syllable just after the nucleus, and not when phrase_final_syll stands at
// pf_syll_1; otherwise it answers 94. For languages other than the two tested it succeeds without
// doing anything.
int first_postnucl_accent(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    if (g.syll_position.sval != g.position_just_after.sval) return 94;
    if (g.phrase_final_syll.sval == g.pf_syll_1.sval) return 94;
    return body(self, [&](rk::Proc &) {
        int lang = g.current_language.sval;
        if (lang == g.lang_english.sval || lang == g.lang_code_4.sval)
            callService(self, svc::eng_first_postnucl_accent);
        return true;
    });
}

namespace {
void clearTarget(Rulix_This_Struct *self, RuleGlobals &g) {
    setPtr(self, g.target_ptr, nullptr);
    setShort(g.target_pos, 0);
    setShort(g.target_level, 0);
}
}  // namespace

// Places a target that was set earlier and waits in target_ptr. As long as its syllable has not
// come it stays waiting; once it has been placed or dropped it is cleared, so it is not placed
// twice.
int insert_target_t3(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj t = ptrOf(g.target_ptr), start = ptrOf(g.syll_start);
        if (!t) {
            clearTarget(self, g);
            return true;
        }
        if (callService(self, svc::in_syllable, {&g.target_ptr, &g.syll_start, &g.syll_end}) != 0) {
            // The start of the phone just before the syllable, with a
            // syllable before it: too late for this target.
            RObj left = nullptr;
            RObj phone = start ? tokenLeftOf(self, stm::phone, start, &left) : nullptr;
            if (phone && left == t && tokenLeftOf(self, stm::syllable, start)) clearTarget(self, g);
            return true;
        }
        // Such a syllable takes other tones, so the waiting target is dropped.
        if (g.phrase_final_syll.sval == g.pf_syll_1.sval ||
            g.syll_position.sval == g.position_just_after.sval) {
            clearTarget(self, g);
            return true;
        }
        // A further sync directly right of t in phone means that no phone starts at t itself, so
        // the target moves one sync on.
        if (t != ptrOf(g.chart_end) && rxMember(self, t, stm::phone)) {
            RObj r = rxRightOf(self, t, stm::phone);
            if (r && rxIsSync(r)) setPtr(self, g.target_ptr, r);
        }
        // After the nucleus the level stored with the target gives way to the one kept for the
        // first postnuclear accent.
        if (g.syll_position.sval == g.position_after.sval)
            setShort(g.target_level, g.first_postnuc_value.sval);
        VarStruct pos = g.target_pos, level = g.target_level;
        insert_f0(self, &g.target_ptr, &pos, &level);
        clearTarget(self, g);
        return true;
    });
}

int insert_preset_phrase_tone(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    RObj p = ptrOf(g.preset_tone_ptr);
    // Waits until no syllable lies between the stored point and the current one; until then the
    // answer is 94 and the tone is kept.
    if (!p || !emptyBetween(self, stm::syllable, p, ptrOf(g.syll_start))) return 94;
    return body(self, [&](rk::Proc &) {
        // The stored point only tells which syllable is meant; the tone itself is placed on that
        // syllable's nucleus.
        setPtr(self, g.preset_tone_ptr, ptrOf(g.nucleus_start));
        VarStruct pos = g.preset_tone_pos, level = g.preset_tone_level;
        insert_f0(self, &g.preset_tone_ptr, &pos, &level);
        setPtr(self, g.preset_tone_ptr, nullptr);
        setShort(g.preset_tone_pos, 0);
        setShort(g.preset_tone_level, 0);
        return true;
    });
}

int insert_phrase_final_tones(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (g.phrase_final_word.sval != g.rule_true.sval) return true;
        // The order follows time: valid_f0_posn refuses a target that is not later than the last
        // one, so the boundary tone has to come at the end.
        phrase_tone(self);
        insert_preset_phrase_tone(self);
        if (g.phrase_final_syll.sval == g.pf_syll_1.sval) boundary_tone(self);
        return true;
    });
}

// Goes through the word from its end, so of several stressed syllables the last is taken. Without
// one, the start of the word is used.
int find_most_stressed_syll(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj first = ptrOf(g.syll_word_start);
        RObj found = nullptr;
        const int stressed = speech::L::intonation::stressed.value(0);
        for (RObj x = ptrOf(g.syll_word_end); x && x != first && !found;) {
            RObj left = nullptr;
            RObj syl = tokenLeftOf(self, stm::syllable, x, &left);
            if (!syl || !left || (first && visleft(self, left, first))) break;
            if (fieldOf(stm::syllable, fld::syllable::name, syl) == stressed) found = left;
            x = left;
        }
        setPtr(self, g.most_stressed_syll, found ? found : first);
        return true;
    });
}

// ---- voice changes -----------------------------------------------------------

int add_f0_for_new_voice(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj start = ptrOf(g.syll_start);
        if (!start || !tokenLeftOf(self, stm::word, start)) return true;
        if (!voiceDiffers(g.word_klatt, g.prev_word_klatt)) return true;
        init_voice_vars(self);
        RObj left = nullptr;
        RObj phone = tokenLeftOf(self, stm::phone, start, &left);
        if (phone && left && rxRightOf(self, phone, stm::phone) == start &&
            fieldOf(stm::phone, fld::phone::name, phone) ==
                literalSymbol(speech::L::intonation::pause_phone)) {
            VarStruct at{}, pos{}, level{};
            at.kind = VK_POINTER;
            setPtr(self, at, left);
            setShort(pos, 95);
            setShort(level, 50);
            insert_f0(self, &at, &pos, &level);
        }
        return true;
    });
}

// At the end of a word whose successor has another voice, the last level is repeated 5 percent
// into what follows. The model is still that of the old voice, as it changes only when the next
// word begins.
int add_f0_for_next_voice(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (!voiceDiffers(g.next_klatt, g.word_klatt)) return true;
        VarStruct pos{};
        setShort(pos, 5);
        VarStruct level = g.last_f0_level;
        insert_f0(self, &g.syll_end, &pos, &level);
        return true;
    });
}

// ---- the pass ------------------------------------------------------------------

int generate_intonation(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        bool wordStart = g.word_syll_count.sval == 1, phraseStart = g.phrase_syll_count.sval == 1;
        // Has to run before anything is placed for this syllable, because its target lies in the
        // pause before it and would otherwise come too late in time.
        if (wordStart) add_f0_for_new_voice(self);
        if (phraseStart) init_phrase_inton_vars(self);
        if (wordStart) init_word_inton_vars(self);
        init_syll_inton_vars(self);
        if (phraseStart) phr_initial_F0(self);
        if (is_target_syll(self) == 0) {
            int pos = g.syll_position.sval;
            if (pos == g.position_at.sval)
                nucl_f0(self);
            else if (pos == g.position_just_after.sval ||
                     g.nuclear_tone_code.sval == g.phr_none.sval)
                postnucl_f0(self);
            else if (pos == g.position_before.sval)
                prenucl_f0(self);
            else
                postnucl_f0(self);
        }
        // From here on unstressed syllables are handled too, since a waiting target or a
        // phrase-final tone may fall on one.
        first_postnucl_accent(self);
        insert_target_t3(self);
        insert_phrase_final_tones(self);
        if (g.word_final_syll.sval == g.rule_true.sval) add_f0_for_next_voice(self);
        return true;
    });
}
