// Comma and unpunctuated phrases: the stretches of a major phrase between
// its inner commas become phrases (unless the language declares a comma
// non-phrasal or the stretch a phrase of its own kind), and long
// stretches get extra breaks where the language's break rules put
// priorities on the words. Every phrase goes through insert_phrase.
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include <rules_universal/front_procs.h>
#include "front_support.h"
#include "phrasing_literals.h"
#include "phrasing_support.h"

using namespace rk;
using namespace univ;

namespace {

namespace LQ = phrasing::L::precedes_end_quote;

// b := the first boundary of inton_phr right of a's position (a word
// token between them).
int next_boundary(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg);
    InOut b(p, b_arg);
    // A start that is not itself a boundary first tries the nearest boundary at or right of it.
    // Otherwise b starts at a and moves from boundary to boundary until a word lies between them,
    // which passes over stretches without words. If the boundaries run out first, the last test
    // does not succeed and the callers' loops end.
    return p.run(test(no(in_stream(a, stm::inton_phr)),
                      sync_at_or_right(a, stm::inton_phr, b),
                      left_of(a, b, stm::word),
                      succeed()),
                 action(set(b, a)),
                 while_moves(no(left_of(a, b, stm::word)),
                             seq(scan_from(b, stm::inton_phr), advance(), scan_position(b))),
                 test(left_of(a, b, stm::word), succeed()));
}

}  // namespace

// Walks the major phrase from word_scan_start to major_phrase_end, one stretch a..b at a time. A
// stretch claimed by post_comma_phrase gets no extra breaks and goes straight to
// insert_comma_phrase. For the others find_unpuncted_phrases may first cut phrases off the front
// and move a, so that the later steps see only the rest. That rest is inserted by the quotation
// rule, by the language's rules, or by default, in that order.
int apply_comma_phr_rules(Rulix_This_Struct *self) {
    Proc p(self, {});
    Ptr a(p), b(p);
    // Set anew for each stretch. The two insertion tests near the loop's end check it for 1 and
    // for 0, so a stretch takes just one of the two paths.
    Short claimed(p);
    RuleGlobals &g = G(self);
    VarStruct *end = &g.major_phrase_end;
    return p.run(action(call_ignoring(handle_non_phrasal_commas), put(a, &g.word_scan_start)),
                 while_(seq(left_of(a, end), call(next_boundary, a, b)),
                        action(put_i(claimed, 0)),
                        test(call(post_comma_phrase, a, b), put_i(claimed, 1)),
                        test(is_eq(claimed, 0), call_ignoring(find_unpuncted_phrases, a, b)),
                        // The last stretch is the major phrase's own.
                        test(no(left_of(b, end)), break_loop()),
                        test(is_eq(claimed, 1), call_ignoring(insert_comma_phrase, a, b)),
                        test(is_eq(claimed, 0),
                             no(call(comma_at_end_quote, a, b)),
                             no(call(apply_lang_comma_rules, a, b)),
                             call_ignoring(insert_comma_phrase, a, b)),
                        action(alt(start_at_or_after(b, stm::word, a), break_loop()))),
                 action(call_ignoring(set_phrase_defaults, &g.phr_none), succeed()));
}

// Offers each boundary strictly inside the major phrase to the language, which may take it out.
// This has to run before the main walk, whose stretches are cut at the boundaries that remain. The
// failure when prediction is off only means that nothing was done, as the caller ignores it.
int handle_non_phrasal_commas(Rulix_This_Struct *self) {
    Proc p(self, {});
    Ptr at(p), next(p);
    RuleGlobals &g = G(self);
    // A boundary the language takes out leaves the walk at the next one
    // right of it (next_boundary from a sync no longer in inton_phr).
    return p.run(test(equal(&g.phrase_prediction, &g.rule_no), fail()),
                 action(put(at, &g.word_scan_start)),
                 while_(seq(call(next_boundary, at, next), left_of(next, &g.major_phrase_end)),
                        action(put(at, next), call_ignoring(lang_non_phrasal_comma, at))),
                 action(succeed()));
}

