// The entry procedures and the sentence driver: read, normalise and cut,
// then per word the text rules and the speech passes; the processed part of
// the chart is removed after each sentence.
#include <cstring>

#include <klatt/rule_calls.h>
#include <mandarin/engine_calls.h>

#include "literals.h"
#include "rule_support.h"

namespace univ {
namespace {

// initrulix gets the number of streams as a separate argument, so this list and the 10 passed in
// init_rulix have to change together.
constexpr int kAllStreams[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

bool deleteBetween(Rulix_This_Struct *self, int s, VarStruct &a, VarStruct &b) {
    return deleteRange(self, s, ptrOf(a), ptrOf(b));
}

// The next token of s right of sync x (x a member of s), or null.
RObj tokenRightOf(Rulix_This_Struct *self, int s, RObj x) {
    // Adjacent syncs are stepped over, so the token found need not touch x.
    for (RObj o = x ? rxRightOf(self, x, s) : nullptr; o; o = rxRightOf(self, o, s))
        if (!rxIsSync(o)) return o;
    return nullptr;
}

}  // namespace
}  // namespace univ

using namespace univ;

int RulixProc_main(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run(rk::action(rk::succeed()));
}

int RulixProc_getInputCharCount(Rulix_This_Struct *self) {
    return RulixProc_main(self);
}

int RulixProc_start(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    RuleGlobals &g = G(self);
    // The constants are written before the variables are set up and before the user dictionaries
    // are opened, and the stream arrays are reset only once they have been initialised.
    return p.run_through(rk::action(
        step(init_platform), step(set_global_constants), step(init_vars), rk::run([&] {
            callService(self, svc::init_user_dicts,
                        {&g.dict_volume_tokens, &g.dict_volume_roots, &g.dict_volume_abbrevs});
        }),
        step(initStreamArrays), step(resetStreamArrayC)));
}

namespace {

// process_input in a mode (3 sentences, 0 everything); succeeds whatever
// it answers.
int processInMode(Rulix_This_Struct *self, int mode) {
    return body(self, [&](rk::Proc &) {
        VarStruct m{};
        setShort(m, mode);
        process_input(self, &m);
        return true;
    });
}

}  // namespace

int RulixProc_process_sentences(Rulix_This_Struct *self) {
    return processInMode(self, 3);
}

int RulixProc_process_remaining(Rulix_This_Struct *self) {
    return processInMode(self, 0);
}

int RulixProc_end(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run_through(rk::action(step(close_platform)));
}

// Each round reads input, has it normalised, and then either finishes at the end of the input,
// reads more because no sentence end was found, or runs the rules on one sentence. The procedure
// succeeds on every path, so its result does not tell whether anything was spoken.
int process_input(Rulix_This_Struct *self, V *mode_arg) {
    rk::Proc p(self, {});
    rk::Short mode(p, mode_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                const bool sentences = mode.value() == 3;
                                auto inpEmpty = [&] {
                                    return emptyBetween(self, stm::inp, ptrOf(g.chart_first),
                                                        ptrOf(g.input_end_ptr));
                                };
                                setShort(g.input_exhausted, 0);
                                // Text left over from an earlier call skips this block: its
                                // sentence variables must survive, and no new token is needed to
                                // get going.
                                if (inpEmpty()) {
                                    reset_sent_vars(self);
                                    if (get_tok(self) != 0) {
                                        // When get_tok has nothing to give, mode 0 empties the
                                        // chart and restarts the counts, while sentence mode
                                        // leaves both as they are for a later call.
                                        if (!sentences) {
                                            clear_rulix(self);
                                            setShort(g.reported_char_pos, 0);
                                            setShort(g.input_char_count, 0);
                                        }
                                        return true;
                                    }
                                    if (sentences && g.line_end_count.sval == 1) return true;
                                }
                                setShort(g.line_end_count, 0);
                                for (;;) {
                                    get_input(self);
                                    // Without a candidate, sentence mode returns and leaves the
                                    // text in the chart; the next call finds inp filled and reads
                                    // on from there. Mode 0 carries on regardless.
                                    if (sentences && !ptrOf(g.sent_end_candidate)) return true;
                                    // Until the normaliser is plugged in, everything read
                                    // takes the end-of-input path.
                                    if (!rulePlugins(self)->service[svc::normalize_text])
                                        setShort(g.input_end_reached, 1);
                                    else
                                        callService(self, svc::normalize_text,
                                                    {&g.normalized_end_ptr, &g.first_input_ptr});
                                    // Succeeds only once input_end_reached is 1, and by then it
                                    // has already cleared the chart, so nothing is left for
                                    // apply_rules.
                                    if (no_words_in_rulix(self) == 0) return true;
                                    if (g.sentence_end_found.sval == 0) {
                                        // The candidate proved not to be a sentence end. It must
                                        // be dropped before reading on, or the test after
                                        // get_input would take it for a new one.
                                        setPtr(self, g.sent_end_candidate, nullptr);
                                        continue;
                                    }
                                    apply_rules(self);
                                    // One read can bring in more than a sentence. What remains in
                                    // inp is handled in further rounds of the same call, with
                                    // fresh sentence variables.
                                    if (inpEmpty()) return true;
                                    reset_sent_vars(self);
                                }
                            }),
                            rk::succeed()));
}

