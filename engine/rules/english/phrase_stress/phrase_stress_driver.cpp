// The English phrase stress: the driver walks the words of one phrase from
// the last to the first and, for each, runs two preparatory rules, then
// compound stress, the prepositions, and a chain of handlers (one for the
// stressed words and numbers, one for the rest) whose first success ends
// the word's work. Then the rhythm rules raise a word where too many
// unstressed ones stand together.
#include <rules_english/phrase_stress.h>
#include <iterator>

#include <rules_universal/procedures.h>

#include "et_pstr_literals.h"
#include "phrase_stress_rules.h"

using namespace rk;
using namespace english_phrase_stress;

namespace {

// The handlers for a stressed word or a number, tried in order.
constexpr CallRow kStressedChain[] = {
    call_row<handle_math_words>("handle_math_words"),
    call_row<handle_reflexive_pronouns, kPrev2L, kPrev1L, kPrev1R, kWordL, kWordR, kNext1R>(
        "handle_reflexive_pronouns"),
    call_row<handle_only>("handle_only"),
    call_row<handle_time_adverbials, kPhraseLeft>("handle_time_adverbials"),
    call_row<handle_short_verbs, kPhraseRight>("handle_short_verbs"),
    call_row<handle_either_or>("handle_either_or"),
    call_row<handle_named>("handle_named"),
    call_row<handle_so_forth>("handle_so_forth"),
    call_row<handle_things, kPhraseRight>("handle_things"),
    call_row<handle_of_mine>("handle_of_mine"),
    call_row<handle_titles>("handle_titles"),
    call_row<handle_matter>("handle_matter"),
    call_row<handle_wait_a_minute>("handle_wait_a_minute"),
    call_row<handle_dont_feel_well>("handle_dont_feel_well"),
    call_row<handle_that_way>("handle_that_way"),
    call_row<handle_at_least>("handle_at_least"),
    call_row<handle_each_other>("handle_each_other"),
};

// The handlers for an unstressed word, tried in order.
constexpr CallRow kUnstressedChain[] = {
    call_row<handle_this_and_that>("handle_this_and_that"),
    call_row<handle_non_reduction_of_preps, kPhraseLeft, kPhraseRight, kWordL, kWordR>(
        "handle_non_reduction_of_preps"),
    call_row<handle_now_and_then, kPhraseLeft, kPhraseRight>("handle_now_and_then"),
    call_row<handle_this_one>("handle_this_one"),
    call_row<handle_phr_initial_funct_wds, kPhraseLeft>("handle_phr_initial_funct_wds"),
    call_row<handle_phr_initial_wh, kPhraseLeft>("handle_phr_initial_wh"),
    call_row<handle_modal_negat, kPhraseLeft>("handle_modal_negat"),
    call_row<handle_aux_aux>("handle_aux_aux"),
    call_row<handle_get>("handle_get"),
    call_row<handle_quant, kPhraseLeft, kPhraseRight>("handle_quant"),
    call_row<handle_do_words, kPhraseLeft, kPhraseRight>("handle_do_words"),
    call_row<handle_just>("handle_just"),
    call_row<handle_here_and_there, kPhraseRight>("handle_here_and_there"),
    call_row<handle_stressed_pronouns>("handle_stressed_pronouns"),
    call_row<handle_pro2_cases, kPhraseRight>("handle_pro2_cases"),
    call_row<handle_so_and_too>("handle_so_and_too"),
    call_row<handle_since>("handle_since"),
    call_row<handle_dem, kPhraseLeft>("handle_dem"),
    call_row<handle_modal_prep>("handle_modal_prep"),
    call_row<handle_always_and_never>("handle_always_and_never"),
    call_row<handle_better_than, kPhraseRight>("handle_better_than"),
    call_row<handle_like_this>("handle_like_this"),
    call_row<handle_not_this>("handle_not_this"),
    call_row<handle_is_comma, kPhraseLeft, kPhraseRight>("handle_is_comma"),
    call_row<handle_phr_final_modal, kPhraseRight>("handle_phr_final_modal"),
    call_row<handle_phr_final_infinitive>("handle_phr_final_infinitive"),
    call_row<handle_have_been, kPhraseLeft, kPhraseRight>("handle_have_been"),
    call_row<handle_tag_questions, kPhraseLeft, kPhraseRight>("handle_tag_questions"),
    call_row<handle_phr_final_pronoun_be, kPhraseLeft, kPhraseRight>("handle_phr_final_pronoun_be"),
    call_row<handle_wh_phr_final_aux, kPhraseRight>("handle_wh_phr_final_aux"),
    call_row<handle_phr_final_be>("handle_phr_final_be"),
    call_row<handle_not_me>("handle_not_me"),
    call_row<handle_phr_final_pronoun, kPhraseLeft>("handle_phr_final_pronoun"),
    call_row<handle_as_is>("handle_as_is"),
};

constexpr StressChains kChains = {kStressedChain,
                                  static_cast<int>(std::size(kStressedChain)),
                                  kUnstressedChain,
                                  static_cast<int>(std::size(kUnstressedChain))};

// The rules for the current word W once the preparatory rules ran: a
// user's stress mark leaves it alone; a compound, or a preposition that is
// not the infinitive marker, ends its work; else the chain of its level.
// Always succeeds.
int word_stress_chain(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right,
                      const StressChains *chains) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, phrase_left), pr(p, phrase_right);
    Short count(p), v(p);
    VarStruct *wl = &g.word_left;
    VarStruct *const slots[kSlots] = {
        pl, pr, &g.prev2_left, &g.prev1_left, &g.prev1_right, wl, &g.word_right, &g.next1_right};
    return p.run(
        test(userStressAt(wl), succeed()),
        action(put_i(count, 0)),
        test(call(compound_destress, &g.prev1_left, &g.prev1_right, count),
             is_gt(count, 0),
             succeed()),
        test(at(wl, cat(wc::prep), no(sub(wsub::inf))),
             call_ignoring(prepositions_vs_particles, pl, pr),
             succeed()),
        test(alt(stressedAt(wl, v), at(wl, sub(wsub::num))),
             opt(first_call(chains->stressed, chains->stressedRows, slots)),
             succeed()),
        action(opt(first_call(chains->unstressed, chains->unstressedRows, slots)), succeed()));
}

