// The structure procedures that no rule calls, each called as its caller
// would on a small chart (phones over characters, syllable syncs and
// tokens where a row puts them) and held to what it leaves there.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <rules_universal/structure_procs.h>

#include "front_test_util.h"

namespace {

using univ_test::shortVar;
using univ_test::TextRig;

struct Syllable {
    int from, to, name;
};

// One character a phone, and one after them (the input's end stays out of
// the rows); syllable syncs at the given character positions and syllable
// tokens between them.
struct Chart : TextRig {
    explicit Chart(const std::vector<const char *> &phones, const std::vector<int> &syncs = {},
                   const std::vector<Syllable> &sylls = {})
        : TextRig(std::string(phones.size() + 1, 'x')) {
        for (int i = 0; i < static_cast<int>(phones.size()); i++) {
            vdef_proj(rx, at(i), stm::phone);
            vdef_proj(rx, at(i + 1), stm::phone);
            EXPECT_TRUE(token(stm::phone, i, i + 1, chartValueIndex(stm::phone, 0, phones[i])));
        }
        for (int k : syncs) vdef_proj(rx, at(k), stm::syllable);
        for (const Syllable &s : sylls) EXPECT_TRUE(token(stm::syllable, s.from, s.to, s.name));
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
    }
    bool token(int s, int i, int j, int name) {
        unsigned char bytes[8] = {};
        if (vstmtbl[s].fields[0].kind == VK_SYM8)
            bytes[0] = static_cast<uint8_t>(name);
        else {
            int16_t v = static_cast<int16_t>(name);
            std::memcpy(bytes, &v, 2);
        }
        TokenValue tv{bytes, vstmtbl[s].fields[0].kind, 1};
        return vins_tok(rx, s, at(i), at(j), &tv) == 1;
    }
    RObj tokenAt(int s, int i) {
        RObj o = rxRightOf(rx, at(i), s);
        return o && !rxIsSync(o) ? o : nullptr;
    }
    int index(RObj sync) {
        for (int k = 0; at(k); k++)
            if (at(k) == sync) return k;
        return -1;
    }
    // The syllable tokens as "from-to:name", or the chart check's message.
    std::string sylls() {
        char msg[256] = "";
        if (!chart_check(rx, msg, sizeof msg)) return msg;
        std::string out;
        RObj last = nullptr;
        for (RObj o = rx->chart->left_boundary; o; o = rxRightOf(rx, o, stm::syllable)) {
            if (rxIsSync(o)) {
                last = o;
                continue;
            }
            out += (out.empty() ? "" : " ") + std::to_string(index(last)) + "-" +
                   std::to_string(index(rxRightOf(rx, o, stm::syllable))) + ":" +
                   std::to_string(rulixGetField(stm::syllable, fld::syllable::name, TFLDS(o)));
        }
        return out;
    }
    // A procedure of a position and a value at character i: its result and
    // the syllables after it.
    std::string insertAt(int (*proc)(Rulix_This_Struct *, VarStruct *, VarStruct *), int i,
                         int value) {
        VarStruct p{}, s = shortVar(value);
        univ::setPtr(rx, p, at(i));
        const int r = proc(rx, &p, &s);
        univ::setPtr(rx, p, nullptr);
        return std::to_string(r) + " " + sylls();
    }
    // A predicate over the position after i characters (and j).
    std::string at1(int (*pred)(Rulix_This_Struct *, VarStruct *), int i) {
        range(i, i);
        return std::to_string(pred(rx, &a));
    }
    std::string at2(int (*pred)(Rulix_This_Struct *, VarStruct *, VarStruct *), int i, int j) {
        range(i, j);
        return std::to_string(pred(rx, &a, &b));
    }
};

const std::vector<const char *> kNaNn = {"_n", "_a", "_n", "_n"};
const std::vector<int> kEvery = {0, 1, 2, 3, 4};

// A word's stress level after each promotion to the given levels.
std::string promoted(const std::vector<int> &levels) {
    TextRig r("ni3hao3");
    univ::setShort(r.g().current_language, r.g().lang_chinese.sval);
    r.range(0, 7);
    if (build_words(r.rx, &r.a, &r.b) != 0) return "no words";
    RObj w = nullptr;
    for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::word); o && !w;
         o = rxRightOf(r.rx, o, stm::word))
        if (!rxIsSync(o)) w = o;
    if (!w) return "no word";
    std::string out = std::to_string(rulixGetField(stm::word, fld::word::stress_level, TFLDS(w)));
    for (int level : levels) {
        VarStruct s = shortVar(level);
        const int res = promote_word(r.rx, &r.a, &s);
        out += ", " + std::to_string(level) + ":" + std::to_string(res) + " " +
               std::to_string(rulixGetField(stm::word, fld::word::stress_level, TFLDS(w)));
    }
    return out;
}

struct Row {
    const char *what;
    std::function<std::string()> run;
    const char *expected;
};

