// User dictionaries: the file format, the operations' results, saving and
// reloading, and lookups that replace chart text.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <klatt/synth_driver.h>
#include <mandarin/engsyn.h>
#include <mandarin/user_dict.h>
#include <rulix/chart.h>
#include <rulix/chart_access.h>

#include "engsyn_test_util.h"

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/ulx_udict_XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl itself, which is why it is a writable array and not
        // a pointer to a literal.
        path = mkdtemp(tmpl) ? tmpl : "";
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string write(const std::string &name, const std::string &text) const {
        std::string file = path + "/" + name;
        // Binary mode keeps CR, LF and control bytes exactly as the test wrote them. The temporary
        // stream closes at the end of the statement, so the file is complete when its name is
        // returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

std::string readFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    // A marker that tells a missing file from an empty one, since saving an empty volume is
    // expected to give "".
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A started instance whose lookup stream is inp, as after init_user_dicts.
struct DictEngine {
    // Declared before set, and the destructor's body deletes the set before members are destroyed,
    // so the instance is still there when ~DictionarySet reads it.
    engsyn_test::Engine e;
    DictionarySet *set = nullptr;
    DictEngine() {
        VarStruct a{}, b{}, c{};
        init_user_dicts(e.rx, &a, &b, &c);
        set = engsynNewDict(e.rx);
    }
    ~DictEngine() { engsynDeleteDict(set); }
    // Counts by a full walk, so a key stored twice counts twice. Any nonzero result ends it. It
    // restarts the volume's one iterator, so it must not be called in the middle of another walk.
    int entries(int volume) {
        const char *k, *t;
        int n = 0;
        for (int r = set->findFirst(volume, &k, &t); r == 0; r = set->findNext(volume, &k, &t)) n++;
        return n;
    }
};

TEST(UserDict, FileLinesAndWhatTheyLoad) {
    // Longer than the 128 characters that are kept, so both the cut when storing and the cut when
    // looking up are exercised.
    const std::string key200(200, 'k');
    struct Case {
        const char *what;
        std::string text;
        std::vector<std::pair<std::string, const char *>> lookups;  // null: absent
        int entries;
    };
    // In the second case "k1 v1" consists of acceptable characters but has no tab: the whole line
    // is taken as the key, nothing is left for a translation, and the line is dropped.
    const Case cases[] = {
        {"a tab separates key and translation", "k1\tv1\n", {{"k1", "v1"}}, 1},
        {"spaces alone do not", "k1 v1\n", {{"k1", nullptr}, {"k1 v1", nullptr}}, 0},
        {"a key needs a translation", "k1\t  \n", {{"k1", nullptr}}, 0},
        {"white space in a translation becomes one space each, trailing ones go",
         "  k2 \tv 2\tx  \r\n",
         {{"k2", "v 2 x"}},
         1},
        {"a bad character skips its line only",
         "k\x01\tv\nk3\tv\x02\nk4\tv4\n",
         {{"k", nullptr}, {"k3", nullptr}, {"k4", "v4"}},
         1},
        {"a 200-character key is found by its first 128",
         key200 + "\tv\n",
         {{key200.substr(0, 128), "v"}, {key200, "v"}, {key200.substr(0, 127), nullptr}},
         1},
        {"the same key twice: the later one is found", "k\ta\nk\tb\n", {{"k", "b"}}, 2},
        {"no line end at the end of the file", "k\tlast", {{"k", "last"}}, 1},
        {"CR LF line ends, to the last line",
         "k1\tv1\r\nk2\tv 2\r\n\r\nk3\tv3\r\n",
         {{"k1", "v1"}, {"k2", "v 2"}, {"k3", "v3"}},
         3},
        {"a CR alone ends a line too", "k1\tv1\rk2\tv2\r", {{"k1", "v1"}, {"k2", "v2"}}, 2},
    };
    for (const Case &c : cases) {
        // A fresh engine and set for each case, as loading adds to a volume and the entry counts
        // would otherwise run on from case to case.
        DictEngine d;
        TempDir t;
        ASSERT_NE(d.set, nullptr);
        // The load is expected to succeed even where no line gives an entry, because skipped lines
        // are not errors.
        EXPECT_EQ(engsynLoadDict(d.e.rx, d.set, 1, t.write("d.txt", c.text).c_str()), 0) << c.what;
        for (const auto &l : c.lookups) {
            const char *got = engsynDictLookup(d.set, 1, l.first.c_str());
            if (!l.second)
                EXPECT_EQ(got, nullptr) << c.what << ": " << l.first;
            else
                EXPECT_STREQ(got, l.second) << c.what << ": " << l.first;
        }
        EXPECT_EQ(d.entries(1), c.entries) << c.what;
        // Volume 0 must stay empty, which shows that the load went to volume 1 alone.
        EXPECT_EQ(d.entries(0), 0) << c.what;
    }
}

TEST(UserDict, LineBeyond703CharactersIsOneLine) {
    DictEngine d;
    TempDir t;
    // Read in pieces, the rest of this line would look like an entry "x..."
    // with the translation "zz".
    std::string translation = std::string(750, 'x') + "\tzz";
    std::string text = "long\t" + translation + "\nnext\tn\n";
    ASSERT_EQ(d.set->load(0, t.write("d.txt", text).c_str()), 0);
    // The second tab becomes a space, giving 750 + 1 + 2 = 753 characters, of which the first 512
    // are kept: nothing but x's.
    std::string kept = (std::string(750, 'x') + " zz").substr(0, 512);
    EXPECT_STREQ(d.set->lookup(0, "long"), kept.c_str());
    EXPECT_STREQ(d.set->lookup(0, "next"), "n");
    // A third entry would mean that the end of the long line had been taken for a line of its own.
    EXPECT_EQ(d.entries(0), 2);
}

// The numbers are the UDICT_ results: 1 for no file, 2 for no memory, 3 for a bad argument, 4 for
// no entry in a walk and, in a later test, 5 for a key not found.
TEST(UserDict, ResultsOfTheOperations) {
    DictEngine d;
    TempDir t;
    DictionarySet *s = d.set;
    EXPECT_EQ(engsynLoadDict(d.e.rx, nullptr, 0, "x"), 3);
    EXPECT_EQ(engsynLoadDict(d.e.rx, s, 0, nullptr), 3);
    EXPECT_EQ(engsynLoadDict(d.e.rx, s, 0, (t.path + "/absent").c_str()), 1);
    EXPECT_EQ(engsynLoadDict(d.e.rx, s, 0, t.write("empty", "").c_str()), 0);
    // The file is good; it is the volume number that is refused, since a set has volumes 0 to 2.
    EXPECT_EQ(engsynLoadDict(d.e.rx, s, 3, t.write("one", "a\tb\n").c_str()), 3);
    EXPECT_EQ(engsynSaveDict(nullptr, 0, "x"), 3);
    EXPECT_EQ(engsynSaveDict(s, 0, (t.path + "/no/such/dir").c_str()), 1);
    EXPECT_EQ(engsynUpdateDict(s, 0, nullptr, "v"), 3);
    EXPECT_EQ(engsynUpdateDict(nullptr, 0, "k", "v"), 3);
    // Preset so that the check below can tell that a failed find writes neither pointer.
    const char *k = "untouched", *v = "untouched";
    EXPECT_EQ(engsynDictFindFirst(s, 0, &k, &v), 4);
    EXPECT_EQ(engsynDictFindFirst(nullptr, 0, &k, &v), 3);
    EXPECT_STREQ(k, "untouched");
    EXPECT_EQ(engsynDictLookup(nullptr, 0, "k"), nullptr);

    // Update, find, delete with a null translation.
    EXPECT_EQ(engsynUpdateDict(s, 0, "k1", "v1"), 0);
    EXPECT_EQ(engsynDictFindFirst(s, 0, &k, &v), 0);
    EXPECT_STREQ(k, "k1");
    EXPECT_STREQ(v, "v1");
    // There is just one entry, so the second step already ends the walk.
    EXPECT_EQ(engsynDictFindNext(s, 0, &k, &v), 4);
    std::string saved = t.path + "/saved.txt";
    EXPECT_EQ(engsynSaveDict(s, 0, saved.c_str()), 0);
    EXPECT_EQ(readFile(saved), "k1\tv1\n");
    EXPECT_EQ(engsynUpdateDict(s, 0, "k1", nullptr), 0);
    EXPECT_EQ(engsynDictLookup(s, 0, "k1"), nullptr);
    // Deleting a key that is not there counts as success.
    EXPECT_EQ(engsynUpdateDict(s, 0, "absent", nullptr), 0);
    EXPECT_EQ(engsynSaveDict(s, 0, saved.c_str()), 0);
    EXPECT_EQ(readFile(saved), "");
    // A key and translation given longer than kept.
    EXPECT_EQ(engsynUpdateDict(s, 2, std::string(130, 'a').c_str(), std::string(600, 'b').c_str()),
              0);
    // The key was cut from 130 to 128 characters and the translation from 600 to 512, so the
    // shorter key finds the shorter text.
    EXPECT_EQ(std::string(engsynDictLookup(s, 2, std::string(128, 'a').c_str())),
              std::string(512, 'b'));
}

// What is not a regular text file of a sane size is refused at once,
// before a table is sized from it; the volume stays as it was.
TEST(UserDict, WhatIsNoDictionaryFileIsRefused) {
    DictEngine d;
    TempDir t;
    const std::string fifo = t.path + "/fifo";
    // Nothing ever writes to this pipe, so opening it for reading would hang the test; it passes
    // because the file's kind is tested before the open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse files: a 2 GB file of zeros, and one over the bound that
    // begins as a dictionary.
    auto sparse = [&](const char *name, const std::string &head, off_t size) {
        std::string file = t.write(name, head);
        // truncate lengthens the file without writing data: head stays at the front, the rest
        // reads as zeros and takes little disk space.
        EXPECT_EQ(truncate(file.c_str(), size), 0);
        return file;
    };
    // The cast comes before the shift, because 2 << 30 does not fit a 32-bit int.
    const std::string zeros = sparse("zeros", "", off_t(2) << 30);
    const std::string mb = sparse("mb", "", off_t(1) << 20);
    // Begins with a valid line and is one byte over the bound, so its size is the reason for the
    // refusal.
    const std::string big = sparse("big", "a\tb\n", off_t(kUserDictFileMax) + 1);
    // The length is given because a string built from the literal alone would stop at the zero
    // byte.
    const std::string nul = t.write("nul", std::string("a\tb\n\0c\td\n", 10));
    struct Case {
        const char *what;
        std::string path;
        int result;
    } cases[] = {
        {"a directory", t.path, 1},
        {"/dev/zero", "/dev/zero", 1},
        {"/dev/null", "/dev/null", 1},
        {"a pipe", fifo, 1},
        {"2 GB of zeros", zeros, 2},
        {"1 MB of zeros", mb, 1},
        {"over the bound", big, 2},
        {"a zero byte in its first block", nul, 1},
    };
    // The two files of zeros differ in result because size is tested before content: 2 GB is over
    // the bound and gives 2, while 1 MB passes that test and its first zero byte gives 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engsynLoadDict(d.e.rx, d.set, 0, c.path.c_str()), c.result);
        // One set serves all the cases, so this also shows that no refused file left entries
        // behind for the next.
        EXPECT_EQ(d.entries(0), 0);
    }
    // A dictionary loads after them.
    EXPECT_EQ(engsynLoadDict(d.e.rx, d.set, 0, t.write("ok", "a\tb\n").c_str()), 0);
    EXPECT_EQ(d.entries(0), 1);
}

