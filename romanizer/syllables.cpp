// The syllables a "~" override and a user-dictionary reading may name,
// sorted (the pinyin syllable inventory, "lu:" and "nue:" for the
// syllables with u-umlaut).
#include <string.h>

#include <algorithm>

#include "romanizer.h"

namespace {

// The entries must stay in strcmp order, because isSyllable finds them by binary search and an
// entry out of place can be missed. ':' sorts below the letters, so "lu:" stands between "lu" and
// "luan". The longest entries, such as "zhuang", have six letters, the limit that isSyllable
// tests.
const char *const kSyllables[] = {
    "a",     "ai",     "an",     "ang",   "ao",     "ba",   "bai",   "ban",  "bang",  "bao",
    "bei",   "ben",    "beng",   "bi",    "bian",   "biao", "bie",   "bin",  "bing",  "bo",
    "bu",    "ca",     "cai",    "can",   "cang",   "cao",  "ce",    "cen",  "ceng",  "cha",
    "chai",  "chan",   "chang",  "chao",  "che",    "chen", "cheng", "chi",  "chong", "chou",
    "chu",   "chua",   "chuai",  "chuan", "chuang", "chui", "chun",  "chuo", "ci",    "cong",
    "cou",   "cu",     "cuai",   "cuan",  "cuang",  "cui",  "cun",   "cuo",  "da",    "dai",
    "dan",   "dang",   "dao",    "de",    "dei",    "den",  "deng",  "di",   "dia",   "dian",
    "diao",  "die",    "din",    "ding",  "diu",    "dong", "dou",   "du",   "duan",  "dui",
    "dun",   "duo",    "e",      "ei",    "en",     "er",   "fa",    "fan",  "fang",  "fei",
    "fen",   "feng",   "fo",     "fou",   "fu",     "ga",   "gai",   "gan",  "gang",  "gao",
    "ge",    "gei",    "gen",    "geng",  "gong",   "gou",  "gu",    "gua",  "guai",  "guan",
    "guang", "gui",    "gun",    "guo",   "ha",     "hai",  "han",   "hang", "hao",   "he",
    "hei",   "hen",    "heng",   "hong",  "hou",    "hu",   "hua",   "huai", "huan",  "huang",
    "hui",   "hun",    "huo",    "ji",    "jia",    "jian", "jiang", "jiao", "jie",   "jin",
    "jing",  "jiong",  "jiu",    "ju",    "juan",   "jue",  "jun",   "ka",   "kai",   "kan",
    "kang",  "kao",    "ke",     "kei",   "ken",    "keng", "ki",    "kiu",  "kong",  "kou",
    "ku",    "kua",    "kuai",   "kuan",  "kuang",  "kui",  "kun",   "kuo",  "la",    "lai",
    "lan",   "lang",   "lao",    "le",    "lei",    "len",  "leng",  "li",   "lia",   "lian",
    "liang", "liao",   "lie",    "lin",   "ling",   "liu",  "lo",    "long", "lou",   "lu",
    "lu:",   "luan",   "lue:",   "lun",   "luo",    "ma",   "mai",   "man",  "mang",  "mao",
    "me",    "mei",    "men",    "meng",  "mi",     "mian", "miao",  "mie",  "min",   "ming",
    "miu",   "mo",     "mou",    "mu",    "na",     "nai",  "nan",   "nang", "nao",   "ne",
    "nei",   "nen",    "neng",   "ng",    "ni",     "nian", "niang", "niao", "nie",   "nin",
    "ning",  "niu",    "nong",   "nou",   "nu",     "nu:",  "nuan",  "nue:", "nuo",   "o",
    "ou",    "pa",     "pai",    "pan",   "pang",   "pao",  "pei",   "pen",  "peng",  "pi",
    "pian",  "piao",   "pie",    "pin",   "ping",   "po",   "pou",   "pu",   "qi",    "qia",
    "qian",  "qiang",  "qiao",   "qie",   "qin",    "qing", "qiong", "qiu",  "qu",    "quan",
    "que",   "qun",    "ran",    "rang",  "rao",    "re",   "ren",   "reng", "ri",    "rong",
    "rou",   "ru",     "ruai",   "ruan",  "rui",    "run",  "ruo",   "sa",   "sai",   "san",
    "sang",  "sao",    "se",     "sei",   "sen",    "seng", "sha",   "shai", "shan",  "shang",
    "shao",  "she",    "shei",   "shen",  "sheng",  "shi",  "shou",  "shu",  "shua",  "shuai",
    "shuan", "shuang", "shui",   "shun",  "shuo",   "si",   "song",  "sou",  "su",    "sua",
    "suai",  "suan",   "suang",  "sui",   "sun",    "suo",  "ta",    "tai",  "tan",   "tang",
    "tao",   "te",     "tei",    "ten",   "teng",   "ti",   "tian",  "tiao", "tie",   "tin",
    "ting",  "tong",   "tou",    "tu",    "tuan",   "tui",  "tun",   "tuo",  "wa",    "wai",
    "wan",   "wang",   "wei",    "wen",   "weng",   "win",  "wo",    "wu",   "xi",    "xia",
    "xian",  "xiang",  "xiao",   "xie",   "xin",    "xing", "xiong", "xiu",  "xu",    "xuan",
    "xue",   "xun",    "ya",     "yan",   "yang",   "yao",  "ye",    "yi",   "yin",   "ying",
    "yo",    "yong",   "you",    "yu",    "yuan",   "yue",  "yun",   "za",   "zai",   "zan",
    "zang",  "zao",    "ze",     "zei",   "zen",    "zeng", "zha",   "zhai", "zhan",  "zhang",
    "zhao",  "zhe",    "zhei",   "zhen",  "zheng",  "zhi",  "zhong", "zhou", "zhu",   "zhua",
    "zhuai", "zhuan",  "zhuang", "zhui",  "zhun",   "zhuo", "zi",    "zong", "zou",   "zu",
    "zua",   "zuai",   "zuan",   "zuang", "zui",    "zun",  "zuo",
};

// Tells whether the n bytes at s, given without their tone digit, are in the list, in upper or
// lower case. The bytes are copied first, so s need not end in a NUL after them.
bool isSyllable(const char *s, size_t n) {
    // This test must precede the copy: six bytes and the NUL fit in buf, longer input might not.
    if (n == 0 || n > 6) return false;
    char buf[8];
    for (size_t i = 0; i < n; ++i)
        buf[i] = static_cast<char>(s[i] >= 'A' && s[i] <= 'Z' ? s[i] + 32 : s[i]);
    buf[n] = 0;
    return std::binary_search(std::begin(kSyllables),
                              std::end(kSyllables),
                              static_cast<const char *>(buf),
                              [](const char *a, const char *b) { return strcmp(a, b) < 0; });
}

// Only 0 to 4 count as tones, so "ma5" is refused by both methods below.
bool isTone(char c) {
    return c >= '0' && c <= '4';
}

}  // namespace