// Doubles as the test for the end of the input and the clean-up that goes with it: before the end
// is reached it fails at once and changes nothing.
int no_words_in_rulix(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (g.input_end_reached.sval != 1) return false;
        if (g.output_mode.sval == g.output_espr.sval) {
            callService(self, svc::print_enhanced_SPR, {&g.input_end_ptr, &g.input_end_ptr});
        } else {
            VarStruct at{};
            setPtr(self, at, syncAtOrRight(self, stm::phone, ptrOf(g.chart_start)));
            // Indices are reported before the pause is handled and before clear_rulix deletes the
            // count tokens they are read from.
            text_index(self, &at);
            // A closing pause is asked for only if there is a phone token somewhere left of the
            // input end.
            if (tokenLeftOf(self, stm::phone, ptrOf(g.input_end_ptr))) {
                callService(self, svc::handle_pause, {&g.chart_start});
                resetStreamArrayC(self);
            }
        }
        clear_rulix(self);
        setShort(g.reported_char_pos, 0);
        setShort(g.input_char_count, 0);
        return true;
    });
}

int apply_rules(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        init_symbolic_vars(self);
        RObj w = syncAtOrRight(self, stm::word, ptrOf(g.chart_start));
        setPtr(self, g.word_start, w);
        // word_start must be a member of the word stream for this search. The loop also ends when
        // word_start is null or no word token is left.
        while (RObj tok = tokenRightOf(self, stm::word, ptrOf(g.word_start))) {
            // Positions without a token to their right are passed over.
            RObj start = rxLeftOf(self, tok, stm::word);
            setPtr(self, g.word_start, start);
            setPtr(self, g.word_end, rxRightOf(self, tok, stm::word));
            run_text_module(self);
            if (g.output_mode.sval != g.rule_no.sval) run_speech_module(self);
            // The end is read back from the global after both modules have run, so if a rule moves
            // word_end the loop goes on from the new place.
            RObj next = ptrOf(g.word_end);
            if (!next || next == ptrOf(g.input_end_ptr) || next == ptrOf(g.chart_last)) break;
            setPtr(self, g.word_start, next);
        }
        // Printing has to come before init_rulix, which removes the processed sentence from the
        // chart.
        printouts(self);
        init_rulix(self);
        return true;
    });
}

int run_text_module(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        init_tm_vars(self);
        // Chinese words get their syllables before the word-level rules run, and the phrase-level
        // rules come last. The answers of these services do not affect the result.
        if (g.current_language.sval == g.lang_chinese.sval)
            callService(self, svc::create_chi_syllables);
        callService(self, svc::word_level_rules, {&g.sym_start_a, &g.tm_next2_end});
        callService(self, svc::phrase_level_rules, {&g.sym_start_b, &g.tm_next_end});
        return true;
    });
}

