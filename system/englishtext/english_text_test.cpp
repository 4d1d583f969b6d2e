// English sentences, and Chinese text holding English words, numbers and
// signs, through the whole system (libulx, the romanizer, the engine) as
// users get them: each row's reading against the notation's words
// (notation_check.h), no pinyin in an English sentence, no syllable
// without a vowel, and the instance clean after every text. rows.tsv holds
// what the system reads right; engine_forms.tsv the rows of the engine's
// own English text forms, checked in one test. The fortunes run speaks
// Debian's fortunes text by text.
#include <ctype.h>
#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_fidelity/fidelity.h"
#include "notation_check.h"
#include "system_speaker.h"

namespace english_text {

using namespace system_speaker;
namespace ef = english_fidelity;
namespace nc = notation_check;

struct Row {
    bool english = false;
    bool annotationsOff = true, annotationsOn = true;
    std::string text, reading;
};

void PrintTo(const Row &r, std::ostream *os) {
    *os << r.text;
}

std::string readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> split(const std::string &line, char sep) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, sep);) out.push_back(field);
    return out;
}

std::vector<Row> readRows(const std::string &name) {
    std::vector<Row> rows;
    std::stringstream in(readFile(std::string(TEST_SOURCE_DIR) + "/" + name));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("kind\t", 0) == 0) continue;
        std::vector<std::string> f = split(line, '\t');
        Row r;
        if (f.size() != 4 || (f[0] != "english" && f[0] != "chinese") ||
            (f[1] != "both" && f[1] != "on" && f[1] != "off")) {
            r.text = "bad row: " + line;  // fails in the test, named
        } else {
            r.english = f[0] == "english";
            r.annotationsOff = f[1] != "on";
            r.annotationsOn = f[1] != "off";
            r.text = f[2];
            r.reading = f[3];
        }
        rows.push_back(r);
    }
    return rows;
}

const ef::Alphabet &alphabet() {
    static const ef::Alphabet a = [] {
        ef::Alphabet made;
        std::string err;
        EXPECT_TRUE(ef::parseAlphabet(
            readFile(std::string(ULX_SOURCE_DIR) + "/data/english/arpabet.tsv"), &made, &err))
            << err;
        return made;
    }();
    return a;
}

const std::vector<std::vector<std::string>> &signNames() {
    static const std::vector<std::vector<std::string>> names = nc::chineseSignNames(readFile(
        std::string(ULX_SOURCE_DIR) + "/data/rules/dictionaries/chinese/chi_char_name.tsv"));
    return names;
}

// The notation of one text; the instance must be clean after it.
std::string notationOf(Speaker &s, const std::string &text) {
    std::string n = s.phonemes(text);
    EXPECT_EQ(0, s.status()) << text << ": " << s.error();
    ulxClearErrors(s.h);
    return n;
}

// What differs from the row, empty when nothing does.
std::vector<std::string> misses(Speaker &s, const Row &r) {
    std::vector<std::string> out;
    for (int annotations = 0; annotations < 2; ++annotations) {
        if (!(annotations ? r.annotationsOn : r.annotationsOff)) continue;
        const std::string mode = annotations ? " (annotations in text on)" : "";
        if (ulxSetParam(s.h, ulxAnnotationsInText, annotations) < 0) {
            out.push_back("cannot set annotations in text" + mode);
            continue;
        }
        const std::string notation = notationOf(s, r.text);
        const std::string got = nc::joined(nc::readingOf(notation));
        if (got != r.reading)
            out.push_back("read " + got + "\n  want " + r.reading + mode + "\n  " + notation);
        if (r.english && ef::pinyinGroups(notation))
            out.push_back("pinyin in an English sentence" + mode + ": " + notation);
        for (const std::string &syl : nc::syllablesWithoutVowel(notation, alphabet()))
            out.push_back("a syllable without a vowel" + mode + ": " + syl);
        const nc::SpokenFaults heard = nc::spokenFaults(r.text, notation, signNames());
        if (heard.any()) out.push_back(nc::describe(heard) + mode + ": " + notation);
    }
    return out;
}

