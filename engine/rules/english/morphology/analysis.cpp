// The morph analysis of an English word: the whole word looked up first,
// then its root, and only when no dictionary knows the word is it cut into
// prefixes, roots and suffixes and the root looked up again. It runs
// twice: in the word-class pass (analyze_morphs1: morphs and dictionary
// hits, no phones) and for the pronunciation (analyze_morphs2, which
// reuses what the first pass left and puts the dictionaries' phones in).
// A root no dictionary knows is marked phonesAssigned no for the letter
// rules. The morph state is reset per word here too (init_eng_morph_vars).
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/morphology.h>
#include <rules_universal/front_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "english_literals.h"

using namespace rk;

namespace {

namespace M = english::L::morph_tokens;
namespace E = english::L::analyze_morphs1;
namespace S = english::L::one_eng_syllable;
namespace pa = val::morph_phonesAssigned;
namespace mn = val::morph_name;
namespace mt = val::morph_type;
namespace lt = val::inp_letter_type;

constexpr int kMorph = stm::morph, kInp = stm::inp, kWord = stm::word;

// A direct count up (not undone by backtracking).
auto bump(VarStruct *v) {
    return run([v] { v->sval = static_cast<int16_t>(v->sval + 1); });
}

// The morph token that begins at p: its name, type or phones field is `value`.
auto morphAt(VarStruct *p, int field, VarStruct *into, int value) {
    return seq(field_at(p, kMorph, field, into), is_eq(into, value));
}

// A new root morph between the positions (all its fields initial but
// phonesAssigned, when one is given); a refused insertion fails the
// procedure.
template <class... Mark>
auto newRoot(VarStruct *a, VarStruct *e, Mark... mark) {
    return alt(seq(range(a, e), insert(M::root), range(a, e), mark...), fail());
}
auto assigned(int value) {
    return mark(kMorph, fld::morph::phonesAssigned, value);
}

auto consonant() {
    return pass_with(kInp, fld::inp::letter_type, lt::con);
}
auto vowel() {
    return pass_with(kInp, fld::inp::letter_type, lt::vow);
}
auto glide() {
    return pass_with(kInp, fld::inp::letter_type, lt::glid);
}

}  // namespace

int eng_words_dict_lookup(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    return p.run(test(call(user_rootdict, a, e), succeed()),
                 test(alt(call(eng_words, a, e), call(eng_homog_words, a, e)),
                      call_ignoring(insert_dict_root, a, e, &g.dict_source_word),
                      succeed()),
                 // Last before the rules: the CMU lexicon, a word dictionary
                 // like eng_words.
                 test(call(eng_lexicon, a, e),
                      call_ignoring(insert_dict_root, a, e, &g.dict_source_word),
                      succeed()),
                 action(fail()));
}

int eng_roots_dict_lookup(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    Short v(p);
    return p.run(
        // Nothing changed since the last look-up.
        test(is_eq(&g.root_lookup_needed, 0), fail()),
        action(put_i(&g.root_lookup_needed, 0)),
        // A bound root (after a prefix, a later root, before a suffix) may
        // be in the user's root dictionary; a free word was looked for
        // there by the word look-up.
        test(alt(is_gt(&g.prefix_count, 0),
                 is_gt(&g.morph_mode, 1),
                 seq(morphAt(e, fld::morph::name, v, mn::suf),
                     no(morphAt(e, fld::morph::type, v, mt::clitic)))),
             call(user_rootdict, a, e),
             succeed()),
        test(call(eng_internal_dict_lookup, a, e), succeed()),
        action(fail()));
}