// Takes one word through the speech passes, syllable by syllable, and then settles the pause or
// the printout at its right edge. If init_word_vars fails, none of this is done.
int run_speech_module(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (init_word_vars(self) != 0) return false;
        RObj from = syncAtOrRight(self, stm::syllable, ptrOf(g.syll_word_start));
        RObj to = syncAtOrRight(self, stm::syllable, ptrOf(g.syll_word_end));
        RObj x = from;
        while (x && x != to) {
            RObj tok = rxRightOf(self, x, stm::syllable);
            if (!tok) break;
            // Two syncs in a row hold no syllable between them, so the walk just moves to the
            // second one.
            if (rxIsSync(tok)) {
                x = tok;
                continue;
            }
            setPtr(self, g.syll_start, x);
            setPtr(self, g.syll_end, rxRightOf(self, tok, stm::syllable));
            init_syll_vars(self);
            // Durations come first in each syllable, then tone or intonation, and the acoustic
            // values last, only when speech is the output.
            callService(self, svc::generate_durations);
            if (g.current_language.sval == g.lang_chinese.sval &&
                callService(self, svc::pure_english_check) != 0) {
                callService(self, svc::generate_sc_tone);
            } else {
                int keep = g.lang_chinese.sval;
                setShort(g.current_language, g.lang_english.sval);
                callService(self, svc::generate_intonation);
                setShort(g.current_language, keep);
            }
            if (g.output_mode.sval == g.output_speech.sval)
                callService(self, svc::generate_acoustic_vals);
            // The next syllable starts from the global syll_end, so a change made to it by the
            // passes is followed.
            x = ptrOf(g.syll_end);
        }
        if (g.output_mode.sval == g.output_speech.sval) {
            RObj b = nullptr;
            RObj we = ptrOf(g.word_end);
            if (we) {
                RObj x0 = syncAtOrRight(self, stm::phone, we);
                RObj r = x0 ? rxRightOf(self, x0, stm::phone) : nullptr;
                // b is set only where a second sync directly follows the one at the word end in
                // the phone stream, that is, where an empty boundary stands there. Otherwise it is
                // null.
                b = r && rxIsSync(r) ? r : nullptr;
            }
            VarStruct at{}, pb{};
            // With no boundary the position stays null: no count token is found, the word step is
            // 0 and no user index is reported. handle_pause is still called, with a null position.
            setPtr(self, at, b ? syncAtOrLeft(self, stm::char_count, b) : nullptr);
            text_index(self, &at);
            setPtr(self, pb, b);
            callService(self, svc::handle_pause, {&pb});
        } else if (g.output_mode.sval == g.output_espr.sval &&
                   ptrOf(g.syll_word_end) == ptrOf(g.phrase_end_copy)) {
            callService(self, svc::print_enhanced_SPR, {&g.phrase_start_copy, &g.phrase_end_copy});
        }
        return true;
    });
}

int text_index(Rulix_This_Struct *self, V *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr pos(p, p_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                // The printed form gets no index callbacks from here, so the
                                // reported positions stay unchanged in that mode.
                                if (g.output_mode.sval == g.output_espr.sval) return true;
                                VarStruct w{}, n{};
                                setShort(w, 0);
                                setShort(n, 0);
                                get_indices(self, pos.v(), &w, &g.reported_char_pos,
                                            &g.reported_user_index, &n);
                                // The word callback is made even if the step is 0, whereas the
                                // user callback is made once per newly passed index.
                                wordIndexCallback(self, &w);
                                do_user_index_callbacks(self, &n);
                                return true;
                            }),
                            rk::succeed()));
}

namespace {

// The first char_count token left of p whose field f is non-zero.
RObj countTokenLeft(Rulix_This_Struct *self, RObj p, int f) {
    const int s = stm::char_count;
    RObj x = syncAtOrLeft(self, s, p);
    while (x) {
        RObj l = rxLeftOf(self, x, s);
        if (!l) return nullptr;
        if (!rxIsSync(l)) {
            if (fieldOf(s, f, l) != 0) return l;
            // A token with a zero field carries no value, so the walk steps over it to the sync on
            // its far side and searches on.
            l = rxLeftOf(self, l, s);
        }
        x = l;
    }
    return nullptr;
}

}  // namespace