// Measures the token at p, which ends at white space, at a NUL or after n bytes, and returns its
// length if it is acceptable, else 0. It may be bytes from 0x80 up, or listed syllables joined by
// single "_", each with or without a tone digit. "ni3_hao3 x" gives 8.
int Romanizer::IsValidSyllable(const char *p, int n) {
    int len = 0;
    while (len < n && p[len] && p[len] != ' ' && !(p[len] >= '\t' && p[len] <= '\r')) ++len;
    if (len == 0) return 0;
    bool multi = false, single = false;
    for (int i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80)
            multi = true;
        else if (c != '_')
            single = true;
    }
    // With no ASCII byte other than "_", the token is accepted at full length without a look at
    // the syllable list.
    if (!single) return len;
    // A token that mixes bytes from 0x80 up with ASCII other than "_" is refused as a whole.
    if (multi) return 0;
    for (int i = 0; i < len;) {
        int j = i;
        while (j < len && p[j] != '_') ++j;
        int syl = j - i;
        // An empty piece comes from a leading or doubled "_". Seven is six letters and a tone
        // digit.
        if (syl == 0 || syl > 7) return 0;
        // The piece is known not to be empty here, so p[j - 1] lies inside it. A lone "3" leaves
        // no letters, which isSyllable refuses.
        int letters = isTone(p[j - 1]) ? syl - 1 : syl;
        if (!isSyllable(p + i, static_cast<size_t>(letters))) return 0;
        i = j + 1;
        // In "ma3_" the piece ends at 3 and i becomes 4, the length: the loop would end as if all
        // were well without this test.
        if (j < len && i >= len) return 0;  // a trailing "_"
    }
    return len;
}

// Rewrites a run of syllables as a bracketed override, with "." between them: "ni3hao3",
// "ni3_hao3" and "ni3.hao3" all give "`[+ni3.hao3]". Unlike IsValidSyllable it demands a tone
// digit on each syllable. On failure *out is left as it was.
bool Romanizer::syllablesAsOverride(const char *text, std::string *out) {
    std::string groups;
    const char *p = text;
    int count = 0;
    while (*p) {
        const char *s = p;
        while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == ':') ++p;
        // The tone digit is what ends a syllable, as the separator is optional. A second separator
        // in a row also fails here, since no letters follow the first.
        if (p == s || !isTone(*p) || !isSyllable(s, static_cast<size_t>(p - s))) return false;
        ++p;
        if (count++) groups += '.';
        // p has already passed the tone digit, so the digit is copied too; letters keep their
        // case.
        groups.append(s, static_cast<size_t>(p - s));
        if (*p == '_' || *p == '.') {
            ++p;
            // A separator must have a syllable after it.
            if (!*p) return false;
        }
    }
    // Empty text never enters the loop and is refused here.
    if (!count) return false;
    *out = "`[+" + groups + "]";
    return true;
}
