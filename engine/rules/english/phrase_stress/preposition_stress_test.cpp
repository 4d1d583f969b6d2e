// The preposition and particle stress rules on fixture sentences: each
// sentence is one phrase, its words tagged and given the levels the
// category pass would leave, one word the current word with its neighbours
// bound as the phrase-stress driver binds them. A case runs one procedure
// and reads back its answer, every word's level and where the walk would
// go on (found_word_ptr).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <rules_english/phrase_stress.h>

#include "../word_classes/testsupport/fixture_rig.h"
#include "preposition_rules.h"

namespace {

using english_categories::Fixture;

std::vector<std::string> fields(const std::string &s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The sentence, tagged ("cat/subcat/number/contrac" per word, "-" none)
// and levelled, one phrase over all of it; word w current.
struct Stage {
    Fixture f;
    size_t n;
    VarStruct *left, *right;
    Stage(const std::string &text, const std::string &tags, const std::string &levels, size_t w)
        : f(text), n(f.words.size()) {
        std::vector<std::string> t = fields(tags), l = fields(levels);
        EXPECT_EQ(t.size(), n) << text;
        EXPECT_EQ(l.size(), n) << text;
        // The morphs as the category pass leaves them: the rules read
        // roots.
        for (size_t i = 0; i < n; i++) f.analyse(i);
        for (size_t i = 0; i < n && i < t.size(); i++)
            if (t[i] != "-") f.tag(i, t[i]);
        for (size_t i = 0; i < n && i < l.size(); i++)
            f.set(i, fld::word::stress_level, static_cast<int16_t>(std::stoi(l[i])));
        EXPECT_TRUE(f.phrase(0, n - 1));
        left = f.left(0);
        right = f.right(n - 1);
        focus(w);
    }
    // The driver's bindings for word w: W, three words on each side (null
    // past the sentence), found_word_ptr at W's left end.
    void focus(size_t w) {
        RuleGlobals &g = f.g();
        f.current(w);
        auto bind = [&](VarStruct &l, VarStruct &r, long i) {
            const bool in = i >= 0 && i < static_cast<long>(n);
            univ::setPtr(f.rx, l, in ? f.leftSync(i) : nullptr);
            univ::setPtr(f.rx, r, in ? f.rightSync(i) : nullptr);
        };
        const long c = static_cast<long>(w);
        bind(g.prev1_left, g.prev1_right, c - 1);
        bind(g.prev2_left, g.prev2_right, c - 2);
        bind(g.prev3_left, g.prev3_right, c - 3);
        bind(g.next1_left, g.next1_right, c + 1);
        bind(g.next2_left, g.next2_right, c + 2);
        bind(g.next3_left, g.next3_right, c + 3);
        univ::setPtr(f.rx, g.found_word_ptr, f.leftSync(w));
    }
    std::string levels() const {
        std::string out;
        for (size_t i = 0; i < n; i++)
            out += (i ? " " : "") +
                   std::to_string(static_cast<int16_t>(f.field(i, fld::word::stress_level)));
        return out;
    }
    // The word found_word_ptr stands at (-1: none of the words).
    long found() {
        RObj at = univ::ptrOf(f.g().found_word_ptr);
        for (size_t i = 0; i < n; i++)
            if (f.leftSync(i) == at) return static_cast<long>(i);
        return -1;
    }
    ~Stage() {
        RuleGlobals &g = f.g();
        for (VarStruct *v : {&g.prev2_left,
                             &g.prev2_right,
                             &g.prev3_left,
                             &g.prev3_right,
                             &g.next2_left,
                             &g.next2_right,
                             &g.next3_left,
                             &g.next3_right,
                             &g.found_word_ptr})
            univ::setPtr(f.rx, *v, nullptr);
    }
};

using Apply = std::function<int(Stage &)>;

int particles(Stage &s) {
    return prepositions_vs_particles(s.f.rx, s.left, s.right);
}
int nonReduction(Stage &s) {
    return handle_non_reduction_of_preps(
        s.f.rx, s.left, s.right, &s.f.g().word_left, &s.f.g().word_right);
}
int like(Stage &s) {
    return handle_like(s.f.rx, s.right);
}
int about(Stage &s) {
    return handle_about(s.f.rx, s.right);
}
int on(Stage &s) {
    return handle_on(s.f.rx, s.right);
}
template <int (*P)(Rulix_This_Struct *)>
int plain(Stage &s) {
    return P(s.f.rx);
}

struct Case {
    const char *text;
    const char *tags;
    const char *levels;
    size_t w;
    int result;
    const char *after;  // every word's level afterwards
    long found;         // where the walk goes on
};

// Runs one handler on each case.
void check(const Apply &run, const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        Stage s(c.text, c.tags, c.levels, c.w);
        EXPECT_EQ(run(s), c.result) << c.text;
        EXPECT_EQ(s.levels(), c.after) << c.text;
        EXPECT_EQ(s.found(), c.found) << c.text;
    }
}

TEST(PrepositionHandlers, About) {
    check(about,
          {
              // Alone after a verb: an adverb; after a verb of ABOUT_words a
              // particle left as it is.
              {"they ran about", "pro/subj verb prep", "-1 1 -2", 2, 0, "-1 1 1", 2},
              {"they walk about", "pro/subj verb prep", "-1 1 -2", 2, 0, "-1 1 -2", 2},
              // After a noun phrase the first case does not apply, nor any other.
              {"a book about", "det noun prep", "-2 1 -2", 2, 0, "-2 1 -2", 2},
              // The first word, before a conjunction: nothing before it to ask.
              {"about and", "prep conj", "-2 -2", 0, 0, "1 -2", 0},
              {"how about it", "wh prep pro/obj", "1 -2 -2", 1, 0, "1 1 -2", 1},
              {"how about this one", "wh prep dem numb", "1 -2 1 1", 1, 0, "1 -2 1 1", 1},
              {"can't do anything about it",
               "aux/modal/-/negat aux/does/-/no pro2 prep pro/obj",
               "1 -2 1 -2 -2",
               3,
               0,
               "1 -2 1 1 -2",
               0},
              {"they walk around", "pro/subj verb prep", "-1 1 -2", 2, 94, "-1 1 -2", 2},
          });
}

TEST(PrepositionHandlers, On) {
    check(on,
          {
              {"carry on", "verb prep", "1 -2", 1, 0, "1 1", 1},
              // Before an unstressed word.
              {"they carry on and", "pro/subj verb prep conj", "-1 1 -2 -2", 2, 0, "-1 1 1 -2", 2},
              // and so on: the stress goes to so, the walk on before and.
              {"and so on", "conj adv prep", "-2 0 -2", 2, 0, "-2 1 0", 0},
              {"and so on then", "conj adv prep adv", "-2 0 -2 1", 2, 0, "-2 0 -2 1", 0},
              // A verb opening the phrase, with or without its subject.
              {"hold on", "verb prep", "1 -2", 1, 0, "1 1", 1},
              {"the dog went on", "det noun verb prep", "-2 1 1 -2", 3, 0, "-2 1 1 1", 3},
              {"they put it on", "pro/subj verb pro/obj prep", "-1 1 -2 -2", 3, 0, "-1 1 -2 1", 2},
              // At the end of a clause from then on goes to the third case, which
              // finds nothing; before its clause the fourth stresses on.
              {"from then on", "prep adv prep", "-2 1 -2", 2, 0, "-2 1 -2", 2},
              {"from then on we met",
               "prep adv prep pro/subj verb",
               "-2 1 -2 -1 1",
               2,
               0,
               "-2 1 1 -1 1",
               2},
              // A noun phrase before: a preposition (the lid on); before a noun
              // the particle tests do not apply.
              {"put the lid on", "verb det noun prep", "1 -2 1 -2", 3, 0, "1 -2 1 -2", 3},
              {"on the table", "prep det noun", "-2 -2 1", 0, 0, "-2 -2 1", 0},
          });
}

TEST(PrepositionHandlers, ByInWith) {
    check(plain<handle_by>,
          {
              // A verb of BY_words before a final by; not when a noun follows.
              {"let it pass by", "verb pro/obj verb prep", "1 -2 1 -2", 3, 0, "1 -2 1 1", 3},
              {"they pass by the house",
               "pro/subj verb prep det noun",
               "-1 1 -2 -2 1",
               2,
               0,
               "-1 1 -2 -2 1",
               2},
              // closer by, but not after do.
              {"come closer by", "verb adj prep", "1 1 -2", 2, 0, "1 1 1", 2},
              {"they did close by",
               "pro/subj aux/does verb prep",
               "-1 -2 1 -2",
               3,
               0,
               "-1 -2 1 -2",
               3},
          });
    check(plain<handle_in>,
          {
              {"checked in", "verb prep", "1 -2", 1, 0, "1 1", 1},
              {"they give in", "pro/subj verb prep", "-1 1 -2", 2, 0, "-1 1 1", 2},
              {"let him in", "verb pro/obj prep", "1 -2 -2", 2, 0, "1 -2 1", 1},
              {"had it in me", "verb/hav pro/obj prep pro/obj", "1 -2 -2 -2", 2, 0, "1 -2 1 -2", 0},
              {"in came the guests", "prep verb det noun", "-2 1 -2 1", 0, 0, "1 1 -2 1", 0},
              {"in doing so", "prep verb/ing adv", "-2 1 1", 0, 0, "-2 1 1", 0},
              {"they sat in the car",
               "pro/subj verb prep det noun",
               "-1 1 -2 -2 1",
               2,
               0,
               "-1 1 -2 -2 1",
               2},
          });
    check(plain<handle_with>,
          {
              {"be with me", "aux/be prep pro/obj", "-2 -2 -2", 1, 0, "-2 1 -2", 0},
              // After the clitic of be the preposition stays.
              {"she's with me", "aux/be/-/auxil prep pro/obj", "-2 -2 -2", 1, 0, "-2 -2 -2", 1},
          });
    check(plain<handle_by>,
          {
              {"go with me", "verb prep pro/obj", "1 -2 -2", 1, 94, "1 -2 -2", 1},
          });
}

// close before a stressed by is the adjective: its phones and a single
// root morph from the dictionary, so the word pipeline keeps them.
TEST(PrepositionHandlers, CloseByTakesTheAdjectivesPhones) {
    Stage s("it is close by", "pro/subj aux/be adj prep", "-2 -1 1 -1", 3);
    EXPECT_EQ(handle_by(s.f.rx), 0);
    EXPECT_EQ(s.levels(), "-2 -1 1 1");
    EXPECT_EQ(s.f.phonesUpTo(2), "k l o s");
    RObj m = rxRightOf(s.f.rx, s.f.leftSync(2), stm::morph);
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(rxIsSync(m));
    EXPECT_EQ(rulixGetField(stm::morph, fld::morph::name, TFLDS(m)), val::morph_name::root);
    EXPECT_EQ(rulixGetField(stm::morph, fld::morph::phonesAssigned, TFLDS(m)),
              val::morph_phonesAssigned::dict);
    EXPECT_EQ(rxRightOf(s.f.rx, m, stm::morph), s.f.rightSync(2));
}

TEST(ParticleHandlers, UpDownOutAndPrepPrep) {
    check(plain<handle_up_and_down>,
          {
              // A verb of up_words: the particle goes with it, unstressed.
              {"give up the fight", "verb prep det noun", "1 -2 -2 1", 1, 0, "1 0 -2 1", 0},
              // After its object the particle keeps the level it has.
              {"they gave it up", "pro/subj verb pro/obj prep", "-1 1 -2 1", 3, 0, "-1 1 -2 1", 3},
              {"down the hill", "prep det noun", "1 -2 1", 0, 0, "0 -2 1", 0},
              // The first word before one of the three words: lowered; before
              // another, left.
              {"up to", "prep prep", "1 -2", 0, 0, "0 -2", 0},
              {"up there", "prep there", "1 1", 0, 0, "1 1", 0},
              {"up to date", "prep prep noun", "1 -2 1", 0, 0, "1 -2 1", 0},
              {"it is up to you",
               "pro/subj aux/be prep prep pro/obj",
               "-2 -1 1 -2 -2",
               2,
               0,
               "-2 -1 1 -2 -2",
               1},
              {"came up to", "verb prep prep", "1 1 -2", 1, 0, "1 0 -2", 1},
          });
    check(
        plain<handle_out>,
        {
            {"find out", "verb prep", "1 1", 1, 0, "1 -1", 1},
            {"ran out", "verb prep", "1 1", 1, 0, "1 1", 1},
            // out of: after an object it stays, after a verb it is lowered.
            {"him out of it", "pro/obj prep prep/of pro/obj", "-2 1 -2 -2", 1, 0, "-2 1 -2 -2", 1},
            {"ran out of time", "verb prep prep/of noun", "1 1 -2 1", 1, 0, "1 0 -2 1", 1},
        });
    check(plain<handle_prep_prep>,
          {
              {"along with", "prep/non prep", "-2 -2", 0, 0, "1 -2", 0},
              {"out of", "prep/non prep", "-2 -2", 0, 0, "-2 -2", 0},
              {"along to", "prep/non prep", "-2 -2", 0, 0, "-2 -2", 0},
              {"along the", "prep/non det", "-2 -2", 0, 94, "-2 -2", 0},
          });
}

TEST(ParticleHandlers, Like) {
    check(like,
          {
              {"it looks like rain",
               "pro/subj verb prep/lik noun",
               "-2 1 -2 0",
               2,
               0,
               "-2 1 -2 1",
               2},
              {"it looks just like rain",
               "pro/subj verb adv prep/lik noun",
               "-2 1 1 -2 0",
               3,
               0,
               "-2 1 1 -2 1",
               3},
              // like after a subject: the verb.
              {"they like it", "pro/subj prep/lik pro/obj", "-1 -2 -2", 1, 0, "-1 1 -2", 1},
              // After a copula it stays.
              {"she seems like", "pro/subj verb prep/lik", "-1 1 -2", 2, 0, "-1 1 -2", 2},
              {"is like me", "aux/be prep/lik pro/obj", "-1 -2 -2", 1, 0, "-1 0 -2", 0},
              {"walk like", "verb prep", "1 -2", 1, 94, "1 -2", 1},
          });
}

TEST(ParticleHandlers, ThisAndThat) {
    check(plain<handle_this_and_that>,
          {
              {"here and there", "there conj there", "0 -2 0", 2, 0, "1 -2 1", 0},
              {"him and her", "pro/obj conj pro/obj", "-2 -2 -2", 2, 0, "1 -2 1", 0},
              // The same word twice is no contrast.
              {"her and her", "pro/obj conj pro/obj", "-2 -2 -2", 2, 94, "-2 -2 -2", 2},
              {"he nor she", "pro/subj conj pro/subj", "-2 -2 -2", 2, 0, "1 -2 1", 0},
              {"his and hers", "pro/poss conj pro", "-2 -2 -2", 2, 0, "1 -2 1", 0},
              {"to and from", "prep conj prep", "-2 -2 -2", 2, 0, "1 -2 1", 0},
              // No W-2; a word between that is no coordinator.
              {"and her", "conj pro/obj", "-2 -2", 1, 94, "-2 -2", 1},
              {"him but her", "pro/obj conj pro/obj", "-2 -2 -2", 2, 94, "-2 -2 -2", 2},
          });
}

TEST(ParticleHandlers, NonReduction) {
    check(nonReduction,
          {
              // A stranded preposition: stressed, or of in its full form.
              {"the man I spoke to",
               "det noun pro/subj verb prep",
               "-2 1 -1 1 -2",
               4,
               0,
               "-2 1 -1 1 1",
               4},
              {"what it is made of",
               "wh pro/subj aux/be verb prep/of",
               "1 -2 -1 1 -2",
               4,
               0,
               "1 -2 -1 1 -1",
               4},
              {"to and fro", "prep conj adv", "-2 -2 1", 0, 0, "-1 -2 1", 0},
              {"of course", "prep/of adv", "-2 0", 0, 0, "-2 1", 0},
              {"at the door", "prep det noun", "-2 -2 1", 0, 0, "-2 -2 1", 0},
              // as: full before if, left reduced otherwise.
              {"as if", "prep/as conj", "-2 -2", 0, 0, "-1 -2", 0},
              {"as big", "conj/as adj", "-2 1", 0, 0, "-2 1", 0},
              // The infinitive's to at the end keeps its level; an unreduced
              // preposition is not this rule's.
              {"I want to", "pro/subj verb prep/inf", "-1 1 -2", 2, 0, "-1 1 -2", 2},
              {"spoke to", "verb prep", "1 -1", 1, 94, "1 -1", 1},
              // into after a verb of into_words: the verb's, in full form.
              {"look into it", "noun_verb prep pro/obj", "1 -2 -2", 1, 0, "1 -1 -2", 1},
          });
}

TEST(ParticleHandlers, PrepositionsVsParticles) {
    check(particles,
          {
              // A plain preposition: no case, no handler; its level stays.
              {"she looked at the sky",
               "pro/subj verb prep det noun",
               "-1 1 -2 -2 1",
               2,
               94,
               "-1 1 -2 -2 1",
               2},
              {"near the door", "prep det noun", "1 -2 1", 0, 0, "0 -2 1", 0},
              {"they came near", "pro/subj verb prep", "-1 1 1", 2, 0, "-1 1 1", 2},
              {"turn off the light", "verb prep det noun", "1 -2 -2 1", 1, 0, "1 1 -2 1", 1},
              {"turn off a light", "verb prep det/indef noun", "1 -2 -2 1", 1, 0, "1 -2 -2 1", 1},
              {"it is off", "pro/subj aux/be prep", "-2 -1 -2", 2, 0, "-2 -1 1", 2},
              {"a lot of", "det noun prep/of", "-2 1 -2", 2, 0, "-2 1 -1", 2},
              // Through the handlers: up after its object keeps the stress.
              {"they gave it up", "pro/subj verb pro/obj prep", "-1 1 -2 1", 3, 0, "-1 1 -2 1", 3},
          });
}

}  // namespace