// Reports progress as a difference from the last report. If last_pos is 12 and the nearest token
// to the left has orig 20, the step is 8 and last_pos becomes 20; a second call at the same place
// gives 0.
int get_indices(Rulix_This_Struct *self, V *p_arg, V *word_step, V *last_pos, V *last_user,
                V *user_count) {
    rk::Proc p(self, {});
    rk::Ptr pos(p, p_arg);
    rk::Short step(p), lastPos(p, last_pos), lastUser(p, last_user), users(p);
    p.give_back(step.v(), word_step);
    p.give_back(lastPos.v(), last_pos);
    p.give_back(lastUser.v(), last_user);
    p.give_back(users.v(), user_count);
    // step starts empty but is always given back, so the caller's value is copied in first; it
    // then survives when no count token is found.
    if (word_step) *step.v() = *word_step;
    return p.run(rk::action(rk::when([&] {
                                if (RObj t =
                                        countTokenLeft(self, pos.sync(), fld::char_count::orig)) {
                                    int orig = fieldOf(stm::char_count, fld::char_count::orig, t);
                                    setShort(*step.v(), orig - lastPos.value());
                                    setShort(*lastPos.v(), orig);
                                }
                                count_user_indices(self, pos.v(), lastUser.v(), users.v());
                                return true;
                            }),
                            rk::succeed()));
}

int count_user_indices(Rulix_This_Struct *self, V *p_arg, V *last_user, V *user_count) {
    rk::Proc p(self, {});
    rk::Ptr pos(p, p_arg);
    rk::Short lastUser(p, last_user), users(p);
    p.give_back(lastUser.v(), last_user);
    p.give_back(users.v(), user_count);
    return p.run(
        rk::action(rk::when([&] {
                       if (RObj t = countTokenLeft(self, pos.sync(), fld::char_count::usr_indx)) {
                           int u = fieldOf(stm::char_count, fld::char_count::usr_indx, t);
                           // The same difference scheme as for characters: with 2 reported and
                           // usr_indx 5 found, three callbacks are due and 5 is remembered.
                           setShort(*users.v(), u - lastUser.value());
                           setShort(*lastUser.v(), u);
                       }
                       return true;
                   }),
                   rk::succeed()));
}

// Unlike get_indices it looks at the token directly right of the position and does not search. It
// fails if the position is not in char_count or has no token there.
int get_enhanced_indices(Rulix_This_Struct *self, V *p_arg, V *word_step, V *last_pos, V *, V *) {
    rk::Proc p(self, {});
    rk::Ptr pos(p, p_arg);
    rk::Short step(p, word_step), lastPos(p, last_pos);
    p.give_back(step.v(), word_step);
    p.give_back(lastPos.v(), last_pos);
    return p.run(rk::action(rk::when([&] {
                                const int s = stm::char_count;
                                RObj x = pos.sync();
                                if (!x || !rxMember(self, x, s)) return false;
                                RObj r = rxRightOf(self, x, s);
                                if (!r || rxIsSync(r)) return false;
                                int orig = fieldOf(s, fld::char_count::orig, r);
                                // A zero orig carries no position, so step and last_pos stay as
                                // the caller had them, yet the call succeeds.
                                if (orig != 0) {
                                    setShort(*step.v(), orig - lastPos.value());
                                    setShort(*lastPos.v(), orig);
                                }
                                return true;
                            }),
                            rk::succeed()));
}

int do_user_index_callbacks(Rulix_This_Struct *self, V *n_arg) {
    rk::Proc p(self, {});
    rk::Short n(p, n_arg);
    return p.run(rk::action(rk::when([&] {
                                // A count of zero or below makes no callback at all.
                                for (int i = 1; i <= n.value(); i++) userIndexCallback(self);
                                return true;
                            }),
                            rk::succeed()));
}

int printouts(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run_through(rk::test(rk::is_eq(&G(self).print_spr_switch, 1),
                                  rk::run([&] { callService(self, svc::print_spr); })));
}

// Empties the streams derived from the text but leaves inp alone, so that each caller can decide
// how much of the input goes. The first deletion that fails ends it.
int delete_2_more(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        for (int s : {stm::phone, stm::morph, stm::word, stm::inton_phr, stm::klatt, stm::syllable,
                      stm::F0})
            if (!deleteBetween(self, s, g.chart_first, g.input_end_ptr)) return false;
        // Counts are removed only up to chart_end: those further right belong to input still
        // waiting, and init_rulix renumbers them.
        if (!deleteBetween(self, stm::char_count, g.chart_first, g.chart_end)) return false;
        return deleteBetween(self, stm::Ms, g.chart_first, g.input_end_ptr);
    });
}

