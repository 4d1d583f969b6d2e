// The word-class dictionaries. eng_gramm_cat_dict: a closed-class word's
// fields, stress level, phones and root morph in one step, for the
// category pass. eng_gramm_cat_disambig_dict: a word whose class its
// context settles; the marking pass only marks it disambigDict. The fields
// and phones of each action come from data/rules/dictionaries/english/lexicon/
// and word_classes/ (see
// data/english/make_word_classes.py), generated into word_classes.lit and
// word_classes.h; the actions of a shape of their own are written here.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/word_classes.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "english_literals.h"
#include "et_gcat_literals.h"
#include "word_classes.h"
#include "word_classes_literals.h"

using namespace rk;

namespace {

// Positions are shared between these streams: spelling is compared in kInp, class fields are read
// and marked in kWord, sounds are inserted for kPhone and the root goes into kMorph. A test has to
// name the stream it means, since the neighbour of a position is a letter in one and a whole word
// in another.
constexpr int kInp = stm::inp, kMorph = stm::morph, kWord = stm::word, kPhone = stm::phone;
namespace W = word_classes::L::eng_gramm_cat_dict;
namespace K = et_gcat::L::eng_gramm_cat_dict;
namespace M = english::L::morph_tokens;
namespace cat = val::word_category;
namespace sub = val::word_subcat;
namespace num = val::word_number;
namespace an = val::word_annot;

// Sizes each table below, which are indexed directly by the number of the matched action. Adding
// an action to the data therefore means this number must stay above the highest action number.
constexpr int kActions = ENG_GRAMM_CAT_DICT_ACTIONS;

// Each action's fields and stress level, by action number.
struct Fields {
    // Parallel arrays with one slot per action, so that put_action_short can pick the matched
    // action's value out of each. They are signed because stress levels go below zero (-2 is used
    // for reduced words).
    int16_t category[kActions], subcat[kActions], contrac[kActions], number[kActions],
        stress[kActions];
};
// Starts from zeros and lets the data list overwrite one slot per entry, so an action missing from
// the list keeps zero in each field. As the result initialises a constexpr table, an action number
// outside the arrays stops the build instead of writing past their end.
constexpr Fields fields() {
    Fields t{};
// The arguments come in the order number of the action, category, subcat, contrac, number, stress.
// The value names are looked up in the schema's own namespaces, so a name the schema doesn't have
// is a compile error and not a wrong value at run time.
#define ENG_FIELDS(n, c, s, k, m, st)                                         \
    t.category[n] = val::word_category::c, t.subcat[n] = val::word_subcat::s, \
    t.contrac[n] = val::word_contrac::k, t.number[n] = val::word_number::m, t.stress[n] = st;
    ENG_GRAMM_CAT_DICT_FIELDS(ENG_FIELDS)
#undef ENG_FIELDS
    return t;
}
constexpr Fields kFields = fields();

// The actions of one shape: their first (or only) phone string and the
// second, so that one statement serves the shape.
struct Shape {
    // Null for an action that isn't of this shape. The statements guard each use with
    // has_action_literal on the same table, and the insertion that follows relies on that guard.
    const Lit *first[kActions];
    // Filled by ENG_BOTH alone, so only the negative shape has second strings; in the other tables
    // this stays null throughout.
    const Lit *second[kActions];
};
// The number does double duty as the slot and as part of the string's name: an n of 12 would put
// the address of W::A12 in first[12]. An entry in a list without a matching generated string
// doesn't compile.
#define ENG_FIRST(d, n) t.first[n] = &W::A##n;
// The comma joins the two assignments into one statement, so one list entry fills both the A and
// the B string of its action.
#define ENG_BOTH(d, n) t.first[n] = &W::A##n, t.second[n] = &W::B##n;
// LIST is itself a macro that applies X to each of its entries. Each expansion ends in its own
// semicolon, which is why return can follow directly on the same line.
#define ENG_SHAPE(fn, LIST, X) \
    constexpr Shape fn() {     \
        Shape t{};             \
        LIST(X) return t;      \
    }
// The shapes are tested one after the other and not as alternatives. An action must therefore
// stand in one list only, or its phones would be inserted once for each shape it is in.
ENG_SHAPE(plainShape, ENG_GRAMM_CAT_DICT_PLAIN, ENG_FIRST)
ENG_SHAPE(initialShape, ENG_GRAMM_CAT_DICT_INITIAL, ENG_FIRST)
ENG_SHAPE(gaShape, ENG_GRAMM_CAT_DICT_GA, ENG_FIRST)
ENG_SHAPE(gaS2Shape, ENG_GRAMM_CAT_DICT_GA_S2, ENG_FIRST)
ENG_SHAPE(s2Shape, ENG_GRAMM_CAT_DICT_S2, ENG_FIRST)
ENG_SHAPE(s1Shape, ENG_GRAMM_CAT_DICT_S1, ENG_FIRST)
ENG_SHAPE(negativeShape, ENG_GRAMM_CAT_DICT_NEGATIVE, ENG_BOTH)
#undef ENG_SHAPE
#undef ENG_BOTH
#undef ENG_FIRST
constexpr Shape kPlain = plainShape();
constexpr Shape kInitial = initialShape();
// The phones here depend on the dialect but the fields don't: kFields is read before the dialect
// is asked for.
constexpr Shape kGa = gaShape();
// Differs from kGa in the clitic code 2, which is set whatever the dialect, because the class of a
// following clitic doesn't hang on how the word is pronounced.
constexpr Shape kGaS2 = gaS2Shape();
// This table and kS1 differ only in the code, 2 or 1, they leave in clitic. The code matters just
// when the word has a clitic: it is then handed to assign_s_clitic_category; for a word alone it
// is never read.
constexpr Shape kS2 = s2Shape();
constexpr Shape kS1 = s1Shape();
// Four steps that depend on their order. The stem goes in first; the placeholder then creates the
// position y near the key's end, the second string replaces it from y on, and the n goes in before
// y, which gives z. The vowel test looks left from z, not from y, so that it sees the stem's last
// phone and not the n itself.
constexpr Shape kNegative = negativeShape();
// The actions that give the fields alone: their phones come from the word
// look-up of the pronunciation pass (eng_homog_words, by the stress level
// these fields set).
struct Kinds {
    // Decides what the root morph is marked with at the end: worddict sends the word to the later
    // look-up, dict says its phones are already there. An action listed here that also inserted
    // phones would be marked as still lacking them.
    bool homog[kActions];
};
#define ENG_HOMOG(d, n) t.homog[n] = true;
constexpr Kinds kindsTable() {
    Kinds t{};
    ENG_GRAMM_CAT_DICT_HOMOG(ENG_HOMOG)
    return t;
}
#undef ENG_HOMOG
constexpr Kinds kKinds = kindsTable();
// The actions with tests of their own, by number (as the data's kinds a39 ..
// a197 name them).
enum Own {
    // These numbers must be kept in step with the data, since is() compares them with the matched
    // action. Each of these actions still gets its row of kFields first; its own test then
    // overrides only what the context changes, and what it doesn't touch is written as the table
    // has it.
    kNounOrWord = 39,     // a39
    kIt = 82,             // a82
    kThat = 143,          // a143
    kBeforeHyphen = 34,   // a34
    // Becomes a foreign preposition only when the words on both sides are capitalised; with either
    // one in small letters it is taken as a stressed noun. The phones are the same in both cases
    // and go in before the choice.
    kBetweenNames = 35,   // a35
    kArticleOrNoun = 46,  // a46
    // Either piece of evidence is enough here: one of two given words before it, or a capitalised
    // word after it. As a determiner it gets stress -2 in General American and -1 elsewhere;
    // otherwise it is a noun with stress 1.
    kEl = 84,             // a84
    // Unlike the case above, failing the test for capitals doesn't make it a noun: the class from
    // the table stays and only the stress is raised to 1.
    kDel = 86,            // a86
    kI = 75,              // a75
    // The infinitive is the default: it is withdrawn only when a word before is found and that
    // word is in the to_words set. When no such word is found the inner sequence fails, no()
    // succeeds, and the subcategory is inf.
    kTo = 159,            // a159
    // Two insertions over the same key, a spelling and then the phones. Either one being refused
    // fails the procedure.
    kNumber = 191,        // a191
    kYe = 194,            // a194
    // When the given letters follow the key, the short form goes in for General American, and
    // another dialect gets no phones at this point, as with the table kGa. Without those letters
    // the full form is used in each dialect.
    kYou = 196,           // a196
    kTheir = 197,         // a197
};

// The phones of the matched action from a shape's strings over the key's
// range; a refused insertion fails the procedure.
template <size_t N>
auto phones(VarStruct *a, VarStruct *b, const Lit *const (&table)[N]) {
    // The table is indexed by the matched action, so this may run only after has_action_literal
    // has passed for the same table. The range is set anew before each insertion or mark, here as
    // in the statements below.
    return alt(seq(range(a, b), insert_action_literal(table)), fail());
}
// The same for an action with a test of its own, whose string is named directly and needs no
// table.
auto phones(VarStruct *a, VarStruct *b, const Lit &l) {
    return alt(seq(range(a, b), insert(l)), fail());
}

// The letters from p begin with a capital and then a small letter.
auto capitalised(VarStruct *p) {
    // The second letter is tested as well so that a word in capitals throughout doesn't pass as a
    // name: "Van" passes, "VAN" fails at its A. This works on lower-cased text because letcase is
    // a field of its own.
    return seq(scan_from(p, kInp),
               field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
               pass_token(),
               field_is(kInp, fld::inp::letcase, val::inp_letcase::lower));
}

}  // namespace