TEST(UserDict, SaveKeepsWhichDuplicateWinsOnReload) {
    DictEngine d;
    TempDir t;
    ASSERT_EQ(d.set->load(0, t.write("d.txt", "k\tfirst\nk\tsecond\nother\to\n").c_str()), 0);
    std::string saved = t.path + "/saved.txt";
    ASSERT_EQ(d.set->save(0, saved.c_str()), 0);
    std::string text = readFile(saved);
    // Both entries must be written, the older first, since the later line wins when the file is
    // read back.
    EXPECT_LT(text.find("k\tfirst\n"), text.find("k\tsecond\n")) << text;
    DictionarySet *again = engsynNewDict(d.e.rx);
    ASSERT_EQ(again->load(0, saved.c_str()), 0);
    EXPECT_STREQ(again->lookup(0, "k"), "second");
    EXPECT_STREQ(again->lookup(0, "other"), "o");
    engsynDeleteDict(again);
}

TEST(UserDict, FileFoundAlongPath) {
    DictEngine d;
    TempDir t;
    t.write("along_path.txt", "p\tq\n");
    const char *old = getenv("PATH");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // A directory that does not exist comes first, so the search has to go on past it to find the
    // file.
    std::string path = std::string("/nonexistent:") + t.path;
    setenv("PATH", path.c_str(), 1);
    // EXPECT rather than ASSERT: a failure must not leave the test before PATH is put back.
    EXPECT_EQ(d.set->load(0, "along_path.txt"), 0);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_STREQ(d.set->lookup(0, "p"), "q");
}