// Decides whether the stretch is a phrase of its own kind; success sets the caller's claimed flag.
// It needs an earlier phrase, so it fails while phrase_count is 0. The test for words of saying
// applies only to the first stretch of the major phrase, where a is still at word_scan_start.
int post_comma_phrase(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    // Stays 0, which tells said_phrase to work out the kind of quotation from the phrase before.
    Short none(p);
    RuleGlobals &g = G(self);
    // Makes the answer of e final in both directions. Without the fail() a refusal would fall
    // through to the later tests and the closing succeed(). In English, for example, a first
    // stretch refused by said_phrase is not offered to eng_post_comma_phrase.
    auto result = [&](auto e) { return alt(seq(e, succeed()), fail()); };
    return p.run(
        test(is_eq(&g.phrase_count, 0), fail()),
        test(in_language(self, {&g.lang_english, &g.lang_code_4, &g.lang_code_2, &g.lang_code_3}),
             same_sync(a, &g.word_scan_start),
             result(call(said_phrase, a, b, none))),
        test(equal(&g.current_language, &g.lang_chinese),
             result(service(svc::chi_post_comma_phrase, a, b))),
        test(equal(&g.current_language, &g.lang_english),
             result(service(svc::eng_post_comma_phrase, a, b))),
        action(succeed()));
}

// Recognizes the stretch that follows a quotation, as in "Really?" he asked. A quest of 0 is
// derived from the type of the phrase token left of a: u_qm gives the interrogative value, wh_qm
// and alt_qm give phr_code_26, and u_x the exclamative one. Another type leaves 0 and the
// procedure fails. In English the service must agree as well; elsewhere the type alone decides.
int said_phrase(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *quest_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    Short quest(p, quest_arg), type(p);
    RuleGlobals &g = G(self);
    namespace T = val::inton_phr_type;
    // A kind that has already been chosen for the current phrase is not replaced.
    return p.run(test(is_ne(&g.cur_phrase_kind, 0), fail()),
                 // The kind of the quotation from the phrase before.
                 test(is_eq(quest, 0),
                      token_left_of(a, stm::inton_phr),
                      read_field(stm::inton_phr, fld::inton_phr::type, type),
                      alt(seq(is_eq(type, T::u_qm), put(quest, &g.phr_interrogative)),
                          seq(alt(is_eq(type, T::wh_qm), is_eq(type, T::alt_qm)),
                              put(quest, &g.phr_code_26)),
                          seq(is_eq(type, T::u_x), put(quest, &g.phr_exclamative)))),
                 test(is_eq(quest, 0), fail()),
                 test(equal(&g.current_language, &g.lang_english),
                      no(service(svc::eng_said_phrase, a, b, quest)),
                      fail()),
                 action(call_ignoring(set_said_phr_vals, a, quest), succeed()));
}

// Passes the short pause on for the phrase before, then sets the kind of the current one. Only a
// quest of phr_interrogative leads to phrkind_code_4; a wh_qm or u_x quotation, which arrives with
// another value, gets phrkind_said.
int set_said_phr_vals(Rulix_This_Struct *self, SV *a_arg, SV *quest_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg);
    Short quest(p, quest_arg);
    RuleGlobals &g = G(self);
    return p.run(action(call_ignoring(adjust_prev_phr_pause, a, &g.pause_short)),
                 test(equal(quest, &g.phr_interrogative),
                      put(&g.cur_phrase_kind, &g.phrkind_code_4),
                      succeed()),
                 action(put(&g.cur_phrase_kind, &g.phrkind_said), succeed()));
}