namespace {
// The statements every instance runs.
auto catDictStatements(RuleGlobals &g, KeptLocals<9, 8> &f) {
    // The first three are the arguments in the order eng_gramm_cat_dict passes them: the word's
    // start, the key's end and the word's end. What lies between ke and we is the clitic. x, y and
    // z are scratch, and helpers such as exactly() overwrite x.
    KeptPtr &ws = f.ptr[0], &ke = f.ptr[1], &we = f.ptr[2], &pl = f.ptr[3], &pe = f.ptr[4],
            &nl = f.ptr[5], &x = f.ptr[6], &y = f.ptr[7], &z = f.ptr[8];
    // The first five are loaded from kFields, changed by the tests and written to the word only in
    // the completion, so a test may set them freely. keep must start at zero: it is only ever
    // raised to 1, and the stress level is written just when it is still 0.
    KeptShort &category = f.num[0], &subcat = f.num[1], &contrac = f.num[2], &number = f.num[3],
              &stress = f.num[4], &clitic = f.num[5], &sv = f.num[6], &keep = f.num[7];
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2;
    // The number is captured by value on purpose. The tuple of statements is returned and run
    // after this function has ended, so a reference to a local kept inside when() would dangle.
    // The helpers below may capture by reference because they are called only while the tuple is
    // being built.
    auto is = [&](int action) {
        return when(
            [action](Rulix_This_Struct *self) { return rulixMatchedAction(self) == action; });
    };
    auto homog = [] {
        return when([](Rulix_This_Struct *self) {
            const int a = rulixMatchedAction(self);
            // The bounds are tested before the table is read: with no action matched, or a number
            // past the table, the answer is plainly no.
            return a > 0 && a < kActions && kKinds.homog[a];
        });
    };
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    // True when no clitic follows. For "it" the key and the word both end after 2 letters; for
    // "it's" with the key "it" the ends are 2 and 4, so the test fails and the word isn't reduced
    // to stress -2.
    auto wordAlone = [&] { return same_position(ke, we, kInp); };
    // The word before the current one (pl .. pe) and the next one's start.
    auto previous = [&] {
        // Found in two steps, since blanks or marks may lie between the words: first the nearest
        // word end at or before ws, then the start of the word ending there. Tests on pl or pe
        // must come after this in the same sequence.
        return seq(end_at_or_before(ws, kWord, pe), token_left_of(pe, kWord, pl));
    };
    // Only the start is needed, as capitalised() reads forward from it. The disambiguation
    // procedure has its own version, which finds the end too.
    auto next = [&] { return start_at_or_after(we, kWord, nl); };
    // The word from a to b is spelled exactly as the literal.
    auto exactly = [&](VarStruct *a, VarStruct *b, const Lit &l) {
        // Matching the literal alone would accept any word that begins with it. The scan must also
        // stop at b: a literal of 3 letters matches the front of a 5-letter word, but then x is 3
        // letters in and the ends differ.
        return seq(scan_from(a, kInp), lit(l), scan_position(x), same_position(x, b, kInp));
    };
    auto noun1 = [&] {
        // Leaves number and contrac as the table gave them; the one caller that wants a plural
        // sets number itself.
        return seq(put_i(category, cat::noun), put_i(subcat, sub::non), put_i(stress, 1));
    };
    auto foreign = [&](int category_) {
        // Stress is left alone, so a caller that wants a reduced form sets it afterwards. The
        // subcategory is read again by rule 6 of the other dictionary, which doesn't take a
        // foreign determiner as a sign that an adjective follows.
        return seq(put_i(category, static_cast<int16_t>(category_)), put_i(subcat, sub::foreign));
    };
    // The look-up comes first because each later test asks which action matched; a word that isn't
    // a key fails there with no field marked. The completion must follow the tests, as it writes
    // what they settled. Category and number are marked even on a word with a clitic, subcat and
    // contrac only on a word alone. The clitic procedure comes after these marks, so it works on a
    // word that already has its class.
    return std::make_tuple(
        test(range(ws, ke),
             alt(in_actions(dict_no::action::eng_gramm_cat_dict), fail()),
             put(d1, ws),
             put(d2, ke),
             put_action_short(kFields.category, category),
             put_action_short(kFields.subcat, subcat),
             put_action_short(kFields.contrac, contrac),
             put_action_short(kFields.number, number),
             put_action_short(kFields.stress, stress)),
        test(has_action_literal(kPlain.first), phones(d1, d2, kPlain.first)),
        // Reduced unless the word begins its sentence.
        test(has_action_literal(kInitial.first),
             phones(d1, d2, kInitial.first),
             opt(no(same_position(&g.sentence_start, ws, kWord)),
                 end_at_or_before(ws, kWord, x),
                 no(left_of(x, &g.sentence_start, kWord)),
                 put_i(stress, -2))),
        // General American's reading; another dialect gets the fields alone.
        test(has_action_literal(kGa.first), opt(ga(), phones(d1, d2, kGa.first))),
        test(has_action_literal(kGaS2.first),
             opt(ga(), phones(d1, d2, kGaS2.first)),
             put_i(clitic, 2)),
        test(has_action_literal(kS2.first), phones(d1, d2, kS2.first), put_i(clitic, 2)),
        test(has_action_literal(kS1.first), phones(d1, d2, kS1.first), put_i(clitic, 1)),
        // The stem, then at the key's end a syllabic n and the ending: the
        // ending after a placeholder that makes its sync, n before it. After
        // a vowel (won't) the n closes the stem's syllable; only after a
        // consonant (couldn't) is it a syllable of its own.
        test(has_action_literal(kNegative.first),
             phones(d1, d2, kNegative.first),
             range(d1, d2),
             insert_before(K::placeholder),
             store_left(y),
             range(y, d2),
             insert_action_literal(kNegative.second),
             range(d1, y),
             insert_before(K::syllabic_n),
             store_left(z),
             opt(no(seq(scan_left_from(z, kPhone),
                        field_is(kPhone, fld::phone::class_, val::phone_class::vow))),
                 range(z, y),
                 mark(kPhone, fld::phone::class_, val::phone_class::vow),
                 range(z, y),
                 mark(kPhone, fld::phone::sonority, val::phone_sonority::son))),
        // With a clitic the plural noun over the whole word; alone the word's
        // own reading and no field.
        test(is(kNounOrWord),
             alt(seq(no(wordAlone()),
                     noun1(),
                     put_i(number, num::pl),
                     phones(ws, we, W::phone_y_E_s_A39)),
                 phones(d1, d2, W::phone_y_E_s_B39))),
        test(is(kIt), phones(d1, d2, W::phone_I_t), opt(wordAlone(), put_i(stress, -2))),
        test(is(kThat),
             phones(d1, d2, W::phone_D_x_t),
             opt(no(wordAlone()), put_i(category, cat::dem))),
        test(is(kBeforeHyphen),
             alt(seq(scan_from(ke, kInp),
                     lit(K::hyphen),
                     char_is(val::inp_character_type::letter),
                     put_i(category, cat::adv),
                     put_i(subcat, sub::non),
                     put_i(stress, 1),
                     phones(d1, d2, W::phone_E_n)),
                 phones(d1, d2, W::phone_A_n))),
        test(is(kBetweenNames),
             phones(d1, d2, W::phone_v_A_n),
             alt(seq(previous(), capitalised(pl), next(), capitalised(nl), foreign(cat::prep)),
                 noun1())),
        test(is(kArticleOrNoun),
             phones(d1, d2, W::phone_l_a),
             alt(seq(capitalised(ws), next(), capitalised(nl), foreign(cat::det)), noun1())),
        test(is(kEl),
             phones(d1, d2, W::phone_E_l),
             alt(seq(alt(seq(previous(),
                             alt(exactly(pl, pe, K::before_el1), exactly(pl, pe, K::before_el2))),
                         seq(next(), capitalised(nl))),
                     foreign(cat::det),
                     alt(seq(ga(), put_i(stress, -2)), put_i(stress, -1))),
                 noun1())),
        test(is(kDel),
             phones(d1, d2, W::phone_d_E_l),
             alt(seq(capitalised(ws), next(), capitalised(nl), foreign(cat::det)),
                 put_i(stress, 1))),
        // Unstressed after a coordinator that does not begin the sentence and
        // is not the listed one before it ("you and I").
        test(is(kI),
             phones(d1, d2, W::phone_Y),
             opt(wordAlone(),
                 previous(),
                 field_at(pl, kWord, fld::word::subcat, sv),
                 is_eq(sv, sub::coord),
                 end_at_or_before(pl, kWord, x),
                 no(left_of(x, &g.sentence_start, kWord)),
                 no(seq(scan_left_from(pl, kInp),
                        pass_token(),
                        pass_token(),
                        pass_token(),
                        scan_position(y),
                        scan_from(y, kInp),
                        lit(K::before_coord))),
                 put_i(stress, 0))),
        test(is(kTo),
             phones(d1, d2, W::phone_t_I),
             opt(no(seq(previous(), range(pl, pe), in_set(dict_no::set::to_words, kInp))),
                 put_i(subcat, sub::inf))),
        test(is(kNumber),
             alt(seq(range(d1, d2), insert(K::number_spelling)), fail()),
             phones(d1, d2, W::phone_t_E_n)),
        test(is(kYe),
             phones(d1, d2, W::phone_y_i),
             opt(scan_from(we, kInp), lit(K::after_ye), put_i(stress, 1))),
        test(is(kYou),
             alt(seq(scan_from(ke, kInp), lit(K::after_you), opt(ga(), phones(d1, d2, W::phone_y))),
                 phones(d1, d2, W::phone_y_u))),
        test(is(kTheir),
             phones(d1, d2, W::phone_D_E_r_A197),
             alt(seq(ga(), put_i(stress, -2)), put_i(stress, -1))),
        // The completion. A stress the user wrote, or a hyphen after the word,
        // keeps the word's level; in quotes the word takes the default
        // token's fields and keeps its level too.
        test(alt(seq(scan_from(ws, kWord),
                     alt(field_is(kWord, fld::word::annot, an::str),
                         field_is(kWord, fld::word::annot, an::acc),
                         field_is(kWord, fld::word::annot, an::str_acc))),
                 call(followed_by_hyphen, ws, we),
                 seq(call(in_quotes, ws, we),
                     get_field(category, g.default_word_token.ptr(), fld::word::category),
                     get_field(subcat, g.default_word_token.ptr(), fld::word::subcat),
                     get_field(contrac, g.default_word_token.ptr(), fld::word::contrac),
                     get_field(number, g.default_word_token.ptr(), fld::word::number))),
             put_i(keep, 1)),
        test(is_eq(keep, 0), range(ws, we), mark_number(kWord, fld::word::stress_level, stress)),
        action(range(ws, we),
               mark_number(kWord, fld::word::category, category),
               range(ws, we),
               mark_number(kWord, fld::word::number, number)),
        test(wordAlone(),
             range(ws, we),
             mark_number(kWord, fld::word::subcat, subcat),
             range(ws, we),
             mark_number(kWord, fld::word::contrac, contrac)),
        test(no(wordAlone()), call_ignoring(assign_s_clitic_category, ws, ke, we, clitic)),
        // A root of fields alone is looked up whole again for its phones.
        action(
            alt(seq(range(ws, ke),
                    insert(M::root),
                    range(ws, ke),
                    alt(seq(homog(),
                            mark(kMorph,
                                 fld::morph::phonesAssigned,
                                 val::morph_phonesAssigned::worddict)),
                        mark(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict))),
                fail()),
            succeed()));
}
}  // namespace