int clear_rulix(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        if (delete_2_more(self) != 0) return false;
        // Here inp goes all the way to the input end, waiting text included, whereas init_rulix
        // deletes it only up to chart_end.
        return deleteBetween(self, stm::inp, g.chart_first, g.input_end_ptr);
    });
}

// Prepares the chart for the next sentence. It is either set up anew, when nothing is left in it,
// or the finished part is cut off and the waiting input is renumbered and stripped of its leading
// run.
int init_rulix(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        const int cc = stm::char_count;
        resetStreamArrayC(self);
        if (emptyBetween(self, stm::word, ptrOf(g.chart_first), ptrOf(g.chart_last)) &&
            emptyBetween(self, stm::inp, ptrOf(g.chart_end), ptrOf(g.input_end_ptr))) {
            initrulix(self, 10, kAllStreams);
            init_vars(self);
            return true;
        }
        // The last count token of the finished part is saved before the deletions below remove it.
        // Its name then serves as the offset for renumbering.
        if (RObj t = tokenLeftOf(self, cc, ptrOf(g.chart_end))) {
            std::memcpy(rxTokenVarArea(&g.char_count_tok.var), TFLDS(t), vstmtbl[cc].token_size);
            g.char_count_tok.var.kind = cc;
            setShort(g.reported_char_pos, fieldOf(cc, fld::char_count::name, t));
        }
        // The deletions here do not look at each other's results, so one that fails does not keep
        // the rest from being tried, as it would in delete_2_more.
        if (g.output_mode.sval == g.rule_no.sval) {
            for (int s : {stm::morph, stm::word, stm::inton_phr, stm::klatt, stm::syllable, stm::F0,
                          stm::Ms})
                deleteBetween(self, s, g.chart_first, g.input_end_ptr);
            deleteBetween(self, cc, g.chart_first, g.chart_end);
            deleteBetween(self, stm::phone, g.chart_first, g.input_end_ptr);
        } else {
            delete_2_more(self);
        }
        deleteBetween(self, stm::inp, g.chart_first, g.chart_end);
        // The waiting input counts from 0 again.
        setShort(g.input_char_count, 0);
        // Each waiting count is lowered by the offset. If the finished part ended at 40, names 45
        // and 52 become 5 and 12, and input_char_count ends up as 12, the last one.
        RObj x = syncAtOrRight(self, cc, ptrOf(g.chart_end));
        while (x && x != ptrOf(g.chart_last)) {
            RObj o = rxRightOf(self, x, cc);
            if (!o) break;
            if (!rxIsSync(o)) {
                int16_t name = static_cast<int16_t>(fieldOf(cc, fld::char_count::name, o) -
                                                    g.reported_char_pos.sval);
                setShort(g.input_char_count, name);
                // The right end is fetched while the old token still exists; the replacement goes
                // between the same two syncs and is built from the name alone.
                RObj r = rxRightOf(self, o, cc);
                TokenValue tv{&name, vstmtbl[cc].fields[0].kind, 1};
                vdel_2pt(self, cc, x, r);
                vins_tok(self, cc, x, r, &tv);
                o = r;
            }
            x = o;
        }
        // The offset may be cleared only now, since the loop above subtracts it from every token.
        setShort(g.reported_char_pos, 0);
        constexpr int lead = literalSymbol(universal::L::driver::leading_run);
        RObj first = ptrOf(g.chart_first);
        RObj end = nullptr;
        // Finds the end of an unbroken run of the lead symbol at the start of inp, passing over
        // syncs. With two such tokens in front, end is the position after the second; if the first
        // token differs, end stays null and nothing is deleted.
        for (RObj o = rxRightOf(self, first, stm::inp); o; o = rxRightOf(self, o, stm::inp)) {
            if (rxIsSync(o)) continue;
            if (inpSymbol(o) != lead) break;
            o = rxRightOf(self, o, stm::inp);
            end = o;
        }
        // Deleting after the walk, in one go, keeps the loop from stepping on elements that are
        // already gone.
        if (end) deleteRange(self, stm::inp, first, end);
        return true;
    });
}