// Through the driver, which walks the phrase from its end: a preposition
// goes to these rules only, whatever they answer. The other words are
// left to the driver's own rules; the preposition's level is read back.
TEST(ParticleHandlers, ThroughTheDriver) {
    struct Row {
        const char *text, *tags, *levels;
        size_t prep;
        int level;
    } rows[] = {
        {"they gave it up", "pro/subj verb pro/obj prep", "-1 1 -2 1", 3, 1},
        {"she looked at the sky", "pro/subj verb prep det noun", "-1 1 -2 -2 1", 2, -2},
        {"how about it", "wh prep pro/obj", "-1 -1 -2", 1, 1},
        {"they put it on", "pro/subj verb pro/obj prep", "-1 1 -2 -2", 3, 1},
        {"it is close by", "pro/subj aux/be adj prep", "-2 -1 1 -1", 3, 1},
        {"give up the fight", "verb prep det noun", "1 -2 -2 1", 1, 0},
    };
    for (const Row &r : rows) {
        Stage s(r.text, r.tags, r.levels, 0);
        EXPECT_EQ(adjust_eng_word_stress(s.f.rx, s.left, s.right), 0) << r.text;
        EXPECT_EQ(static_cast<int16_t>(s.f.field(r.prep, fld::word::stress_level)), r.level)
            << r.text << ": " << s.levels();
    }
}

