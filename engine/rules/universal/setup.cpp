// Variable set-up: per start, per sentence, per word range, per phrase and
// per syllable.
#include <cstring>

#include "literals.h"
#include "rule_support.h"

namespace univ {
namespace {

// The kind is set to stream s before the field area is asked for, so a TokenVar needs no earlier
// preparation. Calling it again with the same s is how the code below reads back a token it stored
// before.
unsigned char *area(TokenVar &tv, int s) {
    tv.var.kind = static_cast<int16_t>(s);
    return rxTokenVarArea(&tv.var);
}

void nullPtr(Rulix_This_Struct *self, VarStruct &v) {
    setPtr(self, v, nullptr);
}

// The token of s that begins at x (x a member of s), or null.
RObj tokenAt(Rulix_This_Struct *self, int s, RObj x) {
    // x must be a member of stream s before its right neighbour there is asked for; a null or
    // non-member x gives null, which the callers treat as "no token here".
    if (!x || !rxMember(self, x, s)) return nullptr;
    RObj r = rxRightOf(self, x, s);
    // A sync directly right of x means no token begins at x, so the result is null and not some
    // token further on.
    return r && !rxIsSync(r) ? r : nullptr;
}

// The position after the next token of s right of x; x when none follows.
RObj overNextToken(Rulix_This_Struct *self, int s, RObj x) {
    // Syncs are skipped until a token turns up, and the position behind that token is the result.
    // When the stream runs out, the caller gets x back and not null, so repeated calls stay on the
    // last position.
    for (RObj o = rxRightOf(self, x, s); o; o = rxRightOf(self, o, s))
        if (!rxIsSync(o)) return rxRightOf(self, o, s);
    return x;
}

// A null tok zeroes the area, so later field reads give 0 and not the values of the token stored
// there before.
void copyToken(Rulix_This_Struct *self, TokenVar &to, int s, RObj tok) {
    unsigned char *a = area(to, s);
    if (tok)
        std::memcpy(a, TFLDS(tok), vstmtbl[s].token_size);
    else
        std::memset(a, 0, vstmtbl[s].token_size);
    (void)self;
}

}  // namespace
}  // namespace univ

using namespace univ;

// Has to run before reset_sent_vars, which copies default_word_token and restores chart_end from
// input_end_ptr, both prepared here. The steps are ordered: chart_start and the input end must
// exist before the pointers that are copied from them.
int init_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        rulixPutField(stm::word, fld::word::stress_level, area(g.default_word_token, stm::word), 1);
        rulixPutField(stm::inton_phr, fld::inton_phr::bk_index,
                      area(g.default_phrase_token, stm::inton_phr), 1);
        // The comma phrase differs from the default phrase in its type; both carry break index 1.
        unsigned char *comma = area(g.default_comma_phrase_token, stm::inton_phr);
        rulixPutField(stm::inton_phr, fld::inton_phr::type, comma, val::inton_phr_type::u_comma);
        rulixPutField(stm::inton_phr, fld::inton_phr::bk_index, comma, 1);
        setShort(g.year_mode, 1);
        setShort(g.token_pending, 0);
        setShort(g.spellout_mode, g.spell_out_mode_0.sval);
        setShort(g.phrase_prediction, g.rule_yes.sval);
        setShort(g.acronyms_enabled, g.rule_yes.sval);
        setPtr(self, g.input_token_ptr, ptrOf(g.chart_first));
        setPtr(self, g.chart_start, ptrOf(g.chart_first));
        setShort(g.abbr_dict_enabled, 1);
        // The input end: a sync of all ten streams in front of chart_last,
        // with nothing between chart_first and it (the streams' initial
        // filler tokens go: every "empty" test of the driver means empty).
        RObj first = ptrOf(g.chart_first), last = ptrOf(g.chart_last);
        // The deletion must come before the insertion: it empties each stream between first and
        // last, and done later it would cover the range that holds the new sync.
        for (int s = 0; s < rxN(self); s++) vdel_2pt(self, s, first, last);
        RObj e = vins_sync(self, stm::inp, first, last);
        if (!e) rulixRaiseError(self, "the input end cannot be made");
        // The sync is inserted on the inp stream; making it a position of each stream lets a scan
        // on any of them stop at the same input end.
        for (int s = 0; s < rxN(self); s++) makePosition(self, s, e);
        setPtr(self, g.input_end_ptr, e);
        setPtr(self, g.count_start_ptr, ptrOf(g.chart_start));
        setPtr(self, g.chart_end, e);
        setShort(g.output_mode, g.output_speech.sval);
        int16_t one = 1;
        vinitflds(self, stm::klatt, area(g.voice_settings, stm::klatt), &one);
        setShort(g.tone_track_value, 0);
        setShort(g.formant_request, 0);
        setPtr(self, g.time_ref, ptrOf(g.chart_start));
        g.speed_percent.kind = VK_DOUBLE;
        g.speed_percent.value.d = 100.0;
        // The language set-up runs after the modes and speed_percent have their defaults, so it
        // can replace them. pause_scale is written after it, so its 10 stands whatever the
        // language set-up does.
        init_lang_vars(self);
        g.pause_scale.kind = VK_LONG;
        g.pause_scale.value.l = 10;
        return true;
    });
}

