// Prefix stripping: a prefix at the left end of the root becomes a pre
// morph (phones from the prefix dictionaries), root_start moves right
// over it, and the rest is looked up again; a prefix is taken only where
// what follows it can begin a root. Here the driver of the non-lexical
// prefixes, the scientific prefixes (several in a row), the outer ones
// (un-, dis-, then re-), the single ones (a before h, a-, Fitz-, Mac-, Mc-, O'),
// the lexical ones near the end of the analysis (a-, be-, en-, circum-),
// the prefixes of personal names (Dutch, Spanish, Arabic, Italian,
// Swedish, French: the French ones mark the word's origin and plural), the
// test of what may follow a prefix (its clusters are the front end's
// legal_initial_consonants) and the lexical-prefix test; the
// medial prefixes (after un-, dis- and re-, or first: over-, inter-,
// tri-).
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/frontend.h>
#include <rules_english/morphology.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_time.h>

#include "affix_rules.h"
#include "morphology_literals.h"

using namespace rk;
using namespace english_affix;

namespace {

namespace P = morphology::L::prefixes;
namespace st = dict_no::set;

// The letters from `from` to some end u, at least `least` letters after
// q, longest first, are a member of the set.
auto setTest(VarStruct *from, VarStruct *q, int least, VarStruct *u, int set) {
    return seq(scan_from(q, kInp),
               many(least, 254, letter()),
               scan_position(u),
               range(from, u),
               in_set(set, kInp));
}

}  // namespace

int strip_nonlex_prefixes(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    // No root look-up repeats until a prefix has gone in.
    return p.run(action(flag(&g.root_lookup_needed, 0)),
                 test(alt(call(strip_single_nonlex_prefix),
                          call(strip_scientific_prefixes),
                          call(strip_pname_prefix)),
                      succeed()),
                 test(call(strip_outer_prefixes), call_ignoring(strip_medial_prefix), succeed()),
                 action(fail()));
}

int strip_scientific_prefixes(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr kept(p, a), q(p), u(p), before(p);
    Short zero(p);
    return p.run(repeat(or_break(scan_from(a, kInp),
                                 alt(lit(P::hydro),
                                     lit(P::thermo),
                                     lit(P::micro),
                                     lit(P::electro),
                                     lit(P::ortho),
                                     lit(P::cyclo),
                                     lit(P::oxy),
                                     seq(lit(P::de), lit(P::oxy)),
                                     lit(P::mono),
                                     lit(P::penta),
                                     lit(P::poly),
                                     lit(P::hetero)),
                                 scan_position(q)),
                        test(call(eng_roots_dict_lookup, a, e), succeed()),
                        test(no(call(potential_prefix, q)), succeed()),
                        test(setTest(a, q, 1, u, st::no_scientific_prefix_strip), succeed()),
                        // A pattern the dictionary does not hold leaves root_start
                        // where it was: the same prefix would match for ever.
                        action(set(before, a), call_ignoring(nonlex_prefixes, a, q, zero)),
                        or_break(no(same_sync(before, a)))),
                 test(same_sync(kept, a), fail()),
                 action(succeed()));
}