// The key runs from word_left to key_end, and key_end equals word_right when there is no clitic.
// The call fails when the key isn't in the dictionary or when an insertion of phones or of the
// root is refused.
int eng_gramm_cat_dict(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *key_end,
                       VarStruct *word_right) {
    Proc p(self, {});
    // The two sizes must agree with the KeptLocals the statements take and cover the highest index
    // used there. The order of the arguments matters as well, since the statements know them only
    // as the first three pointers.
    return run_shared<9, 8>(
        p, {word_left, key_end, word_right}, [](Rulix_This_Struct *proto, KeptLocals<9, 8> &f) {
            return catDictStatements(*ruleGlobals(proto), f);
        });
}

namespace {
// The statements every instance runs.
auto catDisambigStatements(RuleGlobals &g, KeptLocals<11, 5> &f) {
    // Each neighbour has a start and an end: previous, next and the one after. The helpers fill
    // these anew whenever they are called, and noCoordToTheEnd, pluralLooking and coordAdjNoun
    // also overwrite x, so a position kept in x doesn't outlive a call to one of them.
    KeptPtr &ws = f.ptr[0], &we = f.ptr[1], &pl = f.ptr[2], &pe = f.ptr[3], &nl = f.ptr[4],
            &ne = f.ptr[5], &nnl = f.ptr[6], &nne = f.ptr[7], &last = f.ptr[8], &x = f.ptr[9],
            &y = f.ptr[10];
    // The first three exist because mark_number reads its value from a variable; decide() loads
    // them just before marking. v holds the last field read by fieldIs.
    KeptShort &category = f.num[0], &subcat = f.num[1], &number = f.num[2], &v = f.num[3],
              &one = f.num[4];
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2;
    namespace D = et_gcat::L::eng_gramm_cat_disambig_dict;
    auto is = [&](int action) {
        return when(
            [action](Rulix_This_Struct *self) { return rulixMatchedAction(self) == action; });
    };
    // The words around: the previous one, the next (across fences) and the
    // one after it; a field of each.
    auto previous = [&] {
        return seq(end_at_or_before(ws, kWord, pe), token_left_of(pe, kWord, pl));
    };
    auto next = [&] { return seq(start_at_or_after(we, kWord, nl), token_at(nl, kWord, ne)); };
    auto nextNext = [&] {
        // Has to begin with next(), because it goes on from ne. Afterwards nl and ne are set as
        // well, so a rule can test both words.
        return seq(next(), start_at_or_after(ne, kWord, nnl), token_at(nnl, kWord, nne));
    };
    auto fieldIs = [&](VarStruct *at, int field, int value) {
        return seq(field_at(at, kWord, field, v), is_eq(v, value));
    };
    // Each of these finds its word afresh, so they can stand in any order within an alt. They also
    // leave pl or nl set on success, which later tests use: rule 13 asks for an auxiliary before
    // the word and then reads the subcategory at the same pl.
    auto prevCat = [&](int c) { return seq(previous(), fieldIs(pl, fld::word::category, c)); };
    auto prevSub = [&](int s_) { return seq(previous(), fieldIs(pl, fld::word::subcat, s_)); };
    auto nextCat = [&](int c) { return seq(next(), fieldIs(nl, fld::word::category, c)); };
    auto nextSub = [&](int s_) { return seq(next(), fieldIs(nl, fld::word::subcat, s_)); };
    auto firstPass = [&] { return is_eq(&g.disambig_pass, 1); };
    // Asked where a rule would rather wait as long as it can: rule 7 puts off its guess in each
    // pass until this one.
    auto lastPass = [&] { return equal(&g.disambig_pass, &g.disambig_pass_count); };
    // The word (b its end) stands before the sentence's last word.
    auto beforeLast = [&](VarStruct *b) {
        return seq(token_left_of(&g.sentence_last_word_end, kWord, last),
                   same_position(b, last, kWord));
    };
    // No coordinator from the next word to the sentence's last word.
    auto noCoordToTheEnd = [&] {
        // The loop stops either at a coordinator or at the end of the last word, and the closing
        // left_of tells which. With three plain words to come x walks to the end, left_of fails
        // and no() succeeds; if the second is a coordinator x stays before it, left_of holds and
        // the test fails. When there is no next word the inner sequence fails at once, which
        // counts as no coordinator.
        return no(seq(next(),
                      put(x, nl),
                      token_left_of(&g.sentence_last_word_end, kWord, last),
                      while_(seq(left_of(x, &g.sentence_last_word_end, kWord),
                                 no(fieldIs(x, fld::word::subcat, sub::coord))),
                             action(start_at_or_after(x, kWord, y), token_at(y, kWord, x))),
                      left_of(x, &g.sentence_last_word_end, kWord)));
    };
    auto after = [&](VarStruct *at, const Lit &l) { return seq(scan_from(at, kInp), lit(l)); };
    // The next word of the input after a word's end is the literal.
    auto wordAfter = [&](VarStruct *at, const Lit &l) {
        // The scan is left standing after the literal, so a caller can go on matching from there,
        // as rule 6 does when it asks for two further words in a row.
        return seq(after(at, D::separator), lit(l));
    };
    auto hyphenLetter = [&] {
        return seq(after(d2, D::hyphen), char_is(val::inp_character_type::letter));
    };
    // The next word ends in s but not in ss, as a verb after a noun may
    // (the back aches).
    auto pluralLooking = [&] {
        auto endsIn = [&](int letters, const Lit &l) {
            // Steps back the given number of letters from the next word's end and matches forward
            // from there. It needs ne, so next() has to run first.
            return seq(scan_left_from(ne, kInp),
                       many(letters, letters, pass_token()),
                       scan_position(x),
                       after(x, l));
        };
        // For "aches" the last letter is s and the one before it is e, so it may be a verb; for
        // "glass" both are s and it may not. Rule 6 uses this under no(): before an unsettled
        // "aches" the adjective is ruled out and the word becomes an adverb.
        return seq(next(), endsIn(1, D::a6_final), no(endsIn(2, D::a6_before_final)));
    };
    // The next words: a coordinator, an adjective, a noun (just and fair
    // laws).
    auto coordAdjNoun = [&] {
        // In "just and fair laws" the word after is the coordinator, nnl is at "fair" and x at
        // "laws". "fair" must already be marked as an adjective and "laws" as a noun; while either
        // is open this fails, and rule 7 can wait for a later pass.
        return seq(nextSub(sub::coord),
                   nextNext(),
                   fieldIs(nnl, fld::word::category, cat::adj),
                   start_at_or_after(nne, kWord, x),
                   token_at(x, kWord, y),
                   fieldIs(x, fld::word::category, cat::noun));
    };
    auto toNext = [&](int c) {
        // Writes to the shared word_vals and not to a word in the chart, so the current word still
        // needs cleared() or decide() after it.
        return put_field_to(g.word_vals.ptr(), fld::word::category, static_cast<double>(c));
    };
    // Deciding: the class (and subcategory and number) marked over the key;
    // cleared: the untouched fields.
    auto decide = [&](int c, int s_ = sub::non, int n = val::word_number::nonapp) {
        // Writes all three fields, so a subcategory or number not given here replaces an earlier
        // one with non or nonapp. Stress isn't touched. It ends in succeed(), which leaves the
        // procedure: a test with a side effect, such as marking the next word, has to stand before
        // it.
        return seq(put_i(category, static_cast<int16_t>(c)),
                   put_i(subcat, static_cast<int16_t>(s_)),
                   put_i(number, static_cast<int16_t>(n)),
                   range(d1, d2),
                   mark_number(kWord, fld::word::category, category),
                   range(d1, d2),
                   mark_number(kWord, fld::word::subcat, subcat),
                   range(d1, d2),
                   mark_number(kWord, fld::word::number, number),
                   succeed());
    };
    // Not the same as waiting: the word loses its disambigDict mark and is left with no class.
    auto cleared = [&] { return decide(cat::undef); };
    // Succeeds without marking, so the word keeps the disambigDict class and can be looked at
    // again once its neighbours are settled.
    auto defer = [&] { return succeed(); };
    auto stressed = [&](int level, VarStruct *at) {
        // The level goes through a variable because the procedure takes its arguments by pointer.
        // Its result is ignored so that a refusal can't keep the word from getting its class.
        return seq(put_i(one, static_cast<int16_t>(level)),
                   call_ignoring(mark_word_stress, at, one));
    };
    // Within a rule the alternatives stand in order of preference: firm evidence, then waiting,
    // then the default. Take rule 3 with an unclassed next word: in pass 1 none of the earlier
    // tests holds and the word is put off; in pass 2, if nothing has changed, firstPass fails and
    // the word becomes an adverb. A default placed before the waiting line would decide too early.
    // The closing fail() is reached when no rule has left the procedure.
    return std::make_tuple(
        test(range(ws, we),
             alt(in_actions(dict_no::action::eng_gramm_cat_disambig_dict), fail()),
             put(d1, ws),
             put(d2, we)),
        // The marking pass: the class stays open.
        test(is_eq(&g.disambig_pass, 0),
             range(d1, d2),
             mark(kWord, fld::word::category, cat::disambigDict),
             succeed()),
        test(is(1), opt(prevCat(cat::verb), toNext(cat::adv)), cleared()),
        test(is(2),
             alt(seq(no(hyphenLetter()), toNext(cat::undef), cleared()),
                 seq(alt(nextCat(cat::verb), nextCat(cat::adv)), toNext(cat::adv), cleared()),
                 seq(after(d2, D::hyphen),
                     scan_position(x),
                     alt(lit(D::a2_pair1), lit(D::a2_pair2)),
                     lit(D::hyphen),
                     scan_position(y),
                     in_stream(y, kWord),
                     range(x, y),
                     mark(kWord, fld::word::category, cat::noun),
                     call_ignoring(is_plural_noun, x, y),
                     decide(cat::adj)),
                 seq(alt(nextCat(cat::noun), nextCat(cat::adj)), decide(cat::adj)),
                 seq(call(is_substantive_from_context), decide(cat::adj)),
                 seq(call(is_preceded_by_adj, d1), decide(cat::adj)),
                 seq(alt(nextSub(sub::ed), nextSub(sub::ing)),
                     range(nl, ne),
                     mark(kWord, fld::word::category, cat::verb),
                     decide(cat::adv)),
                 seq(firstPass(), defer()),
                 seq(nextCat(cat::undef), call(is_verb, nl, ne), decide(cat::adv)),
                 cleared())),
        test(is(3),
             alt(seq(alt(nextSub(sub::one), nextCat(cat::noun)),
                     no(seq(scan_from(ne, kInp), opt(lit(D::a3_mark)), lit(D::a3_after))),
                     decide(cat::adj)),
                 seq(nextCat(cat::verb),
                     noCoordToTheEnd(),
                     decide(cat::noun, sub::non, val::word_number::sg)),
                 seq(after(d1, D::a3_begins),
                     nextCat(cat::aux),
                     noCoordToTheEnd(),
                     decide(cat::noun, sub::non, val::word_number::sg)),
                 seq(firstPass(), nextCat(cat::undef), defer()),
                 decide(cat::adv))),
        test(is(4), alt(seq(prevCat(cat::pro2), decide(cat::adj)), decide(cat::adv))),
        test(is(5),
             alt(seq(prevCat(cat::adj), decide(cat::adv)),
                 seq(alt(nextCat(cat::noun), prevSub(sub::be), prevCat(cat::not_)),
                     decide(cat::adj)),
                 decide(cat::adv))),
        test(is(6),
             alt(seq(alt(seq(nextSub(sub::def),
                             alt(wordAfter(ne, D::a6_after1), wordAfter(ne, D::a6_after2))),
                         seq(prevSub(sub::inf), beforeLast(d2))),
                     decide(cat::verb, sub::non, val::word_number::ambig)),
                 seq(next(), no(fieldIs(nl, fld::word::category, cat::noun)), decide(cat::adv)),
                 seq(prevCat(cat::det),
                     no(fieldIs(pl, fld::word::subcat, sub::foreign)),
                     nextCat(cat::noun),
                     fieldIs(nl, fld::word::number, val::word_number::sg),
                     decide(cat::adj)),
                 seq(alt(prevSub(sub::be), prevSub(sub::obj)), beforeLast(d2), decide(cat::adj)),
                 seq(next(),
                     alt(wordAfter(ne, D::a6_next5),
                         seq(wordAfter(ne, D::a6_next3),
                             alt(lit(D::a6_then1), lit(D::a6_then2)),
                             lit(D::separator),
                             lit(D::a6_last2))),
                     decide(cat::adj)),
                 seq(firstPass(), defer()),
                 seq(prevCat(cat::det),
                     no(fieldIs(pl, fld::word::subcat, sub::foreign)),
                     nextCat(cat::undef),
                     no(pluralLooking()),
                     decide(cat::adj)),
                 decide(cat::adv))),
        test(is(7),
             alt(seq(nextNext(),
                     scan_from(nnl, kInp),
                     lit(D::a7_word),
                     alt(seq(prevSub(sub::modal),
                             range(nnl, nne),
                             mark(kWord, fld::word::category, cat::verb),
                             stressed(-1, d1),
                             decide(cat::adv)),
                         seq(range(nnl, nne),
                             mark(kWord, fld::word::category, cat::noun),
                             range(nnl, nne),
                             mark(kWord, fld::word::number, val::word_number::sg),
                             decide(cat::adj)))),
                 seq(alt(nextCat(cat::det),
                         nextCat(cat::verb),
                         nextCat(cat::adj),
                         nextCat(cat::adv),
                         nextCat(cat::pro),
                         nextCat(cat::pro2),
                         nextCat(cat::dem),
                         nextCat(cat::comp),
                         nextCat(cat::there),
                         nextSub(sub::proper)),
                     stressed(-1, d1),
                     decide(cat::adv)),
                 seq(alt(prevCat(cat::det),
                         prevCat(cat::dem),
                         prevCat(cat::quant),
                         prevCat(cat::wh),
                         prevCat(cat::conj),
                         prevCat(cat::prep)),
                     alt(seq(alt(nextCat(cat::noun), coordAdjNoun()), decide(cat::adj)),
                         seq(prevSub(sub::indef), decide(cat::adj)),
                         seq(prevSub(sub::def), decide(cat::noun, sub::non, val::word_number::sg)),
                         seq(lastPass(), stressed(-1, d1), decide(cat::adv)),
                         defer())),
                 seq(prevSub(sub::be), alt(beforeLast(d2), nextCat(cat::conj)), decide(cat::adj)),
                 seq(firstPass(), nextCat(cat::undef), defer()),
                 seq(stressed(-1, d1), decide(cat::adv)))),
        test(is(8),
             alt(seq(nextCat(cat::postpos), stressed(1, nl), toNext(cat::adv)), toNext(cat::adj)),
             cleared()),
        test(is(9),
             alt(seq(prevSub(sub::indef), wordAfter(d2, D::a9_after), decide(cat::adj)),
                 decide(cat::adv))),
        test(is(10),
             alt(seq(alt(prevSub(sub::poss),
                         seq(scan_left_from(d1, kInp),
                             many(4, 4, pass_token()),
                             scan_position(x),
                             after(x, D::a10_before),
                             lit(D::separator))),
                     decide(cat::noun_adj)),
                 decide(cat::verb))),
        test(is(11), cleared()),
        test(is(12),
             alt(seq(prevSub(sub::def),
                     alt(nextCat(cat::noun), nextSub(sub::one)),
                     decide(cat::adj, sub::very)),
                 seq(no(seq(prevSub(sub::def), nextCat(cat::undef))), decide(cat::adv, sub::very)),
                 seq(firstPass(), defer()),
                 decide(cat::adv, sub::very))),
        test(is(13),
             alt(seq(alt(hyphenLetter(),
                         nextCat(cat::verb),
                         nextSub(sub::does),
                         seq(prevCat(cat::aux), fieldIs(pl, fld::word::subcat, sub::modal))),
                     decide(cat::adv)),
                 seq(prevSub(sub::be), in_stream(d2, stm::inton_phr), decide(cat::adj)),
                 seq(firstPass(), decide(cat::adv)))),
        action(fail()));
}
}  // namespace

// In pass 0 this only marks the word; in later passes it tries to settle it. Success covers a
// decision and a postponement alike, so the two can be told apart only by whether the category is
// still disambigDict. Failure means that the word isn't in the dictionary or that no rule settled
// it.
int eng_gramm_cat_disambig_dict(Rulix_This_Struct *self, VarStruct *word_left,
                                VarStruct *word_right) {
    Proc p(self, {});
    // Only the word's two ends come in, as the first two pointers; the other nine are filled by
    // the tests as they look around. The key here is the whole word, with no separate end for a
    // clitic.
    return run_shared<11, 5>(
        p, {word_left, word_right}, [](Rulix_This_Struct *proto, KeptLocals<11, 5> &f) {
            return catDisambigStatements(*ruleGlobals(proto), f);
        });
}