// Returns the sentence state to the chart's start. The common variables come first, then the
// language's own, then the phrase variables, and last the output file number moves on, so each
// call counts as one new sentence for the numbering.
int reset_sent_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj first = ptrOf(g.chart_first);
        setPtr(self, g.sentence_start, first);
        // chart_end may have been moved during the last sentence; input_end_ptr still holds the
        // sync made by init_vars and is the source for restoring it.
        setPtr(self, g.chart_end, ptrOf(g.input_end_ptr));
        setPtr(self, g.normalized_end_ptr, first);
        setPtr(self, g.count_start_ptr, first);
        nullPtr(self, g.sent_end_candidate);
        for (VarStruct *v : {&g.token_pending, &g.input_end_reached, &g.normalized_char_count,
                             &g.spelled_forced_synthesis, &g.sentence_end_found, &g.prev_token_kind,
                             &g.token_kind, &g.anno_word_cat, &g.anno_user_index, &g.index_carry})
            setShort(*v, 0);
        // first_input_ptr keeps its old value when chart_first is not on the inp stream, since a
        // pointer off that stream could not start an input scan.
        if (first && rxMember(self, first, stm::inp)) setPtr(self, g.first_input_ptr, first);
        // The whole default word token is copied first and the name set afterwards; in the other
        // order the copy would overwrite the name.
        std::memcpy(area(g.word_vals, stm::word), area(g.default_word_token, stm::word),
                    vstmtbl[stm::word].token_size);
        rulixPutField(stm::word, fld::word::name, area(g.word_vals, stm::word), 1);
        nullPtr(self, g.word_start);
        // The kind is set along with the value, so these variables hold doubles even if an earlier
        // use left another kind in them.
        for (VarStruct *v :
             {&g.prev_time_ref_ms, &g.seg_start_time, &g.time_ref_ms, &g.next_seg_end_time,
              &g.syll_start_time, &g.syll_end_time, &g.f0_insert_time}) {
            v->kind = VK_DOUBLE;
            v->value.d = 0.0;
        }
        setPtr(self, g.time_ref, first);
        setPtr(self, g.f0_insert_ptr, first);
        setShort(g.num_formants, 0);
        setShort(g.vowel_carry, 0);
        g.synth_range_time.kind = VK_DOUBLE;
        g.synth_range_time.value.d = 10000.0;
        nullPtr(self, g.postnuc_ptr);
        reset_lang_sent_vars(self);
        // Read from sentence_start after the language reset, so a sentence start moved by that
        // reset would be followed here.
        setPtr(self, g.word_scan_start, ptrOf(g.sentence_start));
        callService(self, svc::reset_phrase_vars);
        increment_output_file_number(self);
        return true;
    });
}

// Counts up inside two separate ranges and stops at the end of each: 1 to 998 step on until 999,
// and 1001 to 1998 until 1999. For example 998 becomes 999 and then stays, so the first range
// never runs into the second. 0 stays 0, which leaves numbering off until a caller sets a start
// value.
int increment_output_file_number(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        VarStruct &n = G(self).output_file_number;
        int v = n.sval;
        if (v != 0 && (v <= 998 || (v >= 1001 && v <= 1998))) setShort(n, v + 1);
        return true;
    });
}

// Needs sentence_start to be set already, as each pointer here is a copy of it. chi_syll_start is
// left untouched for languages other than Chinese.
int init_symbolic_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        setShort(g.word_build_count, 0);
        setPtr(self, g.sym_start_a, ptrOf(g.sentence_start));
        setPtr(self, g.sym_start_b, ptrOf(g.sentence_start));
        if (g.current_language.sval == g.lang_chinese.sval)
            setPtr(self, g.chi_syll_start, ptrOf(g.sentence_start));
        return true;
    });
}