TEST(UserDict, DeletingTheCurrentSetLeavesNone) {
    DictEngine d;
    DictionarySet *other = engsynNewDict(d.e.rx);
    ASSERT_EQ(engsynSetDict(d.e.rx, d.set), 0);
    EXPECT_EQ(engsynGetDict(d.e.rx), d.set);
    engsynDeleteDict(other);
    // Deleting a set that is not current must leave the current one in place.
    EXPECT_EQ(engsynGetDict(d.e.rx), d.set);
    engsynDeleteDict(d.set);
    // Keeps ~DictEngine from deleting the same set a second time.
    d.set = nullptr;
    EXPECT_EQ(engsynGetDict(d.e.rx), nullptr);
}

// The reverse of syncOf in the rule calls: the sync's address is stored as an integer in the
// variable's value.
VarStruct pointerTo(RObj sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.value.p = reinterpret_cast<uintptr_t>(sync);
    return v;
}

// The chart's inp text between the boundaries, and the rule calls on it.
struct ChartDict : DictEngine {
    VarStruct left{}, right{}, volume{};
    explicit ChartDict(const std::string &text) {
        Rulix_This_Struct *rx = e.rx;
        initrulix(rx, 0, nullptr);
        insert_string(rx, stm::inp, right_rulix(rx), text.c_str());
        // The variables hold the chart's two boundaries, which stay when the tokens between them
        // are replaced, so a lookup and its undo can use the same pair.
        left = pointerTo(left_rulix(rx));
        right = pointerTo(right_rulix(rx));
        volume.kind = VK_SHORT;
        // The rule calls find their set through the instance, and creating a set does not make it
        // current. The zeroed volume variable selects volume 0.
        engsynSetDict(rx, set);
    }
    std::string text() {
        char buf[256] = "";
        extract_string(e.rx, stm::inp, left_rulix(e.rx), right_rulix(e.rx), buf, sizeof buf);
        return buf;
    }
    int lookup() { return callUserDictLookup(e.rx, &volume, &left, &right); }
    int undo() { return callInsertLastDictString(e.rx, &volume, &left, &right); }
};