// Handles a comma that closes a quotation opened at the start of the sentence. On success the
// phrase is already inserted, so the caller must not insert it again; on failure nothing has been
// changed. The pause is set before insert_comma_phrase because insert_phrase resets the phrase
// variables once it is done. With lang_code_3 the kind of the next phrase is left alone.
int comma_at_end_quote(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    RuleGlobals &g = G(self);
    return p.run(
        test(no(in_language(self, {&g.lang_english, &g.lang_code_3, &g.lang_code_4})), fail()),
        test(no(call(precedes_end_quote, b)), fail()),
        test(no(equal(&g.current_language, &g.lang_code_3)),
             put(&g.next_phrase_kind, &g.phrkind_said)),
        action(put(&g.phrase_pause, &g.pause_short),
               call_ignoring(insert_comma_phrase, a, b),
               succeed()));
}

// Succeeds when a mark and a closing quote follow pos, the matching opening quote stands directly
// before the sentence's first word, and the quotation is not closed in between. In 'Yes,' he said,
// 'come,' the first comma qualifies. The second does not, because the scan from Yes meets the
// quote after the first comma, which no letter follows.
int precedes_end_quote(Rulix_This_Struct *self, SV *pos_arg) {
    Proc p(self, {});
    Ptr pos(p, pos_arg), f(p);
    auto mark = [] { return alt(lit(LQ::x2C), lit(LQ::x3F), lit(LQ::x21)); };
    // The quote must come directly after the mark; this also selects which kind of opening quote
    // is looked for.
    auto quote = [&](const Lit &q) { return seq(scan_from(pos, stm::inp), mark(), lit(q)); };
    auto opened = [&](const Lit &q) { return seq(scan_left_from(f, stm::inp), lit(q)); };
    // Every character from F to P passes the test (the scan stands at P).
    auto through = [&](auto ok) {
        // The repetition stops either at pos or at a character that ok rejects. Only the
        // at_end(pos) after it tells the two apart, so both checks are needed.
        return seq(scan_from(f, stm::inp), greedy(0, seq(no(at_end(pos)), ok)), at_end(pos));
    };
    auto other = [](const Lit &c) { return seq(no(lit(c)), pass_token()); };
    // An apostrophe inside the quotation belongs to a word when a letter
    // follows it.
    auto apostrophe =
        alt(seq(lit(LQ::x27), ahead(pass_char(val::inp_character_type::letter))), other(LQ::x27));
    // Once a closing quote has matched, its test ends in success or failure and the other kinds of
    // quote are not tried. In 'don't go,' the inner apostrophe passes because a letter follows it.
    return p.run(
        test(no(seq(scan_from(pos, stm::inp), mark())), fail()),
        action(alt(start_at_or_after(&G(self).sentence_start, stm::word, f), fail())),
        test(quote(LQ::x22_Q1),
             alt(seq(opened(LQ::x22_Q1), through(other(LQ::x22_C1)), succeed()), fail())),
        test(quote(LQ::x27), alt(seq(opened(LQ::x27), through(apostrophe), succeed()), fail())),
        test(quote(LQ::x94_Q3),
             alt(seq(opened(LQ::x93), through(other(LQ::x94_C3)), succeed()), fail())));
}

// Runs in two passes: the first puts priorities on the words, the second turns some of them into
// breaks. The second is skipped when no word got a priority. a comes back at the last break made:
// with one break at c, the phrase a..c is inserted and the caller goes on with c..b.
int find_unpuncted_phrases(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    InOut a(p, a_arg);
    Ptr b(p, b_arg);
    Short max(p);
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_prediction, &g.rule_no), fail()),
                 test(call(mark_potential_phrase_breaks, a, b, max),
                      call_ignoring(insert_unpuncted_phrases, a, b, max)),
                 action(call_ignoring(init_word_ptrs), succeed()));
}