int eng_internal_dict_lookup(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    Ptr wl(p), wr(p);
    Short hit(p);
    // The chain's order, the homograph roots last (with the root's word).
    auto found = [&] { return put_i(hit, 1); };
    return p.run(
        test(equal(&g.current_dialect, &g.dialect_ga), call(GAroots, a, e), found()),
        test(is_eq(hit, 0),
             alt(call(roots1a, a, e),
                 call(roots1b, a, e),
                 call(roots2, a, e),
                 call(roots3, a, e),
                 call(roots4, a, e),
                 call(roots5, a, e),
                 call(pnames, a, e),
                 call(places, a, e),
                 seq(sync_at_or_left(a, kWord, wl),
                     sync_at_or_right(e, kWord, wr),
                     call(homog_roots, a, e, wl, wr))),
             found()),
        test(is_eq(hit, 1), call_ignoring(insert_dict_root, a, e, &g.dict_source_root), succeed()),
        action(fail()));
}

int insert_dict_root(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg,
                     VarStruct *kind_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    Short kind(p, kind_arg), v(p);
    auto done = [&] { return seq(put_i(&g.root_in_dict, 1), succeed()); };
    return p.run(
        // The word-class pass records where the hit came from.
        test(is_eq(&g.gcat_code, 1),
             equal(kind, &g.dict_source_root),
             newRoot(a, e, assigned(pa::rootdict)),
             done()),
        test(is_eq(&g.gcat_code, 1), newRoot(a, e, assigned(pa::worddict)), done()),
        test(no(morphAt(a, fld::morph::name, v, mn::root)), newRoot(a, e)),
        action(range(a, e), opt(assigned(pa::dict)), put_i(&g.root_in_dict, 1), succeed()));
}

int insert_root(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    return p.run(test(is_eq(&g.root_in_dict, 1), succeed()),
                 test(is_eq(&g.gcat_code, 1), newRoot(a, e), succeed()),
                 test(call(eng_roots_dict_lookup, a, e), succeed()),
                 action(newRoot(a, e, assigned(pa::no)), succeed()));
}

int end_morph_analysis(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    return p.run(test(call(one_eng_syllable, a, e), newRoot(a, e, assigned(pa::no)), succeed()),
                 action(fail()));
}

int insert_prefix(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg,
                  VarStruct *final_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    InOut a(p, a_arg);
    Ptr e(p, e_arg);
    Short final(p, final_arg);
    return p.run(
        action(range(a, e), insert(M::prefix)),
        test(is_eq(final, 1), range(a, e), mark(kMorph, fld::morph::type, mt::final)),
        action(put_i(&g.root_lookup_needed, 1), bump(&g.prefix_count), put(a, e), succeed()));
}

int one_eng_syllable(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {kMorph});
    Ptr a(p, a_arg), e(p, e_arg), x(p);
    // Runs give letters back one by one, longest first. Before the nucleus
    // the glides and the u of qu sound as consonants (what, yes, quiz);
    // after it w does (how, snow), and a y after a consonant is a vowel.
    auto consonants = [](int least) { return many(least, 254, consonant()); };
    auto onset = [] { return many(0, 254, alt(lit(S::qu), consonant(), glide())); };
    auto coda = [] { return many(0, 254, alt(consonant(), lit(S::w))); };
    auto reachesEnd = [&] { return seq(search(x), same_place(kInp, x, e)); };
    auto nucleus = [] {
        return alt(vowel(),
                   lit(S::y),
                   seq(vowel(), lit(S::y)),
                   lit(S::oo),
                   seq(alt(lit(S::e), lit(S::o)), lit(S::a), not_ahead(lit(S::te))),
                   lit(S::ai),
                   lit(S::ou),
                   seq(alt(lit(S::e), lit(S::i)), lit(S::e)));
    };
    return p.run(test(scan_from(a, kInp),
                      consonants(0),
                      lit(S::ua),
                      alt(lit(S::d), lit(S::l), lit(S::ls)),
                      reachesEnd(),
                      fail()),
                 test(scan_from(a, kInp), lit(S::ia), fail()),
                 // Read rightward: letters, one that is no consonant, the run, the
                 // ending at the span's end.
                 test(scan_from(a, kInp),
                      many(0, 254, pass_char(val::inp_character_type::letter)),
                      no(consonant()),
                      pass_char(val::inp_character_type::letter),
                      many(1, 254, seq(no(alt(lit(S::keep1), lit(S::keep2))), consonant())),
                      alt(lit(S::r), lit(S::l)),
                      lit(S::e),
                      reachesEnd(),
                      fail()),
                 test(scan_from(a, kInp),
                      onset(),
                      nucleus(),
                      coda(),
                      opt(lit(S::e)),
                      reachesEnd(),
                      succeed()),
                 action(fail()));
}