TEST(UserDict, LookupReplacesTheRangeAndUndoRestoresIt) {
    ChartDict c("abc");
    // No lookup has read a range yet, so there is nothing to restore and the chart is left alone.
    EXPECT_EQ(c.undo(), 1) << "nothing to undo";
    EXPECT_EQ(c.lookup(), 1) << "an empty volume";
    ASSERT_EQ(c.set->updateEntry(0, "abc", "xyz"), 0);
    EXPECT_EQ(c.lookup(), 0);
    EXPECT_EQ(c.text(), "xyz");
    EXPECT_EQ(c.undo(), 0);
    EXPECT_EQ(c.text(), "abc");
    ASSERT_EQ(c.set->updateEntry(0, "abc", nullptr), 0);
    ASSERT_EQ(c.set->updateEntry(0, "zzz", "q"), 0);
    // Calls the set directly to see the exact code, which the rule call would reduce to 1. The
    // volume holds "zzz", so 5 means that this key is missing, not that the volume is empty.
    EXPECT_EQ(c.set->lookupAndTranslate(0, left_rulix(c.e.rx), right_rulix(c.e.rx)), 5);
    EXPECT_EQ(c.text(), "abc");
    // Without a current set every lookup fails.
    engsynSetDict(c.e.rx, nullptr);
    EXPECT_EQ(c.lookup(), 1);
}