int init_tm_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        RObj we = ptrOf(g.word_end);
        // With word_end null or off the word stream, both look-ahead pointers keep their earlier
        // values.
        if (!we || !rxMember(self, we, stm::word)) return true;
        // The second look-ahead starts from the first. Because overNextToken gives its argument
        // back at the end of the stream, a single following word makes both pointers equal to its
        // end, and no following word leaves both at word_end.
        RObj n1 = overNextToken(self, stm::word, we);
        setPtr(self, g.tm_next_end, n1);
        setPtr(self, g.tm_next2_end, overNextToken(self, stm::word, n1));
        return true;
    });
}

int init_current_word_ptrs(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        for (VarStruct *v : {&g.word_left, &g.word_right, &g.morph_word_left, &g.morph_word_right})
            nullPtr(self, *v);
        return true;
    });
}

int init_adjacent_word_ptrs(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        for (VarStruct *v : {&g.prev1_left, &g.prev1_right, &g.prev2_left, &g.prev2_right,
                             &g.prev3_left, &g.prev3_right, &g.next1_left, &g.next1_right,
                             &g.next2_left, &g.next2_right, &g.next3_left, &g.next3_right})
            nullPtr(self, *v);
        return true;
    });
}

int init_word_ptrs(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run_through(rk::action(step(init_current_word_ptrs), step(init_adjacent_word_ptrs)));
}

// Fills the edges of up to three words on either side of word_left and word_right. The counts in
// before and after are capped at 3 by the tables, so before = 5 still gives three words. Finding
// fewer words is no failure: the action succeeds and the unfilled pointers stay null.
int set_adjacent_word_ptrs(Rulix_This_Struct *self, V *before_arg, V *after_arg) {
    rk::Proc p(self, {});
    rk::Short before(p, before_arg), after(p, after_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                const int s = stm::word;
                                // Clearing first guarantees that a slot the scans do not reach is
                                // null and does not show a neighbour of an earlier word.
                                init_adjacent_word_ptrs(self);
                                // Row i belongs to the word i + 1 places away; column 0 is its
                                // left edge and column 1 its right edge. The loops below rely on
                                // this layout.
                                VarStruct *prev[3][2] = {{&g.prev1_left, &g.prev1_right},
                                                         {&g.prev2_left, &g.prev2_right},
                                                         {&g.prev3_left, &g.prev3_right}};
                                VarStruct *next[3][2] = {{&g.next1_left, &g.next1_right},
                                                         {&g.next2_left, &g.next2_right},
                                                         {&g.next3_left, &g.next3_right}};
                                RObj x = ptrOf(g.word_left);
                                for (int i = 0; i < before.value() && i < 3 && x; i++) {
                                    RObj left = nullptr;
                                    // The scan stops at a fence of the word stream.
                                    RObj at = syncAtOrLeft(self, s, x);
                                    if (!at || FENCED(self, at, s)) break;
                                    RObj t = tokenLeftOf(self, s, at, &left);
                                    if (!t) break;
                                    setPtr(self, *prev[i][1], rxRightOf(self, t, s));
                                    setPtr(self, *prev[i][0], left);
                                    // The left edge of the word just found becomes the start of
                                    // the next round, so row 1 takes the word before the one in
                                    // row 0.
                                    x = left;
                                }
                                x = ptrOf(g.word_right);
                                for (int i = 0; i < after.value() && i < 3 && x; i++) {
                                    RObj at = syncAtOrRight(self, s, x);
                                    RObj t = nullptr;
                                    // Walks over syncs to the first real token; the loop ends with
                                    // t null when no further word exists.
                                    for (RObj o = at ? rxRightOf(self, at, s) : nullptr; o;
                                         o = rxRightOf(self, o, s))
                                        if (!rxIsSync(o)) {
                                            t = o;
                                            break;
                                        }
                                    if (!t) break;
                                    setPtr(self, *next[i][0], rxLeftOf(self, t, s));
                                    setPtr(self, *next[i][1], rxRightOf(self, t, s));
                                    x = rxRightOf(self, t, s);
                                }
                                return true;
                            }),
                            rk::succeed()));
}