class EnglishText : public ::testing::TestWithParam<Row> {};

TEST_P(EnglishText, ReadAsTheTableSays) {
    const Row &r = GetParam();
    ASSERT_FALSE(r.reading.empty()) << r.text;
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    for (const std::string &m : misses(s, r)) ADD_FAILURE() << r.text << ": " << m;
}

INSTANTIATE_TEST_SUITE_P(Rows, EnglishText, ::testing::ValuesIn(readRows("rows.tsv")),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return "row" + std::to_string(info.index + 1);
                         });

// The rows the engine's English text forms give (money, ordinals,
// fractions, scores, titles, letters): one test over all of them that
// names each row it misses.
TEST(EnglishTextEngineForms, ReadAsTheTableSays) {
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    for (const Row &r : readRows("engine_forms.tsv"))
        for (const std::string &m : misses(s, r)) ADD_FAILURE() << r.text << ": " << m;
}

// A long run of lone euro signs in Chinese text: every sign read, in both
// modes (欧元 each with annotations in text off, 欧元符号 with them on),
// and the instance clean after it.
TEST(EnglishTextSigns, EveryEuroSignOfALongRunRead) {
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "\xe2\x82\xac";
    for (int annotations = 0; annotations < 2; ++annotations) {
        ASSERT_GE(ulxSetParam(s.h, ulxAnnotationsInText, annotations), 0);
        const std::string notation = s.phonemes(text, 1 << 22);
        EXPECT_EQ(0, s.status()) << s.error();
        ulxClearErrors(s.h);
        size_t signs = 0;
        for (size_t at = notation.find("ou1"); at != std::string::npos;
             at = notation.find("ou1", at + 3))
            ++signs;
        EXPECT_EQ(10000u, signs) << "annotations in text " << annotations;
    }
}

// Short answers and tags: the word a speaker makes the nucleus of each
// phrase carries the nucleus mark (`2 before its group), the others not. A
// tag after a clause is a tag phrase (two_word_tags): it takes the tag's
// tones and leaves the nucleus in the clause, as the engine's own tables
// have it; a two-word question alone stresses its auxiliary.
TEST(EnglishTextNucleus, ShortAnswersAndTags) {
    const struct {
        const char *text;
        std::vector<std::string> nucleus, not_nucleus;
    } rows[] = {
        {"Well, I think so.", {"[.1TIGk]"}, {"[.1so]"}},
        {"I don't think so.", {"[.1TIGk]"}, {"[.1so]"}},
        {"Oh, I see.", {"[.1si]"}, {}},
        {"Can't he?", {"[.1kAnt]"}, {"[.1hi]"}},
        {"He can swim, can't he?", {"[.1swIm]"}, {"[.1kAnt]", "[.1hi]"}},
        {"You like him, don't you?", {"[.1lYk]"}, {"[.1dont]", "[.1yu]"}},
        {"You like it, don't you?", {"[.1lYk]"}, {"[.1It]", "[.1dont]", "[.1yu]"}},
        {"No, thank you.", {"[.1TAGk]"}, {"[.1yu]"}},
    };
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    for (const auto &r : rows) {
        const std::string got = s.phonemes(r.text);
        EXPECT_EQ(0, s.status()) << r.text << ": " << s.error();
        for (const std::string &g : r.nucleus)
            EXPECT_NE(got.find("`2 `" + g), std::string::npos) << r.text << ": " << got;
        for (const std::string &g : r.not_nucleus) {
            EXPECT_NE(got.find("`" + g), std::string::npos) << r.text << ": " << got;
            EXPECT_EQ(got.find("`2 `" + g), std::string::npos) << r.text << ": " << got;
        }
    }
}