// Gives words the priority of a break before them and returns the largest absolute value in max. A
// word is left out when it is joined to the one before or lies inside an original input token. An
// obligatory break is exempt from both length limits; a potential one needs a long enough stretch
// and enough words from s to b. Fails when no priority was set.
int mark_potential_phrase_breaks(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *max_arg) {
    namespace L = phrasing::L::mark_potential_phrase_breaks;
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), s(p), e(p);
    InOutShort max(p, max_arg);
    // Within the loop n keeps the word count of the whole stretch, while k is reused for the words
    // from s on and for the absolute priority.
    Short n(p), k(p), prio(p), skip(p), found(p);
    RuleGlobals &g = G(self);
    // True while the word is neither excluded nor given an obligatory break. Each later test asks
    // again, since the one before it may have set a flag.
    auto fresh = [&] { return seq(is_eq(skip, 0), is_eq(found, 0)); };
    // Priorities may be negative. The word keeps the signed value but max takes the size, so 2 and
    // -4 give a max of 4. prio goes back to 0 after each marking, or the next word would inherit
    // it.
    return p.run(
        action(count_tokens(stm::word, a, b, k)),
        test(is_eq(k, 1), is_eq(max, 0), fail()),
        test(is_eq(k, 1), succeed()),
        action(call(num_words_in_range, a, b, n), put(s, a)),
        while_(seq(left_of(s, b, stm::word), next_token(s, stm::word, s, e)),
               action(put_i(skip, 0), put_i(found, 0)),
               // A word joined to the one before it keeps it.
               test(scan_left_from(s, stm::inp),
                    alt(lit(L::Y), seq(lit(L::X), lit(L::Y))),
                    put_i(skip, 1)),
               test(is_eq(skip, 0), call(inside_orig_inp_token, s), put_i(skip, 1)),
               test(is_eq(skip, 0), call(find_lang_obligatory_phrase, s, e, prio), put_i(found, 1)),
               test(fresh(),
                    when([&] { return n.value() < g.min_phrase_tokens.sval; }),
                    put_i(skip, 1)),
               test(fresh(),
                    call(num_words_in_range, s, b, k),
                    when([&] { return k.value() < g.min_break_words.sval; }),
                    put_i(skip, 1)),
               test(fresh(), call_ignoring(find_lang_potential_phrase, s, e, prio)),
               test(is_eq(skip, 0),
                    is_ne(prio, 0),
                    range(s, e),
                    mark(stm::word, fld::word::brk_priority, prio.v()),
                    call(absval, prio, k),
                    run([&] {
                        if (k.value() > max.value()) setShort(*max.v(), k.value());
                    }),
                    put_i(prio, 0)),
               action(put(s, e))),
        test(is_eq(max, 0), fail()),
        action(succeed()));
}

// Measures distances between breaks, in syllables for Chinese and in words for other languages.
// The limits from set_min_token_vals are in the same unit.
int num_tokens_in_range(Rulix_This_Struct *self, SV *from_arg, SV *to_arg, SV *n_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), to(p, to_arg);
    InOutShort n(p, n_arg);
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.current_language, &g.lang_chinese),
                      service_step(svc::num_sylls_in_range, from, to, n),
                      succeed()),
                 action(call_ignoring(num_words_in_range, from, to, n), succeed()));
}