int break_into_morphs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Short v(p), ambiguous(p);
    return p.run(
        // The root before a plural or third-person s.
        test(morphAt(e, fld::morph::type, v, mt::s), call(eng_roots_dict_lookup, a, e), succeed()),
        test(call(end_morph_analysis), succeed()),
        test(call(strip_ambig_suffix), put_i(ambiguous, 1)),
        test(is_eq(ambiguous, 0), call(split_final_compound), succeed()),
        test(is_eq(ambiguous, 0), call_ignoring(strip_suffixes)),
        test(is_eq(&g.root_in_dict, 1), succeed()),
        // A part of a compound is analysed no further.
        test(is_eq(&g.morph_mode, 2), succeed()),
        test(is_gt(&g.suffix_count, 0), call_ignoring(strip_er)),
        test(is_eq(&g.root_in_dict, 1), succeed()),
        test(call(split_initial_compound), succeed()),
        test(call(strip_inner_prefix), call(eng_roots_dict_lookup, a, e), succeed()),
        action(newRoot(a, e, assigned(pa::no)), succeed()));
}

int analyze_morphs1(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *ws = &g.word_start, *we = &g.word_end, *a = &g.root_start, *e = &g.root_end;
    Ptr kept(p), x(p);
    // The word ends in -ing, -est, -ed, or in a dropped g before the mark
    // that follows the word (the root ends at the word's sync). Read
    // rightward from the root's start, the ending reaching its end.
    auto endsIn = [&](auto... ending) {
        return seq(scan_from(a, kInp),
                   many(0, 254, pass_char(val::inp_character_type::letter)),
                   ending...,
                   search(x),
                   same_place(kInp, x, e));
    };
    auto decomposable = [&] {
        return alt(endsIn(lit(E::ing)),
                   endsIn(lit(E::e), lit(E::st)),
                   endsIn(lit(E::e), lit(E::d)),
                   seq(endsIn(lit(E::in)), scan_from(e, kInp), lit(E::x27)));
    };
    return p.run(
        action(call_ignoring(init_eng_morph_vars)),
        // What the lexicon holds for the word as written, before the
        // analysis below rewrites its letters.
        action(call_ignoring(eng_lexicon_note, ws, e)),
        test(call(eng_words_dict_lookup, ws, e), succeed()),
        test(call(eng_roots_dict_lookup, a, e), succeed()),
        test(call(one_eng_syllable, a, e), call_ignoring(strip_s), newRoot(a, e), succeed()),
        action(call_ignoring(strip_nonlex_prefixes)),
        test(is_eq(&g.root_in_dict, 1), succeed()),
        test(call(eng_roots_dict_lookup, a, e), succeed()),
        test(call(strip_s), succeed()),
        test(no(decomposable()), succeed()),
        // The root before the word's -ing or -ed morph is what the word
        // classes read as root_end.
        action(put(kept, a), call_ignoring(break_into_morphs)),
        test(scan_left_from(we, kMorph),
             greedy(0,
                    seq(no(alt(field_is(kMorph, fld::morph::type, mt::ing),
                               field_is(kMorph, fld::morph::type, mt::ed))),
                        pass_with(kMorph, fld::morph::name, mn::suf))),
             alt(field_is(kMorph, fld::morph::type, mt::ing),
                 field_is(kMorph, fld::morph::type, mt::ed)),
             pass_token(),
             scan_position(e)),
        action(put(a, kept), succeed()));
}