// have_words for the word W (word_left .. word_right) of the phrase: W
// reduced when a past participle, a negation, another have, been or done
// follows it, or a subject after a wh-word; have to sounded with f.
namespace {
struct HaveWordLocals {
    KeptPtr pl, pr, t, x, nl, nr, ml, mr, bl, br;
    Levels lv;
};
auto haveWordStatements(RuleGlobals &g, HaveWordLocals &f) {
    namespace Y = et_pstr::L::have_words;
    Levels &lv = f.lv;
    KeptPtr &pl = f.pl, &pr = f.pr, &t = f.t, &x = f.x, &nl = f.nl, &nr = f.nr, &ml = f.ml,
            &mr = f.mr, &bl = f.bl, &br = f.br;
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    auto haveAux = [] { return seq(cat(wc::aux), sub(wsub::hav), no(contr(wk::negat))); };
    // N may be passed over to the word after it: none of the subcategories,
    // not dem.
    auto passN = [&](std::initializer_list<int> subcats) {
        return at(nl, no(subIn(subcats)), no(cat(wc::dem)));
    };
    auto ending = [&](int subcat, const Lit &end) {
        return alt(
            seq(at(nl, sub(subcat)), endsWith(nr, x, t, end)),
            seq(passN({wsub::subj, wsub::subj_obj}), at(ml, sub(subcat)), endsWith(mr, x, t, end)));
    };
    auto participle = [] { return seq(catIn({wc::verb, wc::verb_adj}), sub(wsub::ed)); };
    auto reduce = [&] { return seq(give(wl, lv.m2), succeed()); };
    return std::make_tuple(
        action(lv.init()),
        test(no(at(wl, haveAux())), succeed()),
        // N: the next word, not one that begins another phrase.
        action(
            alt(seq(nextWord(wr, nl, nr), no(atBoundary(nl, t))), seq(put_null(nl), put_null(nr)))),
        test(alt(same_position(wl, pl, kWord), is_null(nl)), succeed()),
        test(exactly(wl, wr, t, Y::having), succeed()),
        test(exactly(wl, wr, t, Y::have),
             exactly(nl, nr, t, Y::to),
             opt(alt(at(nl, sub(wsub::inf)), same_position(nr, pr, kInp)),
                 range(wl, wr),
                 insert(Y::phone_h_A_f)),
             succeed()),
        action(alt(nextWord(nr, ml, mr, true), seq(put_null(ml), put_null(mr))),
               alt(prevWord(wl, bl, br), put_null(bl))),
        test(at(bl, cat(wc::wh)),
             at(nl,
                alt(seq(cat(wc::det), no(sub(wsub::foreign))),
                    cat(wc::dem),
                    subIn({wsub::poss, wsub::subj, wsub::subj_obj}),
                    cat(wc::noun))),
             not_null(ml),
             reduce()),
        test(alt(at(nl, haveAux()), seq(at(nl, no(sub(wsub::inf))), at(ml, haveAux()))), reduce()),
        test(alt(at(nl, cat(wc::not_)),
                 seq(passN({wsub::inf, wsub::subj, wsub::subj_obj}), at(ml, cat(wc::not_)))),
             reduce()),
        test(ending(wsub::be, Y::en), reduce()),
        test(ending(wsub::does, Y::one), reduce()),
        test(alt(seq(passN({wsub::subj, wsub::subj_obj}), spaced(nr, ml), at(ml, participle())),
                 at(nl, participle())),
             reduce()),
        action(succeed()));
}
}  // namespace