// Makes breaks level by level, from 1, the strongest, up to max, which is capped at
// min_unpunct_phrase. Each level goes over all words again from a, so stronger breaks are in place
// before weaker ones are measured against them. Only then are the phrases inserted, from left to
// right. b must be a phrase boundary, as the distance to the right is measured up to one.
int insert_unpuncted_phrases(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *max_arg) {
    Proc p(self, {});
    InOut a(p, a_arg);
    Ptr b(p, b_arg), s(p), e(p), q(p), stretch(p), next(p);
    Short max(p, max_arg), level(p), before(p), after(p), breaks(p), prio(p), n(p), leave(p);
    RuleGlobals &g = G(self);
    auto isChinese = [&] { return equal(&g.current_language, &g.lang_chinese); };
    // The word at `at` has a break priority of this level (or, upTo, of
    // this level or a stronger one).
    auto priority = [&](VarStruct *at, bool upTo) {
        // Compares by size, so a priority of -3 counts as level 3. It overwrites prio and n, which
        // is why candidate measures its distances only after this check.
        return seq(field_at(at, stm::word, fld::word::brk_priority, prio),
                   is_ne(prio, 0),
                   call(absval, prio, n),
                   when([&, upTo] {
                       // The looser comparison is for the neighbour on the left: at level 3 a left
                       // neighbour of priority 2 also stops the break, even if it got none itself.
                       return upTo ? n.value() <= level.value() : n.value() == level.value();
                   }));
    };
    // A word of the level that keeps its distances from the breaks made so
    // far (each new break counts at once) gets one. Outside Chinese, of
    // two neighbours the left one breaks.
    auto candidate =
        seq(priority(s, false),
            no(seq(no(isChinese()), prev_token(s, stm::word, q, nullptr), priority(q, true))),
            sync_at_or_left(s, stm::inton_phr, q),
            call(num_tokens_in_range, q, s, n),
            when([&] { return n.value() >= before.value(); }),
            alt(is_eq(after, 0),
                seq(sync_at_or_right(s, stm::inton_phr, q),
                    call(num_tokens_in_range, s, q, n),
                    when([&] { return n.value() >= after.value(); }))),
            project_into(s, {stm::inton_phr}),
            run([&] { setShort(*breaks.v(), breaks.value() + 1); }),
            // In Chinese one break above level 1 ends the search.
            opt(isChinese(), is_gt(level, 1), put_i(leave, 1)));
    // The breaks are counted because they arise in order of level, not position. With two breaks c
    // and d, the last loop inserts a..c and c..d, then stops, leaving d..b to the caller.
    return p.run(
        test(isChinese(), service_step(svc::estimate_numsylls, a, b, n)),
        test(when([&] { return max.value() > g.min_unpunct_phrase.sval; }),
             put(max, &g.min_unpunct_phrase)),
        for_(level,
             1,
             max.v(),
             1,
             test(is_eq(leave, 0),
                  call_ignoring(set_min_token_vals, level, before, after),
                  put(s, a)),
             // A flag, not break_loop: leaving stops the levels' for_ too.
             while_(seq(is_eq(leave, 0), left_of(s, b, stm::word), next_token(s, stm::word, s, e)),
                    test(candidate),
                    action(put(s, e)))),
        // The phrases before the new boundaries, from A on.
        action(put(stretch, a)),
        while_(seq(is_gt(breaks, 0), call(next_boundary, stretch, next)),
               action(call_ignoring(insert_unpuncted_phrase, stretch, next),
                      put(stretch, next),
                      run([&] { setShort(*breaks.v(), breaks.value() - 1); }))),
        action(put(a, stretch), succeed()));
}

// Sets the least distance to the boundary on the left (before) and on the right (after); an after
// of 0 means the right side is not checked. Level 3 asks for 4 and 5: in ten words without breaks
// the fifth has 4 before it and 6 from it on and may break, while the seventh has only 4 from it
// on and may not.
int set_min_token_vals(Rulix_This_Struct *self, SV *level_arg, SV *before_arg, SV *after_arg) {
    Proc p(self, {});
    Short level(p, level_arg);
    InOutShort before(p, before_arg), after(p, after_arg);
    RuleGlobals &g = G(self);
    auto both = [&](auto x, auto y) { return seq(put(before, x), put(after, y)); };
    // At level 1 the minimum of 1 still keeps a word that starts at a boundary from breaking there
    // again. Levels without an entry leave the caller's values alone, so outside Chinese and
    // lang_code_2 level 5 keeps the 6 and 6 of level 4.
    return p.run(
        test(is_eq(level, 1), put_i(before, 1), put_i(after, 0), succeed()),
        test(equal(&g.current_language, &g.lang_chinese),
             service_step(svc::set_chi_min_syll_vals, level, before, after),
             succeed()),
        test(equal(&g.current_language, &g.lang_code_2), succeed()),
        test(is_eq(level, 2), both(&g.min_phrase_tokens_a, &g.min_phrase_tokens_b), succeed()),
        test(is_eq(level, 3), put_i(before, 4), put_i(after, 5), succeed()),
        test(is_eq(level, 4), put_i(before, 6), put_i(after, 6), succeed()),
        action(succeed()));
}