int strip_pname_prefix(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // p1: a Spanish prefix; p2: where a Spanish prefix may take one more
    // letter; p3: where a rest of one vowel keeps the prefix; p5: French.
    Ptr q(p), u(p), x(p), y(p), z(p), p1(p), p2(p), p3(p), p5(p);
    Short zero(p), section(p);
    auto strip = [&] { return seq(call_ignoring(nonlex_prefixes, a, q, zero), succeed()); };
    auto plural = [&](int value) { return markWord(g, fld::word::plural, value); };
    return p.run(
        test(scan_from(a, kInp),
             alt(lit(P::vander),
                 seq(lit(P::del), alt(lit(P::a), lit(P::os)), scan_position(p1)),
                 lit(P::abou),
                 seq(lit(P::monte), scan_position(p1), scan_position(p2)),
                 seq(lit(P::sant), scan_position(p3))),
             scan_position(q),
             set_i(section, 1)),
        // Section A.
        test(is_eq(section, 1), call(eng_roots_dict_lookup, a, e), succeed()),
        test(is_eq(section, 1),
             not_null(p2),
             scan_from(p2, kInp),
             alt(lit(P::n), lit(P::s_G7), lit(P::l)),
             scan_position(x),
             consonant(),
             set(q, x)),
        test(is_eq(section, 1),
             not_null(p3),
             scan_from(p3, kInp),
             many(0, 254, consonant()),
             vowel(),
             scan_position(x),
             same_place(kInp, x, e),
             succeed()),
        test(is_eq(section, 1), no(call(potential_prefix, q)), succeed()),
        test(is_eq(section, 1), setTest(a, q, 1, u, st::no_pname_prefix_strip), succeed()),
        test(is_eq(section, 1),
             not_null(p1),
             markWord(g, fld::word::origin, val::word_origin::spnsh)),
        test(is_eq(section, 1), strip()),
        // Section B.
        test(scan_from(a, kInp),
             alt(lit(P::abdel),
                 lit(P::abdu),
                 seq(lit(P::d), alt(lit(P::es), lit(P::u)), scan_position(p5)),
                 seq(lit(P::l), alt(lit(P::a), lit(P::e)), scan_position(p5)),
                 seq(lit(P::l), lit(P::ind)),
                 lit(P::nord)),
             scan_position(q),
             set_i(section, 2)),
        test(is_eq(section, 0), fail()),
        test(is_null(p5), setTest(a, q, 3, u, st::pname_prefix_strip), strip()),
        test(is_null(p5), fail()),
        test(setTest(a, q, 3, u, st::pname_prefix_strip_french), set_i(section, 3)),
        test(is_ne(section, 3), fail()),
        action(markWord(g, fld::word::origin, val::word_origin::frnch)),
        test(same_place(kInp, u, e), plural(val::word_plural::sing), strip()),
        // A final s: after e just past the listed part the plural es, else s.
        test(ends(e, x, y, P::s_H8),
             alt(seq(ends(x, y, z, P::e), same_place(kInp, y, u), plural(val::word_plural::es)),
                 plural(val::word_plural::s))),
        action(strip()));
}

int potential_prefix(Rulix_This_Struct *self, VarStruct *q_arg) {
    Proc p(self, {kMorph});
    Ptr q(p, q_arg);
    return p.run(test(left_at(q),
                      scan_right_fenced(kInp),
                      letter(),
                      letter(),
                      left_at(q),
                      scan_right_fenced(kInp),
                      many(0, 254, letter()),
                      alt(vowel(), glide()),
                      call(legal_initial_consonants, q),
                      succeed()),
                 action(fail()));
}

int has_lex_prefix(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    auto listed = [&](int set) {
        return seq(range(a, e), in_set(set, kInp), flag(&g.lex_prefix_found, 1), succeed());
    };
    return p.run(test(is_eq(&g.lex_prefix_found, 1), succeed()),
                 test(scan_from(a, kInp), lit(P::re), alt(listed(st::lex_prefix_re), fail())),
                 test(listed(st::lex_prefix)),
                 action(fail()));
}

int strip_outer_prefixes(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr q(p), u(p), un(p);
    Short zero(p), first(p);
    return p.run(
        // The first outer prefix: un-, else dis-.
        test(scan_from(a, kInp),
             alt(seq(lit(P::un), scan_position(q), set(un, q)), seq(lit(P::dis), scan_position(q))),
             set_i(first, 1)),
        test(not_null(un), scan_from(q, kInp), lit(P::der), succeed()),
        test(not_null(un),
             scan_from(q, kInp),
             lit(P::i),
             alt(seq(setTest(a, q, 3, u, st::strip_uni_not_un), succeed()),
                 seq(setTest(a, q, 2, u, st::no_uni_strip), fail()))),
        test(is_eq(first, 1), no(call(potential_prefix, q)), fail()),
        test(is_eq(first, 1), setTest(a, q, 2, u, st::no_outer_prefix_strip), fail()),
        test(is_eq(first, 1), call_ignoring(nonlex_prefixes, a, q, zero)),
        // A second one, re-, at the (perhaps moved) root start.
        action(put_null(q)),
        test(scan_from(a, kInp), lit(P::re), scan_position(q)),
        test(is_null(q), succeed()),
        test(call(eng_roots_dict_lookup, a, e), fail()),
        test(scan_from(q, kInp), lit(P::ali), succeed()),
        test(range(a, e), in_set(st::no_re_strip_root, kInp), succeed()),
        test(no(call(potential_prefix, q)), fail()),
        test(alt(setTest(a, q, 2, u, st::lex_prefix_re), setTest(a, q, 2, u, st::no_re_strip)),
             fail()),
        action(call_ignoring(nonlex_prefixes, a, q, zero), succeed()));
}