// A word the user stressed keeps its level; the handler still answers for
// its word.
TEST(PrepositionHandlers, UserStressStays) {
    struct Row {
        const char *text, *tags, *levels;
        size_t w;
        Apply run;
    } rows[] = {
        {"they ran about", "pro/subj verb prep", "-1 1 -2", 2, about},
        {"carry on", "verb prep", "1 -2", 1, on},
        {"checked in", "verb prep", "1 -2", 1, plain<handle_in>},
        {"come closer by", "verb adj prep", "1 1 -2", 2, plain<handle_by>},
        {"be with me", "aux/be prep pro/obj", "-2 -2 -2", 1, plain<handle_with>},
    };
    for (const Row &r : rows) {
        Stage s(r.text, r.tags, r.levels, r.w);
        s.f.set(r.w, fld::word::annot, val::word_annot::str);
        const std::string before = s.levels();
        EXPECT_EQ(r.run(s), 0) << r.text;
        EXPECT_EQ(s.levels(), before) << r.text;
    }
}

// into and onto after the verbs of their sets: the word before becomes the
// verb and keeps that category; the preposition ends in its full form.
TEST(ParticleHandlers, IntoAndOnto) {
    struct Row {
        const char *text, *tags, *levels;
        int result;
        const char *category;  // of the word before
    } rows[] = {
        {"look into it", "noun_verb prep pro/obj", "1 -2 -2", 0, "verb"},
        {"she is into it", "pro/subj aux/be prep pro/obj", "-1 -1 -2 -2", 0, "aux"},
        // After a noun neither applies.
        {"the way into it", "det noun prep pro/obj", "-2 1 -2 -2", 94, "noun"},
        {"leech onto it", "noun_verb prep pro/obj", "1 -2 -2", 0, "verb"},
        {"hold onto it", "noun_verb prep pro/obj", "1 -2 -2", 94, "noun_verb"},
    };
    for (const Row &r : rows) {
        const size_t w = fields(r.tags).size() - 2;
        Stage s(r.text, r.tags, r.levels, w);
        EXPECT_EQ(handle_into_and_onto(s.f.rx), r.result) << r.text;
        const int c = s.f.field(w - 1, fld::word::category);
        EXPECT_STREQ(vstmtbl[stm::word].fields[fld::word::category].values[c], r.category)
            << r.text;
    }
}