// Inserts the phrase before the break b. Its token ends at e, the end of the last word before b,
// so whatever lies between that word and the next stays outside the phrase.
int insert_unpuncted_phrase(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), e(p), p1(p), p2(p);
    RuleGlobals &g = G(self);
    // The values are assigned before the pause is looked at, because assign_unpuncted_phr_vals can
    // set phrase_pause itself. Without a positive pause, p1 and p2 keep the ends of the gap, e and
    // b.
    return p.run(
        action(alt(end_at_or_before(b, stm::word, e), fail())),
        action(project_into(e, {stm::inton_phr}),
               opt(project_into(b, {stm::inton_phr})),
               call_ignoring(assign_unpuncted_phr_vals, a, b),
               put(p1, e),
               put(p2, b)),
        // The pause gets a stretch of its own in inp, right before the
        // word after the break.
        test(
            is_gt(&g.phrase_pause, 0), sync_before(b, stm::inp, p2), sync_before(p2, stm::inp, p1)),
        action(call_ignoring(insert_phrase, a, e, p1, p2), succeed()));
}

// Reads the break priority from the word that starts at b, since a priority belongs to the word
// after the break. In Chinese 7 and -7 both give the short pause. This comes after
// assign_currPhr_vals, so the general values cannot overwrite it.
int assign_unpuncted_phr_vals(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    Short prio(p), level(p);
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.current_language, &g.lang_english),
                      phr_field(self, fld::inton_phr::bound_tone, val::inton_phr_bound_tone::hb)),
                 action(call_ignoring(assign_currPhr_vals, a)),
                 test(equal(&g.current_language, &g.lang_chinese),
                      field_at(b, stm::word, fld::word::brk_priority, prio),
                      call(absval, prio, level),
                      is_eq(level, 7),
                      put(&g.phrase_pause, &g.pause_short)),
                 action(succeed()));
}

// Inserts a..b as a phrase and makes the start of the next word a phrase boundary too. If no word
// follows b it fails with nothing inserted. p1 and p2 end up on the two sides of the comma, which
// is found by searching left from that next word.
int insert_comma_phrase(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {stm::word});
    Ptr a(p, a_arg), b(p, b_arg), n(p), p1(p), p2(p);
    return p.run(action(alt(start_at_or_after(b, stm::word, n), fail())),
                 action(project_into(n, {stm::inton_phr})),
                 // The comma between the two words takes the pause (the word
                 // boundaries fence the search).
                 test(scan_left_from(n, stm::inp),
                      find(phrasing::L::insert_comma_phrase::comma),
                      scan_position(p1),
                      scan_from(p1, stm::inp),
                      pass_token(),
                      scan_position(p2)),
                 action(call_ignoring(assign_currPhr_vals, a),
                        call_ignoring(insert_phrase, a, b, p1, p2),
                        succeed()));
}

// The common last step of phrase insertion. Callers must have put the phrase's values into the
// current-phrase variables beforehand, as these are reset here at the end. The name is
// phrase_count + 1, so the first phrase is 1. If the token cannot be inserted, the procedure fails
// before the pause and the reset, and the values stay as they were.
int insert_phrase(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *p1_arg, SV *p2_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), p1(p, p1_arg), p2(p, p2_arg);
    Short n(p);
    RuleGlobals &g = G(self);
    VarStruct *cur = g.cur_phrase_token.ptr();
    return p.run(action(run([&] { setShort(*n.v(), g.phrase_count.sval + 1); }),
                        put_var_field(cur, stm::inton_phr, fld::inton_phr::name, n.v())),
                 test(no(seq(range(a, b), insert(stm::inton_phr, cur))), fail()),
                 action(call_ignoring(insert_phrase_pause, p1, p2),
                        call_ignoring(reset_phrase_vars),
                        succeed()));
}