// Sentence marks a listener hears as intonation, not as names: the mark
// before a closing quote kept (a question), and no mark named after a
// sentence that already ended, also where a blank line follows (in both
// modes of annotations in text).
TEST(EnglishTextMarks, KeptAndNeverNamed) {
    const struct {
        const char *text;
        const char *holds;  // in the notation; null: nothing to hold
    } rows[] = {
        {"她问我：“Do you like coffee?”我说喜欢。", "]?\""},
        {"他问：“Really?”然后走了。", "]?\""},
        {"他问：“Really!”然后走了。", "]!\""},
        {"他说：“我走了。”\n\n然后离开了。\n", nullptr},
        {"他说：“好。”\n\n", nullptr},
        {"He said: \"Fine.\"\n\nThen he left.\n", nullptr},
        {"Please demonstrate patience.\n\n;)\n", nullptr},
    };
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    for (int annotations = 0; annotations < 2; ++annotations) {
        ASSERT_GE(ulxSetParam(s.h, ulxAnnotationsInText, annotations), 0);
        for (const auto &r : rows) {
            const std::string n = notationOf(s, r.text);
            if (r.holds) {
                EXPECT_NE(n.find(r.holds), std::string::npos) << r.text << ": " << n;
            }
            const nc::SpokenFaults heard = nc::spokenFaults(r.text, n, signNames());
            EXPECT_FALSE(heard.any()) << r.text << ": " << nc::describe(heard) << ": " << n;
        }
    }
}

// The readings and the vowel check on notation written here.
TEST(EnglishTextCheck, ReadingAndVowels) {
    EXPECT_EQ("[.wEl] san1 ge4 [.Xv.Ri]",
              nc::joined(nc::readingOf("`2 `[.1wEl] `[+.san1.ge4].`0 `[.0Xv.1Ri]")));
    EXPECT_TRUE(nc::syllablesWithoutVowel("`[.1wEl] `[+.san1] `[.1Jonz]", alphabet()).empty());
    EXPECT_EQ(std::vector<std::string>{"[.1Es.0t]"},
              nc::syllablesWithoutVowel("`[.1Es.0t]", alphabet()));
    EXPECT_EQ(std::vector<std::string>{"ng1"}, nc::syllablesWithoutVowel("`[+.ng1]", alphabet()));
}

// Texts of Debian's fortunes and fortunes-zh (scripts/setup-deps.sh), one
// per "%" line, read from the installed files.
std::vector<std::string> fortunes() {
    std::vector<std::string> out;
    // The UTF-8 files (NAME.u8, the Chinese ones among them); a file
    // without one is ASCII.
    for (const char *dir : {"/usr/share/games/fortunes"}) {
        DIR *d = opendir(dir);
        if (!d) continue;
        std::vector<std::string> names, files;
        while (dirent *e = readdir(d)) names.push_back(e->d_name);
        closedir(d);
        for (const std::string &name : names) {
            const bool u8 = name.size() > 3 && name.compare(name.size() - 3, 3, ".u8") == 0;
            const bool plain = name[0] != '.' && name.find('.') == std::string::npos;
            if (u8 || (plain && std::find(names.begin(), names.end(), name + ".u8") == names.end()))
                files.push_back(std::string(dir) + "/" + name);
        }
        std::sort(files.begin(), files.end());
        for (const std::string &f : files) {
            std::stringstream in(readFile(f));
            std::string text;
            for (std::string line; std::getline(in, line);) {
                if (line == "%") {
                    if (!text.empty()) out.push_back(text);
                    text.clear();
                } else {
                    text += line + "\n";
                }
            }
            if (!text.empty()) out.push_back(text);
        }
    }
    return out;
}

// The English words of a text: two or more letters, an apostrophe between
// letters inside the word (They've, aren't).
std::vector<std::string> englishWords(const std::string &text) {
    std::vector<std::string> out;
    std::string w;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ' ';
        if (letter(c) || (c == '\'' && !w.empty() && i + 1 < text.size() && letter(text[i + 1]))) {
            w += c;
        } else {
            if (w.size() >= 2) out.push_back(w);
            w.clear();
        }
    }
    return out;
}

