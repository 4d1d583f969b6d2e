// Pass 4 on words built from their morphs and phones: the plural and
// possessive ending by the phone before it (and the possessive dropped
// after a plural), the past ending likewise, a final y before -ly, -ful
// and -ment, and the k of Mc and Mac before k or g.
#include <rules_english/pronunciation.h>
#include <rulix/chart.h>

#include "english_word_test_util.h"

namespace {

using english_test::EnglishWord;
using english_test::Morph;

struct Pass4Case {
    std::vector<Morph> morphs;
    const char *phones;                // after the pass, "." between morphs
    const char *morphNames = nullptr;  // when the morphs change
};

// Morph types: a suf morph named "s" is a plural (type s).
struct Adjusted : EnglishWord {
    using EnglishWord::EnglishWord;
    void markPlurals(const std::vector<Morph> &ms) {
        int at0 = 0;
        for (const Morph &m : ms) {
            if (std::string(m.name) == "suf" && std::string(m.letters) == "s")
                rulixPutField(stm::morph,
                              fld::morph::type,
                              TFLDS(rxRightOf(rx, at(at0), stm::morph)),
                              val::morph_type::s);
            at0 += static_cast<int>(std::string(m.letters).size());
        }
    }
    // The phones, "." at a morph boundary inside the word.
    std::string phones() {
        std::string out;
        RObj end = univ::ptrOf(right);
        for (RObj o = univ::ptrOf(left); o && o != end; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) {
                if (!out.empty() && o != univ::ptrOf(left) && rxMember(rx, o, stm::morph))
                    out += " .";
                continue;
            }
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            out += (out.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        }
        for (size_t i; (i = out.find(". .")) != std::string::npos;) out.erase(i, 2);
        return out;
    }
    std::string morphNames() {
        std::string out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::morph); o;
             o = rxRightOf(rx, o, stm::morph))
            if (!rxIsSync(o))
                out +=
                    (out.empty() ? "" : " ") +
                    std::string(vstmtbl[stm::morph].fields[fld::morph::name].values[rulixGetField(
                        stm::morph, fld::morph::name, TFLDS(o))]);
        return out;
    }
};

void runCases(const std::vector<Pass4Case> &cases) {
    for (const Pass4Case &c : cases) {
        Adjusted w(c.morphs);
        w.markPlurals(c.morphs);
        const std::string word = EnglishWord::spelling(c.morphs);
        EXPECT_EQ(pre_syll_phone_adjustments(w.rx, &w.left, &w.right), 0) << word;
        EXPECT_EQ(w.phones(), c.phones) << word;
        if (c.morphNames) {
            EXPECT_EQ(w.morphNames(), c.morphNames) << word;
        }
        EXPECT_EQ(w.error(), "") << word;
    }
}

}  // namespace

// The plural or possessive s: a reduced vowel + z after a sibilant, z
// after another voiced phone, s after a voiceless one or alone; a morph
// that is not exactly that one phone is left as it is, whatever its type.
TEST(EnglishPass4, PluralAndPossessiveEnding) {
    runCases({
        {{{"root", "bus", "b H s"}, {"suf", "s", "s"}}, "b H s . X z"},
        {{{"root", "wish", "w I S"}, {"suf", "s", "s"}}, "w I S . X z"},
        {{{"root", "judge", "J H J"}, {"suf", "s", "s"}}, "J H J . X z"},
        {{{"root", "rose", "r o z"}, {"suf", "s", "s"}}, "r o z . X z"},
        {{{"root", "dog", "d c g"}, {"suf", "s", "s"}}, "d c g . z"},
        {{{"root", "boy", "b O"}, {"suf", "s", "s"}}, "b O . z"},
        {{{"root", "cat", "k A t"}, {"suf", "s", "s"}}, "k A t . s"},
        {{{"suf", "s", "s"}}, "s"},
        {{{"root", "dog", "d c g"}, {"suf", "es", "X z"}}, "d c g . X z"},
        {{{"root", "cat", "k A t"}, {"suf", "s", "z"}}, "k A t . z"},
        // The possessive of a name, a clitic morph of the same phone.
        {{{"root", "john", "J a n"}, {"suf", "'s", "s"}}, "J a n . z"},
    });
}