// With lang_code_3 the syllable range is not tied to the word, and both pointers keep what they
// had.
int set_syll_stream_word_ptrs(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (g.current_language.sval != g.lang_code_3.sval) {
            setPtr(self, g.syll_word_start, ptrOf(g.word_start));
            setPtr(self, g.syll_word_end, ptrOf(g.word_end));
        }
        return true;
    });
}

// Derives the intonation class, tone codes and break index from the phrase token at phrase_start,
// so phrase_start must be set first. A phrase type without a matching case leaves
// phrase_inton_class as it was.
int init_phr_feature_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        const int s = stm::inton_phr;
        RObj tok = tokenAt(self, s, ptrOf(g.phrase_start));
        // Without a phrase token each field reads as 0, so the code below needs no null checks.
        auto field = [&](int f) { return tok ? fieldOf(s, f, tok) : 0; };
        int lang = g.current_language.sval;
        namespace t = val::inton_phr_type;
        switch (field(fld::inton_phr::type)) {
        case t::u_comma:
            setShort(g.phrase_inton_class, g.phr_comma.sval);
            break;
        case t::wh_qm:
            // In these three languages a wh-question does not become a statement; the class stays
            // as it was.
            if (lang != g.lang_code_5.sval && lang != g.lang_code_2.sval &&
                lang != g.lang_code_7.sval)
                setShort(g.phrase_inton_class, g.phr_statement.sval);
            break;
        case t::dun:
            if (lang == g.lang_chinese.sval) setShort(g.phrase_inton_class, g.chi_dun_class.sval);
            break;
        case t::alt_qm:
        case t::u_dot:
        case t::u_semi:
            setShort(g.phrase_inton_class, g.phr_statement.sval);
            break;
        case t::u_qm:
        case t::u_qm_qm:
            setShort(g.phrase_inton_class, g.phr_interrogative.sval);
            break;
        case t::u_x:
        case t::u_x_x:
            setShort(g.phrase_inton_class, g.phr_exclamative.sval);
            break;
        default:
            break;
        }
        int tone = field(fld::inton_phr::phr_tone), bound = field(fld::inton_phr::bound_tone);
        // The stream's tone values are mapped to the rule constants; anything but high or low,
        // including the 0 of a missing token, becomes phr_none.
        setShort(g.phrase_tone_code, tone == val::inton_phr_phr_tone::h   ? g.tone_high.sval
                                     : tone == val::inton_phr_phr_tone::l ? g.tone_low.sval
                                                                          : g.phr_none.sval);
        setShort(g.boundary_tone_code, bound == val::inton_phr_bound_tone::hb   ? g.tone_high.sval
                                       : bound == val::inton_phr_bound_tone::lb ? g.tone_low.sval
                                                                                : g.phr_none.sval);
        setShort(g.phrase_bk_index, field(fld::inton_phr::bk_index));
        if (lang == g.lang_chinese.sval) {
            setShort(g.chi_phrase_sylls, field(fld::inton_phr::syll_num));
            setShort(g.chi_single_syll_sentence, g.rule_false.sval);
            // A phrase of one syllable may still have other phrases beside it. The sentence has a
            // single syllable if its first syllable token also ends at sentence_end; the break
            // keeps later tokens out of the test.
            if (g.chi_phrase_sylls.sval == 1) {
                RObj at = syncAtOrRight(self, stm::syllable, ptrOf(g.sentence_start));
                for (RObj o = at ? rxRightOf(self, at, stm::syllable) : nullptr; o;
                     o = rxRightOf(self, o, stm::syllable))
                    if (!rxIsSync(o)) {
                        if (rxRightOf(self, o, stm::syllable) == ptrOf(g.sentence_end))
                            setShort(g.chi_single_syll_sentence, g.rule_true.sval);
                        break;
                    }
            }
        }
        // Runs last because it uses the codes set above and overrides the class from the phrase
        // type. For example, a u_dot phrase with break index 1, a low phrase tone and a high
        // boundary tone changes from statement to continuation.
        if (lang != g.lang_code_2.sval && lang != g.lang_code_3.sval &&
            lang != g.lang_code_5.sval && g.phrase_bk_index.sval == 1 &&
            g.phrase_tone_code.sval == g.tone_low.sval &&
            g.boundary_tone_code.sval == g.tone_high.sval)
            setShort(g.phrase_inton_class, g.phr_continuation.sval);
        return true;
    });
}