int strip_inner_prefix(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr q(p), x(p);
    Short kind(p);
    auto strip = [&] { return seq(call_ignoring(lex_prefixes, a, q), succeed()); };
    auto listed = [&](int set) { return seq(range(a, e), in_set(set, kInp)); };
    return p.run(
        test(call(has_lex_prefix, a, e), fail()),
        test(scan_from(a, kInp), lit(P::a), scan_position(q), set_i(kind, 1)),
        test(is_eq(kind, 0),
             scan_from(a, kInp),
             alt(lit(P::be), seq(lit(P::e), alt(lit(P::n), lit(P::m)))),
             scan_position(q),
             set_i(kind, 2)),
        test(is_eq(kind, 0), scan_from(a, kInp), lit(P::circum), scan_position(q), set_i(kind, 3)),
        // An unstressed a- (asleep): listed, or before one syllable that
        // begins with a consonant cluster of English.
        test(is_eq(kind, 1), listed(st::strip_unstressed_a_prefix), strip()),
        test(is_eq(kind, 1),
             scan_from(q, kInp),
             consonant(),
             letter(),
             letter(),
             no(listed(st::no_a_strip)),
             call(legal_initial_consonants, q),
             call(one_eng_syllable, q, e),
             strip()),
        test(is_eq(kind, 2), listed(st::lex_prefix_strip), strip()),
        test(is_eq(kind, 3),
             call(potential_prefix, q),
             no(listed(st::no_lex_prefix_strip)),
             strip()),
        action(fail()));
}

int strip_single_nonlex_prefix(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start;
    Ptr q(p), u(p), x(p), mac(p);
    Short zero(p), kind(p);
    auto strip = [&] { return seq(call_ignoring(nonlex_prefixes, a, q, zero), succeed()); };
    auto caseIs = [](int c) { return field_is(kInp, fld::inp::letcase, c); };
    return p.run(
        test(scan_from(a, kInp), lit(P::a), lit(P::h), scan_position(q), strip()),
        // a- before a listed stem of five letters or more that begins
        // with a consonant (amoral, atypical).
        test(scan_from(a, kInp),
             lit(P::a),
             scan_position(q),
             alt(seq(scan_from(q, kInp),
                     consonant(),
                     many(4, 254, letter()),
                     scan_position(u),
                     range(q, u),
                     in_set(st::strip_neg_a_prefix, kInp),
                     strip()),
                 fail())),
        test(scan_from(a, kInp),
             alt(seq(lit(P::fitz), scan_position(q)),
                 seq(lit(P::mac), scan_position(q), set(mac, q)),
                 seq(lit(P::mc), scan_position(q)),
                 seq(lit(P::o_x27), scan_position(q))),
             set_i(kind, 1)),
        test(is_eq(kind, 0), fail()),
        test(no(call(potential_prefix, q)), succeed()),
        test(is_null(mac), strip()),
        // Mac-: before a capital (MacArthur), before a listed stem; not
        // in machine, mackerel, macabre, mace, macro, nor where listed.
        test(scan_from(q, kInp),
             letter(),
             scan_position(x),
             scan_left_from(x, kInp),
             many(0, 254, letter()),
             caseIs(val::inp_letcase::upper),
             letter(),
             caseIs(val::inp_letcase::lower),
             strip()),
        test(setTest(q, q, 3, u, st::strip_mac), strip()),
        test(scan_from(q, kInp), lit(P::hi), fail()),
        test(scan_from(q, kInp), alt(lit(P::k), lit(P::a), lit(P::e), lit(P::r)), succeed()),
        test(scan_from(q, kInp), no(letter()), strip()),
        test(setTest(a, q, 2, u, st::no_mac_strip), succeed()),
        action(strip()));
}