int have_word(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return run_shared<HaveWordLocals>(
        p,
        [&](HaveWordLocals &f) {
            f.pl.enter(p, phrase_left);
            f.pr.enter(p, phrase_right);
            for (KeptPtr *local : {&f.t, &f.x, &f.nl, &f.nr, &f.ml, &f.mr, &f.bl, &f.br})
                local->enter(p);
            f.lv.enter(p);
        },
        [](Rulix_This_Struct *proto, HaveWordLocals &f) {
            return haveWordStatements(*ruleGlobals(proto), f);
        });
}

}  // namespace

int adjust_eng_word_stress(Rulix_This_Struct *self, VarStruct *phrase_left,
                           VarStruct *phrase_right) {
    return phrase_stress_walk(self, phrase_left, phrase_right, &kChains);
}

int english_phrase_stress::phrase_stress_walk(Rulix_This_Struct *self, VarStruct *phrase_left,
                                              VarStruct *phrase_right, const StressChains *chains) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, phrase_left), pr(p, phrase_right), walk(p), stop(p), next(p), a(p), b(p), was(p);
    Short three(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *found = &g.found_word_ptr;
    return p.run(
        action(call_ignoring(have_words, pl, pr), put_i(three, 3)),
        // The walk ends at the end of whatever stands before the phrase's
        // first word; it starts at the end of its last word.
        action(alt(end_at_or_before(pl, kWord, stop), put(stop, pl))),
        action(alt(end_at_or_before(pr, kWord, walk), put_null(walk))),
        while_(seq(not_null(walk), left_of(stop, walk, kWord)),
               action(put(wr, walk),
                      alt(token_left_of(walk, kWord, wl), put(wl, walk)),
                      call_ignoring(set_adjacent_word_ptrs, three, three),
                      put(found, wl),
                      call_ignoring(assign_default_word_cats, pl),
                      call_ignoring(stress_at_phr_boundary, pl, pr),
                      call_ignoring(word_stress_chain, pl, pr, chains)),
               // On left of the word found_word_ptr names (a position inside
               // a word counts as that word's left end); a position not left
               // of W counts as W's left end, so the walk always moves on.
               action(put(next, found),
                      alt(seq(not_null(next), left_of(next, walk, kWord)), put(next, wl)),
                      put(was, walk),
                      alt(end_at_or_before(next, kWord, walk), put_null(walk)),
                      alt(seq(not_null(walk), left_of(walk, was, kWord)), put_null(walk)))),
        action(call_ignoring(phr_final_str_situation, pr), put(a, pl), put(b, pr)),
        // Each pass moves the start on, or ends the loop.
        while_(not_equal(a, b),
               action(put(was, a),
                      call_ignoring(priority2_str_situation, a, b),
                      alt(left_of(was, a, kWord), put(a, b)))),
        action(call_ignoring(init_word_ptrs), succeed()));
}