// Called from init_word_vars when a word starts on a phrase position; word_start and word_end must
// be current. The nuclei are cleared so that the first syllable of the phrase inherits no previous
// nucleus.
int init_phrase_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        const int s = stm::inton_phr;
        nullPtr(self, g.target_ptr);
        // The phrase edges are searched outwards from the word, so a phrase of several words gets
        // its own end and not that of its first word.
        setPtr(self, g.phrase_start, syncAtOrLeft(self, s, ptrOf(g.word_start)));
        setPtr(self, g.phrase_end, syncAtOrRight(self, s, ptrOf(g.word_end)));
        // Provisional: set_syll_stream_word_ptrs replaces it with word_end later in
        // init_word_vars, except with lang_code_3, where it stays at word_start.
        setPtr(self, g.syll_word_end, ptrOf(g.word_start));
        setPtr(self, g.phrase_start_copy, ptrOf(g.phrase_start));
        setPtr(self, g.phrase_end_copy, ptrOf(g.phrase_end));
        for (VarStruct *v :
             {&g.nucleus_start, &g.nucleus_end, &g.acoustic_nuc_start, &g.acoustic_nuc_end,
              &g.prev_acoustic_nuc_start, &g.prev_acoustic_nuc_end})
            nullPtr(self, *v);
        setShort(g.phrase_syll_count, 0);
        setShort(g.phrase_word_flag, 0);
        setShort(g.phrase_initial_word, g.rule_true.sval);
        setShort(g.phrase_final_syll, 0);
        init_phr_feature_vars(self);
        if (ptrOf(g.word_start) == ptrOf(g.sentence_start))
            setShort(g.sentence_initial_phrase, g.rule_true.sval);
        return true;
    });
}

int init_word_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        // Cleared before init_phrase_vars, which may raise the first two again; clearing later
        // would lose its result.
        for (VarStruct *v : {&g.sentence_initial_phrase, &g.phrase_initial_word,
                             &g.next_phone_match, &g.phrase_final_word})
            setShort(*v, g.rule_false.sval);
        RObj ws = ptrOf(g.word_start), we = ptrOf(g.word_end);
        if (ws && rxMember(self, ws, stm::inton_phr)) init_phrase_vars(self);
        const int k = stm::klatt;
        const size_t size = vstmtbl[k].token_size;
        // The voice settings shift by one word: previous takes current, current takes next, and
        // next is read at word_end. The first word of a sentence has no valid next, so it is
        // loaded from word_start first. For words A and B, A's call leaves current A and next B,
        // and B's call then has previous A and current B.
        std::memcpy(area(g.prev_word_klatt, k), area(g.word_klatt, k), size);
        if (g.sentence_initial_phrase.sval == g.rule_true.sval)
            copyToken(self, g.next_klatt, k, tokenAt(self, k, ws));
        std::memcpy(area(g.word_klatt, k), area(g.next_klatt, k), size);
        // If no klatt token begins at word_end, next_klatt keeps the current settings, so they
        // carry over to the following word.
        if (RObj t = tokenAt(self, k, we)) copyToken(self, g.next_klatt, k, t);
        g.word_speed.kind = g.next_word_speed.kind = VK_DOUBLE;
        g.word_speed.value.d = rulixGetField(k, fld::klatt::stretch_fac, area(g.word_klatt, k));
        g.next_word_speed.value.d =
            rulixGetField(k, fld::klatt::stretch_fac, area(g.next_klatt, k));
        callService(self, svc::init_scvoice_vars);
        if (set_syll_stream_word_ptrs(self) != 0) return false;
        RObj word = tokenAt(self, stm::word, ws);
        setShort(g.word_stress_level, word ? fieldOf(stm::word, fld::word::stress_level, word) : 0);
        int lang = g.current_language.sval;
        // The count is given the syllable range, so it has to follow set_syll_stream_word_ptrs.
        if (lang == g.lang_chinese.sval || lang == g.lang_code_3.sval ||
            lang == g.lang_code_7.sval || lang == g.lang_code_9.sval)
            callService(self, svc::count_sylls,
                        {&g.syll_word_start, &g.syll_word_end, &g.word_syll_total});
        // A negative stress level skips the search; init_syll_vars then treats each syllable of
        // the word as unstressed and leaves the stress position alone.
        if (g.word_stress_level.sval >= 0) callService(self, svc::find_most_stressed_syll);
        setShort(g.foreign_unit, 0);
        if (word && fieldOf(stm::word, fld::word::forgn, word) == val::word_forgn::yes)
            setShort(g.foreign_unit, 1);
        RObj swe = ptrOf(g.syll_word_end);
        // The word is phrase-final if a phrase token, not a sync, lies directly left of its end on
        // the phrase stream.
        RObj phrLeft = swe && rxMember(self, swe, stm::inton_phr)
                           ? rxLeftOf(self, swe, stm::inton_phr)
                           : nullptr;
        if (phrLeft && !rxIsSync(phrLeft)) setShort(g.phrase_final_word, g.rule_true.sval);
        constexpr int testPhone = literalSymbol(universal::L::setup::test_phone);
        // Looks at the phone that begins where the word ends; init_syll_vars turns a match into
        // pause_flag on the word's last syllable.
        if (RObj ph = tokenAt(self, stm::phone, swe))
            if (fieldOf(stm::phone, fld::phone::name, ph) == testPhone)
                setShort(g.next_phone_match, g.rule_true.sval);
        // Starting state for the stepping in init_syll_vars, which also raises word_syll_count
        // from 0 to 1 for the first syllable.
        setShort(g.word_stress_position, g.position_before.sval);
        setShort(g.word_final_syll, g.rule_false.sval);
        setShort(g.pause_flag, g.rule_false.sval);
        setShort(g.word_syll_count, 0);
        return true;
    });
}