TEST(UserDict, LongRangeLookedUpBy79CharactersAndRestoredWhole) {
    std::string range;
    // The letters a to z repeated up to 100 characters, so a restored text that was cut or shifted
    // would not compare equal.
    for (int i = 0; i < 100; i++) range += static_cast<char>('a' + i % 26);
    ChartDict c(range);
    ASSERT_EQ(c.set->updateEntry(0, range.substr(0, 79).c_str(), "t"), 0);
    EXPECT_EQ(c.lookup(), 0);
    EXPECT_EQ(c.text(), "t");
    EXPECT_EQ(c.undo(), 0);
    // Restoring from the 79-character key instead of the remembered range would lose the last 21
    // characters.
    EXPECT_EQ(c.text(), range);
}

TEST(UserDict, TranslationThatCannotBeInsertedLeavesTheChart) {
    ChartDict c("bad");
    // An update does not check characters; the chart would lose the range.
    ASSERT_EQ(c.set->updateEntry(0, "bad", "a\x01z"), 0);
    // The stored translation holds a character that the stream has no name for, so it is refused
    // before the old tokens are deleted.
    EXPECT_EQ(c.set->lookupAndTranslate(0, left_rulix(c.e.rx), right_rulix(c.e.rx)), 3);
    EXPECT_EQ(c.text(), "bad");
    EXPECT_EQ(c.lookup(), 1);
    EXPECT_EQ(c.text(), "bad");
}

TEST(UserDict, LookupStream) {
    // A plain engine, without DictEngine, whose constructor would already have chosen the stream.
    engsyn_test::Engine e;
    EXPECT_EQ(setUserDictInputStream(e.rx, nullptr), 3);
    EXPECT_EQ(setUserDictInputStream(e.rx, ""), 3);
    EXPECT_EQ(setUserDictInputStream(e.rx, "no_such_stream"), 3);
    EXPECT_EQ(setUserDictInputStream(e.rx, "word"), 3);  // not single-letter, still set
    EXPECT_STREQ(stream_name(e.rx->synth->userDictInputStream), "word");
    VarStruct a{}, b{}, c{};
    // A starting value that is no volume number, so the checks below see that init_user_dicts
    // wrote all three.
    a.sval = b.sval = c.sval = 9;
    EXPECT_EQ(init_user_dicts(e.rx, &a, &b, &c), 0);
    EXPECT_EQ(a.sval, 0);
    EXPECT_EQ(b.sval, 1);
    EXPECT_EQ(c.sval, 2);
    // Shows that init_user_dicts also puts the stream back to inp after "word" was selected above.
    EXPECT_STREQ(stream_name(e.rx->synth->userDictInputStream), "inp");
}

}  // namespace