int assign_default_word_cats(Rulix_This_Struct *self, VarStruct *phrase_left) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, phrase_left), t(p), l1(p), r1(p), l2(p), r2(p), before(p), pe(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    auto subj = [&] { return seq(markOn(wl, wr, fld::word::subcat, wsub::subj), succeed()); };
    // The phrase is a question: the type of the phrase token at its left end.
    auto question = [&] {
        return seq(scan_from(pl, kPhrase),
                   alt(field_is(kPhrase, fld::inton_phr::type, val::inton_phr_type::u_qm),
                       field_is(kPhrase, fld::inton_phr::type, val::inton_phr_type::u_qm_qm)));
    };
    return p.run(
        test(no(at(wl, sub(wsub::subj_obj))),
             at(wl, cat(wc::noun_adj)),
             markOn(wl, wr, fld::word::category, wc::adj)),
        test(no(at(wl, sub(wsub::subj_obj))), succeed()),
        action(alt(prevWord(wl, l1, r1), seq(put_null(l1), put_null(r1))),
               alt(nextWord(wr, l2, r2), seq(put_null(l2), put_null(r2)))),
        test(at(l1, sub(wsub::be)), subj()),
        test(same_position(wl, &g.sentence_start, kWord), subj()),
        test(at(l1, alt(sub(wsub::than), sub(wsub::as), cat(wc::verb), sub(wsub::does))),
             at(l2, cat(wc::verb)),
             subj()),
        test(at(l1, cat(wc::aux), no(contr(wk::auxil))),
             alt(atBoundary(l1, t), seq(prevWord(l1, before, pe), at(before, cat(wc::conj)))),
             question(),
             subj()),
        test(atBoundary(wr, t),
             no(question()),
             markOn(wl, wr, fld::word::subcat, wsub::obj),
             succeed()),
        action(fail()));
}

int stress_at_phr_boundary(Rulix_This_Struct *self, VarStruct *phrase_left,
                           VarStruct *phrase_right) {
    namespace S = et_pstr::L::stress_at_phr_boundary;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, phrase_left), pr(p, phrase_right), t(p);
    Short v(p);
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *w1 = &g.prev1_left;
    VarStruct *n1 = &g.next1_left;
    auto to = [&](Short &level) { return seq(give(wl, level), succeed()); };
    // The next word of the scan, over what stands between two words.
    auto word = [](auto... e) { return seq(greedy(0, advance()), e...); };
    auto step = [&](int c) { return word(cat(c), pass_token()); };
    return p.run(
        action(lv.init()),
        test(stressedAt(wl, v), fail()),
        test(alt(exactly(wl, wr, t, S::now), exactly(wl, wr, t, S::then)),
             alt(atBoundary(wl, t),
                 seq(not_null(w1), atBoundary(w1, t), at(w1, alt(cat(wc::conj), sub(wsub::so))))),
             to(lv.one)),
        // A noun group after W: adjectives, other words, an adverb before
        // either, then the noun.
        test(exactly(wl, wr, t, S::no),
             scan_from(wr, kWord),
             greedy(0,
                    alt(step(wc::adj),
                        step(wc::other),
                        seq(step(wc::adv), word(catIn({wc::adj, wc::other}), pass_token())))),
             word(cat(wc::noun)),
             to(lv.one)),
        test(atBoundary(wl, t), exactly(wl, wr, t, S::and_), to(lv.m1)),
        test(no(same_position(wr, pr, kWord)), no(at(n1, cat(wc::conj))), fail()),
        test(exactly(wl, wr, t, S::not_), no(at(w1, subIn({wsub::be, wsub::hav}))), to(lv.one)),
        test(member(wl, wr, st::phr_final_1stress_words), to(lv.one)),
        test(member(wl, wr, st::phr_final_0stress_words), no(at(wl, cat(wc::noun))), to(lv.zero)),
        test(member(wl, wr, st::phr_final_nonreduced_words),
             no(seq(scan_from(wl, kInp), lit(S::to), at(n1, cat(wc::conj)))),
             to(lv.m1)),
        action(succeed()));
}