// A possessive after a plural (boys'): its morph and phone go, and the
// plural keeps its own sounding; the pass ends on the word's end.
TEST(EnglishPass4, PossessiveAfterAPluralIsDropped) {
    runCases({
        {{{"root", "boy", "b O"}, {"suf", "s", "s"}, {"suf", "'", "s"}}, "b O . z", "root suf"},
        {{{"root", "bus", "b H s"}, {"suf", "s", "s"}, {"suf", "'", "s"}},
         "b H s . X z",
         "root suf"},
        {{{"root", "cat", "k A t"}, {"suf", "s", "s"}, {"suf", "'", "s"}}, "k A t . s", "root suf"},
    });
}

// The past d: a reduced vowel + d after t or d, t after a voiceless
// phone, d after a voiced phone or at the word's start.
TEST(EnglishPass4, PastEnding) {
    runCases({
        {{{"root", "want", "w a n t"}, {"suf", "ed", "d"}}, "w a n t . X d"},
        {{{"root", "need", "n i d"}, {"suf", "ed", "d"}}, "n i d . X d"},
        {{{"root", "walk", "w c k"}, {"suf", "ed", "d"}}, "w c k . t"},
        {{{"root", "wish", "w I S"}, {"suf", "ed", "d"}}, "w I S . t"},
        {{{"root", "play", "p l e"}, {"suf", "ed", "d"}}, "p l e . d"},
        {{{"root", "hug", "h H g"}, {"suf", "ed", "d"}}, "h H g . d"},
        {{{"suf", "ed", "d"}}, "d"},
        {{{"root", "want", "w a n t"}, {"suf", "ed", "x d"}}, "w a n t . x d"},
    });
}

// A root's final y read i before -ly, -ful, -ment: the high reduced vowel
// after a sibilant or affricate, the schwa elsewhere; a suffix that only
// begins with those letters, or another ending, leaves it.
TEST(EnglishPass4, FinalYBeforeASuffix) {
    runCases({
        {{{"root", "happy", "h A p i"}, {"suf", "ly", "l i"}}, "h A p x . l i"},
        {{{"root", "mercy", "m R s i"}, {"suf", "ful", "f x l"}}, "m R s X . f x l"},
        {{{"root", "merry", "m E r i"}, {"suf", "ment", "m x n t"}}, "m E r x . m x n t"},
        {{{"root", "mercy", "m R s i"}, {"suf", "fully", "f x l i"}}, "m R s i . f x l i"},
        {{{"root", "happy", "h A p i"}, {"suf", "ness", "n x s"}}, "h A p i . n x s"},
        // y read otherwise (a diphthong) is left.
        {{{"root", "shy", "S Y"}, {"suf", "ly", "l i"}}, "S Y . l i"},
        // A y morph whose context fails never reaches the Mc rule.
        {{{"pre", "mcy", "m k i"}, {"root", "kay", "k e"}}, "m k i . k e"},
    });
}

// Mc and Mac at the word's start drop their k before k or g; in the
// middle of a word, or before another phone, nothing changes.
TEST(EnglishPass4, McBeforeKOrG) {
    runCases({
        {{{"pre", "mc", "m k"}, {"root", "kay", "k e"}}, "m . k e"},
        {{{"pre", "mac", "m x k"}, {"root", "gee", "g i"}}, "m x . g i"},
        {{{"pre", "mac", "m x k"}, {"root", "donald", "d a n x l d"}}, "m x k . d a n x l d"},
        {{{"root", "tom", "t a m"}, {"root", "mc", "m k"}, {"root", "kay", "k e"}},
         "t a m . m k . k e"},
    });
}

// Through the whole pipeline a built word keeps every morph once: the
// pass walks them all and leaves the ones of no kind.
TEST(EnglishPass4, EveryMorphOnce) {
    runCases({
        {{{"pre", "un", "H n"}, {"root", "want", "w a n t"}, {"suf", "ed", "d"}, {"suf", "s", "s"}},
         "H n . w a n t . X d . z"},
    });
}