int analyze_morphs2(Rulix_This_Struct *self, VarStruct *start_arg, VarStruct *end_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr start(p, start_arg), end(p, end_arg), next(p), x(p), last(p), whole(p);
    Short v(p), kind(p), fresh(p);
    VarStruct *ws = &g.word_start, *we = &g.word_end, *a = &g.root_start, *e = &g.root_end;
    // Every morph token between the positions: phones to come from the
    // letters.
    auto toLetters = [](VarStruct *from, VarStruct *to) {
        return seq(range(from, to), opt(assigned(pa::no)));
    };
    return p.run(
        action(put(ws, start), put(a, start), put(we, end), put(e, end)),
        test(morphAt(ws, fld::morph::phonesAssigned, v, pa::dict), succeed()),
        // A word the CMU lexicon holds whole (up to its clitics), which the
        // word-class pass analysed by the rules: one dict root with CMU's
        // reading in place of those morphs. A user's root and a whole
        // word of the dictionaries keep theirs.
        action(put(whole, end)),
        test(scan_left_from(whole, kMorph),
             greedy(1, pass_with(kMorph, fld::morph::type, mt::clitic)),
             scan_position(whole)),
        test(no(morphAt(ws, fld::morph::phonesAssigned, v, pa::userdict)),
             no(morphAt(ws, fld::morph::phonesAssigned, v, pa::worddict)),
             call(eng_lexicon_word, ws, whole),
             call_ignoring(insert_dict_root, ws, whole, &g.dict_source_word),
             put(e, whole),
             succeed()),
        test(scan_left_from(e, kMorph),
             greedy(1, pass_with(kMorph, fld::morph::name, mn::suf)),
             scan_position(e)),
        // Found whole in the word-class pass: only looked up again.
        test(morphAt(ws, fld::morph::phonesAssigned, v, pa::worddict),
             opt(no(call(eng_words_dict_lookup, ws, e)), toLetters(ws, e)),
             succeed()),
        while_(seq(token_at(a, kMorph, x), field_is(kMorph, fld::morph::name, mn::pre)),
               action(put(a, x), bump(&g.prefix_count))),
        // No morphs yet (none begins at the root's start, or the word has
        // no morph boundary there at all): the word is decomposed now.
        test(alt(no(in_stream(a, kMorph)), empty_step(a, kMorph, x)),
             put_i(fresh, 1),
             call_ignoring(break_into_morphs)),
        test(is_eq(fresh, 0),
             put_i(&g.morph_mode, 0),
             start_at_or_after(ws, kMorph, a),
             sync_at_or_right(we, kMorph, last),
             each_token(a,
                        next,
                        last,
                        tokens_right(kMorph),
                        test(morphAt(a, fld::morph::name, v, mn::root),
                             put(e, next),
                             bump(&g.morph_mode),
                             field_at(a, kMorph, fld::morph::phonesAssigned, kind),
                             alt(seq(alt(is_eq(kind, pa::rootdict), is_eq(kind, pa::undef)),
                                     opt(no(call(eng_roots_dict_lookup, a, e)), toLetters(a, e))),
                                 seq(is_eq(kind, pa::userdict),
                                     opt(no(call(internal_dict_lookup, a, e)), toLetters(a, e))),
                                 seq()),
                             put_i(&g.root_lookup_needed, 1)))),
        test(morphAt(e, fld::morph::name, v, mn::suf),
             no(morphAt(e, fld::morph::type, v, mt::clitic)),
             put_i(&g.suffix_count, 1)),
        action(succeed()));
}

int init_eng_morph_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(action(put_i(&g.prefix_count, 0),
                        put_i(&g.suffix_count, 0),
                        put_i(&g.morph_mode, 1),
                        put_i(&g.root_lookup_needed, 1),
                        put_i(&g.user_root_done, 0),
                        put_i(&g.root_in_dict, 0),
                        put_i(&g.lex_prefix_found, 0),
                        put_i(&g.compound_split_allowed, 1),
                        put_i(&g.suffix_pending, 0),
                        // No homograph reading yet for this word: one left
                        // from an earlier word (or chart) never decides it.
                        put_null(&g.homog_read_root),
                        succeed()));
}