// Valid UTF-8 only: the fortunes files hold a few texts in other codes.
bool validUtf8(const std::string &s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (!n || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Whether a text holds anything a listener expects to hear: a letter, a
// digit or a Chinese character (ASCII, full-width or CJK). A text of only
// marks the system has no name for (a face drawn of box and arrow signs,
// ╮(╯▽╰)╭) is rightly silent: reading out the names of its drawing signs
// would be noise.
bool speakable(const std::string &text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned u = c;
        size_t n = 1;
        if (c >= 0xF0) {
            n = 4;
            u = 0x10000;  // beyond the first plane: taken as speakable
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            n = 3;
            u = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
        } else if (c >= 0xC0) {
            n = 2;
            u = 0x80;  // Latin-1 and beyond up to 0x7FF: marks, accents
            if (i + 1 < text.size()) u = (c & 0x1Fu) << 6 | (text[i + 1] & 0x3Fu);
        }
        if ((u < 0x80 && isalnum(static_cast<int>(u))) || (u >= 0xC0 && u < 0x250) ||
            (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF10 && u <= 0xFF5A) || u >= 0x10000)
            return true;
        i += n;
    }
    return false;
}

// Markup to libulx: a text holding "<?xml" or "<speak" goes to the SSML
// filter, which reports the markup it repairs (a fortune that quotes XML
// is no well-formed document); the texts after it are read as plain text.
bool holdsMarkup(const std::string &text) {
    return text.find("<?xml") != std::string::npos || text.find("<speak") != std::string::npos;
}

// What the fortunes run takes as nothing to say, and as markup.
TEST(EnglishTextCheck, NothingToSayAndMarkup) {
    for (const char *quiet :
         {"\xe2\x95\xae(\xe2\x95\xaf\xe2\x96\xbd\xe2\x95\xb0)\xe2\x95\xad", "-- :-) --", ""})
        EXPECT_FALSE(speakable(quiet)) << quiet;
    for (const char *said : {"Hi", "(3)", "\xe4\xbd\xa0", "\xef\xbc\xa1", "caf\xc3\xa9"})
        EXPECT_TRUE(speakable(said)) << said;
    EXPECT_TRUE(nc::annotationSpelled(
        "-- Yogi", nc::readingOf("`[.1Ji] `[.1Ef] `[.1yu] `[.1pOnt] `[.1fYv] `[.1yo.0gi]")));
    EXPECT_FALSE(nc::annotationSpelled(
        "G F U point 5", nc::readingOf("`[.1Ji] `[.1Ef] `[.1yu] `[.1pOnt] `[.1fYv]")));
    EXPECT_TRUE(holdsMarkup("\xe4\xbd\xa0 <?xml version=\"1.0\"?>"));
    EXPECT_FALSE(holdsMarkup("< Keybuk> 1 < 2 & so on"));
}

// The texts the fortunes runs take: every fortune (ULX_FORTUNES=all), else
// a fixed sample of 300; valid UTF-8 only.
std::vector<std::string> chosenFortunes() {
    std::vector<std::string> texts = fortunes();
    const char *all = getenv("ULX_FORTUNES");
    const bool every = all && std::string(all) == "all";
    std::vector<std::string> chosen;
    const size_t step = every ? 1 : std::max<size_t>(1, texts.size() / 300);
    for (size_t i = 0; i < texts.size(); i += step)
        if (validUtf8(texts[i])) chosen.push_back(texts[i]);
    return chosen;
}

// Texts with each fault a listener hears, English texts and Chinese ones
// (fortunes-zh) apart.
struct FaultCounts {
    int cross[2] = {}, titles[2] = {}, spelled[2] = {}, pauses[2] = {}, marks[2] = {};
    int heard = 0;
    void add(const std::string &text, const nc::SpokenFaults &f) {
        const int zh = nc::holdsChinese(text) ? 1 : 0;
        cross[zh] += !f.crossNames.empty();
        titles[zh] += !f.titleMarks.empty();
        spelled[zh] += !f.annotations.empty();
        pauses[zh] += !f.pauses.empty();
        marks[zh] += !f.marksNamed.empty();
        heard += f.any();
    }
    void print(const char *how) const {
        std::printf(
            "fortunes heard %s (English texts / Chinese texts): a sign named in the other "
            "language %d / %d, book-title marks as less or greater %d / %d, annotations spelled "
            "%d / %d, pauses not asked for %d / %d, a silent mark named %d / %d\n",
            how,
            cross[0],
            cross[1],
            titles[0],
            titles[1],
            spelled[0],
            spelled[1],
            pauses[0],
            pauses[1],
            marks[0],
            marks[1]);
    }
};

// ULX_FORTUNES_SHOW=N names the first N texts with a fault heard (10).
int shownFaults() {
    const char *shown = getenv("ULX_FORTUNES_SHOW");
    return shown ? atoi(shown) : 10;
}

// Every chosen fortune through one instance, text by text: nothing a
// listener must never hear (notation_check.h's spokenFaults: the counts
// are printed), no engine error, no silent text but one with nothing to
// say, and as many English groups in the notation as the text has English
// words (a word of the text lost shows as a group fewer; letters spelled
// and numbers read give more). A text that holds markup may only have its
// markup reported, and leaves the instance as it was: the texts after it
// are checked like any other.
TEST(EnglishTextFortunes, EveryTextSpokenWithItsWords) {
    const std::vector<std::string> chosen = chosenFortunes();
    ASSERT_FALSE(chosen.empty()) << "no fortunes installed (scripts/setup-deps.sh)";
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    int errors = 0, silent = 0, missing = 0, spoken = 0, markup = 0, nothing = 0;
    FaultCounts counts;
    const int show = shownFaults();
    const int annotations = ulxGetParam(s.h, ulxAnnotationsInText);
    for (const std::string &text : chosen) {
        const std::string notation = s.phonemes(text, 1 << 20);
        int status = s.status();
        ulxClearErrors(s.h);
        ++spoken;
        if (holdsMarkup(text)) {
            ++markup;
            status &= ~ULX_MARKUPERROR;
            EXPECT_EQ(annotations, ulxGetParam(s.h, ulxAnnotationsInText)) << "after: " << text;
        }
        if (status != 0) {
            if (++errors <= 5) ADD_FAILURE() << "engine error " << status << " for: " << text;
            continue;
        }
        const nc::SpokenFaults heard = nc::spokenFaults(text, notation, signNames());
        counts.add(text, heard);
        if (heard.any() && counts.heard <= show)
            ADD_FAILURE() << nc::describe(heard) << ": " << text << "\n  " << notation;
        const std::vector<std::string> reading = nc::readingOf(notation);
        if (reading.empty() && !speakable(text)) {
            ++nothing;
            continue;
        }
        if (reading.empty()) {
            if (++silent <= 5) ADD_FAILURE() << "silent: " << text;
            continue;
        }
        size_t groups = ef::englishGroups(notation).size();
        if (groups < englishWords(text).size()) {
            if (++missing <= 5)
                ADD_FAILURE() << groups << " English groups for " << englishWords(text).size()
                              << " words: " << text << "\n  " << notation;
        }
    }
    std::printf(
        "fortunes: %d spoken (%d holding markup, %d with nothing to say), %d engine "
        "errors, %d silent, %d with words missing\n",
        spoken,
        markup,
        nothing,
        errors,
        silent,
        missing);
    counts.print("text by text");
    EXPECT_EQ(0, errors + silent + missing);
}

// The notation of groups, as readingOf gives them, written back.
std::string notationOfGroups(const std::vector<std::string> &groups, size_t from, size_t to) {
    std::string n;
    for (size_t i = from; i < to && i < groups.size(); ++i)
        n += groups[i][0] == '[' ? " `" + groups[i] : " `[+." + groups[i] + "]";
    return n;
}

// Whether want stands in got at at.
bool standsAt(const std::vector<std::string> &got, size_t at,
              const std::vector<std::string> &want) {
    if (at + want.size() > got.size()) return false;
    return std::equal(want.begin(), want.end(), got.begin() + static_cast<long>(at));
}

// The same fortunes as one request, each after a blank line (the texts of
// markup left out, which the filter would take as one document): each text
// must be read in the languages it is read in alone, whatever the others
// hold (the count of texts read otherwise at all is printed), and its part of
// the notation must hold nothing a listener must never hear. The parts are
// found by the readings alone, in order: a text that reads otherwise ends
// where the next one's reading begins.
TEST(EnglishTextFortunes, OneRequestReadsEachTextAsAlone) {
    std::vector<std::string> chosen;
    for (const std::string &t : chosenFortunes())
        if (!holdsMarkup(t)) chosen.push_back(t);
    ASSERT_FALSE(chosen.empty()) << "no fortunes installed (scripts/setup-deps.sh)";
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    std::vector<std::vector<std::string>> alone;
    std::string request;
    for (const std::string &text : chosen) {
        alone.push_back(nc::readingOf(s.phonemes(text, 1 << 20)));
        ulxClearErrors(s.h);
        request += text + "\n";
    }
    const std::vector<std::string> whole = nc::readingOf(s.phonemes(request, 1 << 22));
    EXPECT_EQ(0, s.status()) << s.error();
    ulxClearErrors(s.h);
    FaultCounts counts;
    const int show = shownFaults();
    int otherwise = 0, otherLanguage = 0;
    size_t at = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
        size_t end = at + alone[i].size();
        if (!standsAt(whole, at, alone[i])) {
            // Where the texts after it begin (their readings together, a
            // dozen groups at least, so that a short one is no false
            // anchor), not far on; else as long as it reads alone.
            std::vector<std::string> anchor;
            for (size_t next = i + 1; next < alone.size() && anchor.size() < 12; ++next)
                anchor.insert(anchor.end(), alone[next].begin(), alone[next].end());
            const size_t limit = std::min(whole.size(), at + 4 * alone[i].size() + 4096);
            for (size_t k = at; !anchor.empty() && k < limit; ++k)
                if (standsAt(whole, k, anchor)) {
                    end = k;
                    break;
                }
            ++otherwise;
            // Which languages the text is read in: pinyin and English groups.
            auto languages = [](const std::vector<std::string> &g, size_t from, size_t to) {
                int pinyin = 0, english = 0;
                for (size_t k = from; k < to && k < g.size(); ++k)
                    (g[k][0] == '[' ? english : pinyin) = 1;
                return pinyin * 2 + english;
            };
            const bool language =
                languages(alone[i], 0, alone[i].size()) != languages(whole, at, end);
            if (language && ++otherLanguage <= show)
                ADD_FAILURE() << "read in another language in one request: " << chosen[i]
                              << "\n  alone: " << nc::joined(alone[i]) << "\n  in one request: "
                              << nc::joined(std::vector<std::string>(
                                     whole.begin() + static_cast<long>(std::min(at, whole.size())),
                                     whole.begin() +
                                         static_cast<long>(std::min(end, whole.size()))));
        }
        const nc::SpokenFaults heard =
            nc::spokenFaults(chosen[i], notationOfGroups(whole, at, end), signNames());
        counts.add(chosen[i], heard);
        if (heard.any() && counts.heard <= show)
            ADD_FAILURE() << nc::describe(heard) << " (one request): " << chosen[i];
        at = std::min(end, whole.size());
    }
    // A word read otherwise in another's context (a letter's name before
    // the next text) is the engine's phrasing; the language must not change.
    std::printf(
        "fortunes as one request: %zu texts, %d read otherwise than alone, %d of them in "
        "another language\n",
        chosen.size(),
        otherwise,
        otherLanguage);
    counts.print("as one request");
    EXPECT_EQ(0, otherLanguage);
}

}  // namespace english_text
