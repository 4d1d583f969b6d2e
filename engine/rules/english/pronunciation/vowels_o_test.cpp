// The o family on fixtures: one case per rule and sub-rule, with the
// letters its string covers and the phones it writes, and the origin it
// records for the letters after it.
#include <rules_english/pronunciation.h>

#include "vowel_test_util.h"

namespace {

using english_test::root;
using english_test::VowelCase;
namespace st = dict_no::set;

// Each row reads: label, root, index of the o, phones expected, index just past the last letter
// covered, then optional values. The end index separates rules that write the same phone: boa and
// boat both give o, but boa ends at 2, leaving the a, while boat ends at 3, taking it. The sixth
// value is the origin set beforehand and the seventh the one expected afterwards, so croix starts
// at 0, covers oix (2 up to 5) and leaves 3. The eighth names a word set, which is why hot appears
// twice: o with its set in row 2, a@ without one in row 46.
TEST(OLetterRules, OneCasePerRule) {
    const std::vector<VowelCase> cases = {
        {"1", root("to"), 1, "u", 2, 0, -1, st::o_pronounced_u},
        {"2", root("hot"), 1, "o", 2, 0, -1, st::o_pronounced_o},
        {"3", root("son"), 1, "H", 2, 0, -1, st::o_pronounced_H},
        {"4", root("dot"), 1, "c@", 2, 0, -1, st::o_pronounced_c},
        {"5", root("go"), 1, "a@", 2, 0, -1, st::o_pronounced_a},
        {"6 French", root("bon"), 1, "o", 2, 3},
        {"6 Spanish ss", root("cossa"), 1, "c", 2, 2},
        {"6 code 5", root("kon"), 1, "o", 2, 5},
        {"7", root("croix"), 2, "wa", 5, 0, 3},
        {"8", root("boy"), 1, "O", 3},
        {"9", root("bone"), 1, "o", 2},
        {"10", root("go"), 1, "o", 2},
        {"10 e", root("hoe"), 1, "o", 3},
        {"11", root("phobia"), 2, "o", 3},
        {"12 con o", root("polo"), 1, "o", 2},
        {"12 con as", root("colas"), 1, "o", 2},
        {"12 tion", root("lotion"), 1, "o", 2},
        {"13", root("bovine"), 1, "o", 2},
        {"14", root("roman"), 1, "o", 2},
        {"15", root("rosa"), 1, "o", 2},
        {"16", root("orach"), 0, "o", 1},
        {"17", root("menthol"), 5, "c", 6},
        {"18", root("troll"), 2, "o", 3},
        {"19", root("worry"), 1, "R", 4},
        {"19 not n: 22", root("worn"), 1, "c", 2},
        {"20", root("wolf"), 1, "U", 2},
        {"21", root("coffee"), 1, "c@", 2},
        {"22", root("fort"), 1, "c", 2},
        {"23", root("bolt"), 1, "o", 2},
        {"24 ending", root("boss"), 1, "c@", 2},
        {"24 og", root("dog"), 1, "c@", 2},
        {"25", root("soft"), 1, "c@", 2},
        {"26 a ends the root", root("boa"), 1, "o", 2},
        {"26 a taken", root("boat"), 1, "o", 3},
        {"27", root("ocean"), 0, "o", 1},
        {"28a", root("oedema"), 0, "E", 2},
        {"28b", root("foetus"), 1, "i", 3},
        {"28c", root("boeuf"), 1, "U", 4, 0, 3},
        {"28d", root("poem"), 1, "o", 3},
        {"29", root("royal"), 1, "O", 3},
        {"30a", root("loin"), 1, "wa", 3, 3},
        {"30b", root("memoir"), 3, "war", 6},
        {"30c", root("chamois"), 4, "wa", 7, 0, 3},
        {"30d l", root("eloise"), 2, "oiz", 5},
        {"30d", root("framboise"), 5, "waz", 8, 0, 3},
        {"30e", root("boil"), 1, "O", 3},
        {"31", root("boot"), 1, "u", 3},
        {"31 k", root("book"), 1, "U", 3},
        {"32a", root("youth"), 1, "u", 3, 0, -1, st::ou_pronounced_u},
        {"32b", root("touch"), 1, "H", 3, 0, -1, st::ou_pronounced_H},
        {"32c th", root("though"), 2, "o", 6},
        {"32c c", root("cough"), 1, "c@f", 5},
        {"32c end", root("bough"), 1, "o", 5},
        {"32c", root("bought"), 1, "c", 5},
        {"32d", root("poultry"), 1, "o", 3},
        {"32e end", root("course"), 1, "o", 3},
        {"32e", root("journey"), 1, "R", 4},
        {"32f", root("tour"), 1, "u", 3},
        {"32g", root("amour"), 2, "u", 4},
        {"32h", root("famous"), 3, "x", 5},
        {"32i", root("soup"), 1, "u", 3},
        {"32j", root("caribou"), 5, "u", 7},
        {"32k", root("routine"), 1, "u", 3},
        {"32l", root("roux"), 1, "u", 4, 0, 3},
        {"32m", root("mousse"), 1, "u", 3},
        {"32n", root("bouef"), 1, "H", 4},
        {"32o", root("ouzo"), 0, "u", 2},
        {"32p", root("louie"), 1, "ui", 5},
        {"32q", root("house"), 1, "W", 3},
        {"33 set", root("bow"), 1, "W", 3, 0, -1, st::ow_pronounced_W},
        {"33", root("town"), 1, "W", 3},
        {"33 default", root("low"), 1, "o", 3},
        {"35", root("motor"), 1, "o", 2},
        {"36", root("chrom"), 3, "o", 4},
        {"37", root("coque"), 1, "ok", 5},
        {"38", root("jose"), 1, "o", 2},
        {"39", root("kyon"), 2, "o", 3, 0, 5},
        {"40", root("pierrot"), 5, "o", 7, 0, 3},
        {"41", root("tofu"), 1, "o", 2},
        {"42", root("brioche"), 3, "o", 4, 0, 3},
        {"43", root("crosse"), 2, "c", 3, 0, 3},
        {"44", root("vogue"), 1, "o", 2},
        {"45", root("lopez"), 1, "o", 2},
        {"46", root("hot"), 1, "a@", 2},
    };
    // The family is passed in as a function, so the table holds all that is particular to o.
    // Phones are listed for the o's own string, not the whole word: memoir expects war over oir,
    // and cough expects c@f over ough, because those strings take the consonants too. A label is
    // plain text and the expected values carry no rule number, so rules with equal results look
    // alike here: bone and go both want o over one letter. When adding a word or reordering rules,
    // check by hand that no earlier rule claims it, as worn passes by rule 19 and lands in 22.
    english_test::runVowelCases(o_rules, cases);
}

}  // namespace