namespace {
auto medialPrefix(RuleGlobals &g, KeptLocals<6, 3> &f) {
    namespace M = morphology::L::medial_prefix;
    namespace MF = morphology::F::medial_prefix;
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // kind: the table value of the prefix found (1 plain; section A: 2 only
    // before a consonant, 3 one letter too many, 4 uni-; section B: 2
    // the number prefixes, 3 bi-, 4 non-, 1 only where listed).
    KeptPtr &q = f.ptr[0], &u = f.ptr[1], &v = f.ptr[2], &x = f.ptr[3], &y = f.ptr[4],
            &t = f.ptr[5];
    KeptShort &zero = f.num[0], &kind = f.num[1], &section = f.num[2];
    auto strip = [&] { return seq(call_ignoring(nonlex_prefixes, a, q, zero), succeed()); };
    auto notStripped = [] { return succeed(); };
    // Some T at or left of the prefix's end, nearest first: scan left
    // from q over the prefix's letters, the tests reading from T.
    auto atOrLeftOfEnd = [&](auto... tests) {
        return seq(scan_left_from(q, kInp),
                   many(0, 254, letter()),
                   scan_position(t),
                   scan_from(t, kInp),
                   tests...);
    };
    return std::make_tuple(
        test(scan_from(a, kInp),
             first_match(MF::section_a, kind),
             scan_position(q),
             set_i(section, 1)),
        // Section A.
        test(is_eq(section, 1),
             is_eq(&g.root_lookup_needed, 1),
             call(eng_roots_dict_lookup, a, e),
             succeed()),
        test(is_eq(section, 1), is_eq(kind, 2), scan_from(q, kInp), no(consonant()), notStripped()),
        test(is_eq(section, 1),
             is_eq(kind, 4),
             setTest(a, q, 1, u, st::no_uni_strip),
             notStripped()),
        // palaeo-: its second a goes, the letters left being paleo-.
        test(is_eq(section, 1),
             is_eq(kind, 3),
             back(q, 2, x),
             back(x, 1, y),
             call_ignoring(delete_inp_from_left, y, x)),
        test(is_eq(section, 1), no(call(potential_prefix, q)), notStripped()),
        test(is_eq(section, 1), setTest(a, q, 1, u, st::no_medial_prefix_strip), notStripped()),
        test(is_eq(section, 1), strip()),
        // Section B.
        test(scan_from(a, kInp), first_match(MF::section_b, kind), scan_position(q)),
        test(is_null(q), fail()),
        // A verb of one letter after the prefix, and its ending (dines,
        // dined, diving, bites).
        test(scan_from(q, kInp),
             letter(),
             alt(seq(lit(P::e), alt(lit(P::d), lit(P::s_H8))), lit(M::ing)),
             scan_position(x),
             same_place(kInp, x, e),
             notStripped()),
        test(is_eq(kind, 2),
             alt(atOrLeftOfEnd(no(seq(scan_left_from(t, kInp), lit(P::d))),
                               scan_from(t, kInp),
                               lit(M::a),
                               vowel()),
                 seq(scan_from(q, kInp), alt(lit(M::c), lit(P::k)), vowel(), consonant()),
                 // The chemical root, less a plural s or es.
                 seq(set(v, e),
                     opt(ends(e, y, t, P::s_H8),
                         scan_left_from(y, kInp),
                         many(0, 254, seq(no(lit(P::e)), letter())),
                         scan_position(x),
                         lit(P::e),
                         set(v, x)),
                     range(q, v),
                     in_set(st::chemical_roots, kInp)),
                 seq(atOrLeftOfEnd(lit(P::s_H8)),
                     back(t, 2, x),
                     reads(x, t, y, M::ri),
                     scan_from(t, kInp),
                     lit(P::s_H8),
                     scan_position(q),
                     lit(P::e),
                     alt(lit(P::n), lit(P::m)))),
             strip()),
        test(is_eq(kind, 3),
             scan_from(q, kInp),
             alt(first_match(MF::bi_stems),
                 seq(alt(lit(M::bi_pol), lit(M::bi_ped), lit(M::bi_plan)), vowel())),
             strip()),
        test(is_eq(kind, 4), scan_from(q, kInp), lit(P::re), strip()),
        test(setTest(a, q, 1, u, st::medial_prefix_strip), strip()),
        action(notStripped()));
}
}  // namespace

int strip_medial_prefix(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    return run_shared<6, 3>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<6, 3> &f) {
        return medialPrefix(G(proto), f);
    });
}