int have_words(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, phrase_left), pr(p, phrase_right), w(p), next(p);
    return p.run(action(alt(start_at_or_after(pl, kWord, w), put_null(w))),
                 while_(seq(not_null(w), left_of(w, pr, kWord), token_at(w, kWord, next)),
                        action(put(&g.word_left, w),
                               put(&g.word_right, next),
                               call_ignoring(have_word, pl, pr),
                               alt(start_at_or_after(next, kWord, w), put_null(w)))),
                 action(succeed()));
}

int priority1_str_situation(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *) {
    Proc p(self, {kPhrase});
    Ptr wl(p, word_left), wr(p), al(p), ar(p), bl(p), br(p), cl(p), cr(p), dl(p), dr(p);
    Short v(p);
    Levels lv(p);
    // W-1 (a) and the words right of W: W+1 (c), W+2 (d); the first step
    // of a search may leave a boundary, no later one.
    auto left1 = [&] { return seq(prevWord(wl, al, ar), unstressedAt(al, v)); };
    auto right1 = [&] {
        return seq(token_at(wl, kWord, wr), nextWord(wr, cl, cr, true), unstressedAt(cl, v));
    };
    return p.run(action(lv.init()),
                 test(left1(),
                      prevWord(al, bl, br, true),
                      unstressedAt(bl, v),
                      right1(),
                      give(wl, lv.one),
                      succeed()),
                 test(left1(),
                      right1(),
                      nextWord(cr, dl, dr, true),
                      unstressedAt(dl, v),
                      give(wl, lv.one),
                      succeed()),
                 action(fail()));
}

int phr_final_str_situation(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace P = et_pstr::L::phr_final_str_situation;
    Proc p(self, {kPhrase});
    Ptr pr(p, phrase_right), fl(p), fr(p), x(p), gl(p), gr(p), hl(p), hr(p), il(p), ir(p), jl(p),
        jr(p), t(p), a(p), b(p);
    Short v(p), found(p);
    Levels lv(p);
    auto objOrDem = [] { return alt(sub(wsub::obj), cat(wc::dem)); };
    return p.run(
        action(lv.init(), put_i(found, 0)),
        // F, the last word of the phrase, must be unstressed.
        action(alt(seq(end_at_or_before(pr, kWord, fr), token_left_of(fr, kWord, fl)), succeed())),
        test(no(unstressedAt(fl, v)), succeed()),
        // Leftward over unstressed words to the nearest preposition G with
        // an unstressed word H before it, each spaced from its neighbour.
        action(put(x, fl)),
        repeat(or_break(prevWord(x, gl, gr, true)),
               test(at(gl, cat(wc::prep)),
                    spaced(gr, x),
                    prevWord(gl, hl, hr, true),
                    spaced(hr, gl),
                    unstressedAt(hl, v),
                    put_i(found, 1),
                    break_loop()),
               or_break(unstressedAt(gl, v)),
               action(put(x, gl))),
        // A pass's bindings go with it: G and H again from where it stopped.
        test(is_eq(found, 0), succeed()),
        action(prevWord(x, gl, gr, true), prevWord(gl, hl, hr, true)),
        test(member(gl, gr, st::phr_final_str_preps), give(gl, lv.one), succeed()),
        // A pronoun on both sides: the one after G takes the stress.
        test(at(hl, objOrDem()),
             prevWord(hl, il, ir, true),
             spaced(ir, hl),
             nextWord(gr, jl, jr, true),
             spaced(gr, jl),
             at(jl, objOrDem()),
             no(nextWord(jr, a, b, true)),
             no(exactly(hl, hr, t, P::it)),
             no(exactly(jl, jr, t, P::it)),
             give(jl, lv.one),
             succeed()),
        test(alt(exactly(gl, gr, t, P::of),
                 exactly(gl, gr, t, P::to),
                 exactly(gl, gr, t, P::as),
                 exactly(gl, gr, t, P::than)),
             fail()),
        action(give(gl, lv.one), succeed()));
}