TEST(UncalledStructureProcedures, EachDoesWhatItsCallerWouldGet) {
    const Row rows[] = {
        // Only ever raises the level: the same or a lower one is refused.
        {"promote_word",
         [] {
             return promoted({1, 3, 2, 4});
         },
         "1, 1:94 1, 3:0 3, 2:94 3, 4:0 4"},
        // Every empty stretch gets a syllable of 0; a token is stepped over.
        {"insert_zero_sylls",
         [] {
             Chart c(kNaNn, kEvery, {{1, 2, 5}});
             c.range(0, 4);
             const int r = insert_zero_sylls(c.rx, &c.a, &c.b);
             return std::to_string(r) + " " + c.sylls();
         },
         "0 0-1:0 1-2:5 2-3:0 3-4:0"},
        {"insert_zero_sylls, up to B only",
         [] {
             Chart c(kNaNn, kEvery);
             c.range(1, 3);
             const int r = insert_zero_sylls(c.rx, &c.a, &c.b);
             return std::to_string(r) + " " + c.sylls();
         },
         "0 1-2:0 2-3:0"},
        // The second empty stretch left of P, the one ending at P, the one
        // starting at P.
        {"insert_penult_stress",
         [] { return Chart(kNaNn, kEvery).insertAt(insert_penult_stress, 3, 7); },
         "0 1-2:7"},
        {"insert_penult_stress, a syllable in the way",
         [] {
             return Chart(kNaNn, kEvery, {{1, 2, 5}}).insertAt(insert_penult_stress, 3, 7);
         },
         "94 1-2:5"},
        {"insert_final_stress",
         [] { return Chart(kNaNn, kEvery).insertAt(insert_final_stress, 3, 7); },
         "0 2-3:7"},
        {"insert_final_stress, a syllable in the way",
         [] {
             return Chart(kNaNn, kEvery, {{2, 3, 5}}).insertAt(insert_final_stress, 3, 7);
         },
         "94 2-3:5"},
        {"insert_initial_stress",
         [] { return Chart(kNaNn, kEvery).insertAt(insert_initial_stress, 3, 7); },
         "0 3-4:7"},
        {"insert_initial_stress, a syllable in the way",
         [] {
             return Chart(kNaNn, kEvery, {{3, 4, 5}}).insertAt(insert_initial_stress, 3, 7);
         },
         "94 3-4:5"},
        // The syllable span round the last vowel left of P.
        {"insert_root_final_stress",
         [] {
             return Chart({"_n", "_a", "_n", "_i"}, {0, 2, 4})
                 .insertAt(insert_root_final_stress, 3, 7);
         },
         "0 0-2:7"},
        {"insert_root_final_stress, no vowel",
         [] {
             return Chart({"_n", "_n"}, {0, 2}).insertAt(insert_root_final_stress, 2, 7);
         },
         "94 "},
        // Two or more syllables, each with the phones of the next.
        {"all_identical_syllables",
         [] {
             return Chart({"_n", "_a", "_n", "_a", "_n", "_a"},
                          {0, 2, 4, 6},
                          {{0, 2, 1}, {2, 4, 1}, {4, 6, 1}})
                 .at2(all_identical_syllables, 0, 6);
         },
         "0"},
        {"all_identical_syllables, the last differs",
         [] {
             return Chart({"_n", "_a", "_n", "_a", "_n", "_i"},
                          {0, 2, 4, 6},
                          {{0, 2, 1}, {2, 4, 1}, {4, 6, 1}})
                 .at2(all_identical_syllables, 0, 6);
         },
         "94"},
        {"all_identical_syllables, one syllable",
         [] {
             return Chart({"_n", "_a"}, {0, 2}, {{0, 2, 1}}).at2(all_identical_syllables, 0, 2);
         },
         "94"},
        // No vowel left of P within its morph.
        {"first_root_vow, a vowel before",
         [] { return Chart(kNaNn).at1(first_root_vow, 4); },
         "94"},
        {"first_root_vow, only consonants",
         [] { return Chart(kNaNn).at1(first_root_vow, 1); },
         "0"},
        {"first_root_vow, the vowel in the morph before",
         [] {
             Chart c(kNaNn);
             vdef_proj(c.rx, c.at(0), stm::morph);
             vdef_proj(c.rx, c.at(2), stm::morph);
             vdef_proj(c.rx, c.at(4), stm::morph);
             return c.at1(first_root_vow, 4);
         },
         "0"},
        // The phone right of P marked as after h.
        {"is_after_h",
         [] {
             Chart c(kNaNn);
             rulixPutField(stm::phone,
                           fld::phone::after,
                           TFLDS(c.tokenAt(stm::phone, 1)),
                           val::phone_after::h);
             return c.at1(is_after_h, 1) + " " + c.at1(is_after_h, 0) + " " + c.at1(is_after_h, 2);
         },
         "0 94 94"},
    };
    for (const Row &r : rows) EXPECT_EQ(r.run(), r.expected) << r.what;
}

}  // namespace