int init_syll_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        // The nuclei of the syllable just finished are saved before they are cleared below;
        // swapping the two steps would make the previous pointers null.
        setPtr(self, g.prev_acoustic_nuc_start, ptrOf(g.acoustic_nuc_start));
        setPtr(self, g.prev_acoustic_nuc_end, ptrOf(g.acoustic_nuc_end));
        setPtr(self, g.prev_nucleus_end, ptrOf(g.nucleus_end));
        for (VarStruct *v :
             {&g.acoustic_nuc_start, &g.acoustic_nuc_end, &g.nucleus_start, &g.nucleus_end})
            nullPtr(self, *v);
        setShort(g.word_syll_count, g.word_syll_count.sval + 1);
        setShort(g.phrase_syll_count, g.phrase_syll_count.sval + 1);
        RObj ss = ptrOf(g.syll_start), se = ptrOf(g.syll_end);
        // Sharing its end with the word's syllable range marks the last syllable, so the flags
        // prepared per word by init_word_vars take effect here.
        if (se == ptrOf(g.syll_word_end)) {
            setShort(g.word_final_syll, g.rule_true.sval);
            if (g.phrase_final_word.sval == g.rule_true.sval)
                setShort(g.phrase_final_syll, g.pf_syll_1.sval);
            if (g.next_phone_match.sval == g.rule_true.sval)
                setShort(g.pause_flag, g.rule_true.sval);
        }
        RObj syl = tokenAt(self, stm::syllable, ss);
        setShort(g.syll_stress, syl ? fieldOf(stm::syllable, fld::syllable::name, syl) : 0);
        if (g.current_language.sval == g.lang_chinese.sval)
            rulixPutField(stm::syllable, fld::syllable::name, area(g.chi_syll_token, stm::syllable),
                          g.syll_stress.sval);
        bool unstressed = g.syll_stress.sval == 0 || g.word_stress_level.sval < 0;
        setShort(g.syll_unstressed, unstressed ? g.rule_true.sval : g.rule_false.sval);
        if (g.word_stress_level.sval >= 0) {
            // Advances one state per syllable. With stress on the second of four syllables the
            // states are just_before, at, just_after and after; with stress on the first,
            // position_before goes straight to position_at. Once reached, position_after stays
            // until the next word.
            int pos = g.word_stress_position.sval;
            RObj most = ptrOf(g.most_stressed_syll);
            if (pos == g.position_just_after.sval) {
                pos = g.position_after.sval;
            } else if (pos == g.position_at.sval) {
                pos = g.position_just_after.sval;
            } else if (pos == g.position_just_before.sval) {
                pos = g.position_at.sval;
                // The pointer is set to the start of this syllable, which is the stressed one
                // because the previous syllable ended at it.
                setPtr(self, g.most_stressed_syll, ss);
            } else if (pos == g.position_before.sval) {
                if (se == most)
                    pos = g.position_just_before.sval;
                else if (ss == most)
                    pos = g.position_at.sval;
            }
            setShort(g.word_stress_position, pos);
        }
        return true;
    });
}