int priority2_str_situation(Rulix_This_Struct *self, VarStruct *start, VarStruct *end) {
    namespace U = et_pstr::L::priority2_str_situation;
    Proc p(self, {kPhrase});
    InOut s(p, start);
    Ptr e(p, end), x(p), r1(p), t(p), a(p), b(p), l0(p), l1(p), l2(p), l3(p), l4(p), l5(p), r0(p),
        rr1(p), r2(p), r3(p), r4(p), r5(p);
    Short v(p), len(p);
    Levels lv(p);
    VarStruct *const L[] = {l0, l1, l2, l3, l4, l5}, *const R[] = {r0, rr1, r2, r3, r4, r5};
    // The run's words from x: the first, then each next one reachable
    // inside the phrase, all unstressed.
    auto first = [&] { return seq(put(l0, x), token_at(x, kWord, r0), unstressedAt(l0, v)); };
    auto word = [&](int i) {
        return seq(nextWord(R[i - 1], L[i], R[i], true), unstressedAt(L[i], v));
    };
    auto endsPhrase = [&](int i) { return no(nextWord(R[i], a, b, true)); };
    auto run5 = [&] {
        return seq(
            first(), word(1), word(2), word(3), word(4), endsPhrase(4), put_i(len, 5), put(r1, e));
    };
    auto run6 = [&] {
        return seq(
            first(), word(1), word(2), word(3), word(4), word(5), put_i(len, 6), put(r1, R[5]));
    };
    // Run word i is spaced from what follows it (the next run word, or the
    // stretch before R1); s := where that follows.
    // (The run has at most six words: after the last, what follows is r1.)
    auto nextL = [&](int i) { return i + 1 < 6 ? L[i + 1] : static_cast<VarStruct *>(r1); };
    auto spacedAfter = [&](int i) {
        return alt(seq(is_gt(len, i + 1), spaced(R[i], nextL(i))),
                   seq(is_eq(len, i + 1), spaced(R[i], r1)));
    };
    auto onAfter = [&](int i) {
        return alt(seq(is_gt(len, i + 1), put(s, nextL(i))), seq(is_eq(len, i + 1), put(s, r1)));
    };
    auto verbAt = [&](int i) {
        return seq(is_gt(len, i),
                   at(L[i], cat(wc::verb)),
                   spaced(R[i - 1], L[i]),
                   spacedAfter(i),
                   no(exactly(L[i], R[i], t, U::let)),
                   give(L[i], lv.one),
                   onAfter(i));
    };
    auto lastAt = [&](int i) {
        return seq(is_eq(len, i + 1),
                   spaced(R[i], r1),
                   levelAt(L[i], v),
                   is_ge(v, 0),
                   give(L[i], lv.one),
                   put(s, r1));
    };
    auto levelZeroAt = [&](int i) {
        return seq(is_gt(len, i),
                   levelAt(L[i], v),
                   is_ge(v, 0),
                   spacedAfter(i),
                   give(L[i], lv.one),
                   onAfter(i));
    };
    return p.run(action(lv.init(), put_i(len, 0), alt(start_at_or_after(s, kWord, x), put_null(x))),
                 // The first start, word by word while the words are spaced, where a
                 // run begins.
                 repeat(or_break(not_null(x)),
                        test(alt(run5(), run6()), break_loop()),
                        or_break(token_at(x, kWord, a), nextWord(a, x, b, true), spaced(a, x))),
                 // A pass's bindings go with it: the run again from its start.
                 test(is_eq(len, 0), put(s, e), succeed()),
                 action(alt(run5(), run6())),
                 test(alt(verbAt(1), verbAt(2), verbAt(3), verbAt(4), verbAt(5)), succeed()),
                 test(alt(lastAt(4), lastAt(5)), succeed()),
                 test(alt(levelZeroAt(5),
                          levelZeroAt(4),
                          levelZeroAt(3),
                          levelZeroAt(2),
                          levelZeroAt(1),
                          levelZeroAt(0)),
                      succeed()),
                 action(put(s, l1), succeed()));
}
