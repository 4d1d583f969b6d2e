// Chart printing, the binary image and the command script.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <rulix/chart_print.h>
#include <rulix/chart_text.h>
#include <rulix/rulix_io.h>
#include "rulix_io_test_util.h"

namespace {

std::string tempDir() {
    char tmpl[] = "/tmp/rulix_print_XXXXXX";
    char *d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

int phoneName(const char *n) {
    return chartValueIndex(stm::phone, 0, n);
}

// word 1 over phones h e, word 2 over phone l; Ms 40 60 30 on the phone
// syncs.
void buildSentence(IoChart &c) {
    auto w = c.fill(stm::word, {1, 2});
    // phones: h e between L and w[1], l between w[1] and R
    vproj_r(c.rx, w[1], c.L(), stm::phone);
    RObj x = c.syncRightOf(stm::phone, c.L());
    c.tok(stm::phone, c.L(), x, phoneName("h"));
    c.tok(stm::phone, x, w[1], phoneName("e"));
    c.tok(stm::phone, w[1], c.R(), phoneName("l"));
    vproj_r(c.rx, x, c.L(), stm::Ms);
    vproj_r(c.rx, w[1], x, stm::Ms);
    c.tok(stm::Ms, c.L(), x, 40);
    c.tok(stm::Ms, x, w[1], 60);
    c.tok(stm::Ms, w[1], c.R(), 30);
}

std::string printChart(IoChart &c, const std::vector<unsigned char> &spec, int width = 80,
                       int numbers = 0) {
    DynaBuf *out;
    int lf = c.output("listing", &out);
    const unsigned char none[2] = {0, 0};
    EXPECT_EQ(
        lf_print_rulix(c.rx, lf, nullptr, nullptr, spec.data(), numbers, 0, none, 0, 0, width), 1);
    std::string text = IoChart::str(out);
    dynaBufReset(out);
    return text;
}

const std::vector<unsigned char> kWordPhoneMs = {3, stm::word, 0, stm::phone, 0, stm::Ms, 0};

}  // namespace

TEST(ChartPrint, EmptyChartOneStream) {
    IoChart c;
    EXPECT_EQ(printChart(c, {1, stm::phone, 0}), "phone: ||\n\n");
}

TEST(ChartPrint, WordOverPhonesWithSpacingZero) {
    IoChart c;
    buildSentence(c);
    std::string text = printChart(c, {2, stm::word, 0, stm::phone, 0});
    EXPECT_EQ(text, "word:  |1  |2|\nphone: |h|e|l|\n\n");
    // The duration row goes first and widens the columns; bars stay aligned.
    text = printChart(c, kWordPhoneMs);
    EXPECT_EQ(text, "word:  |1    |2 |\nphone: |h |e |l |\nMs:    |40|60|30|\n\n");
}

TEST(ChartPrint, FieldRowsAndSyncNumbers) {
    IoChart c;
    buildSentence(c);
    std::string text = printChart(c, {1, stm::phone, 1, fld::phone::class_}, 80, 1);
    // A field row carries the field's name with a leading blank; numbers sit
    // under a tick line.
    EXPECT_NE(text.find("phone:  |h  |e  |l  |\n class: |con|vow|con|\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("+---+---+---+"), std::string::npos) << text;
}

TEST(ChartPrint, ChunksNeverCutATokenText) {
    IoChart c;
    std::vector<int> names;
    for (int i = 0; i < 30; i++) names.push_back(1000 + i);
    c.fill(stm::word, names);
    std::string text = printChart(c, {1, stm::word, 0}, 20);
    // Heading width 6 leaves 14 columns: two four-digit tokens a chunk.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    int chunks = 0;
    for (const std::string &l : lines) {
        if (l.empty()) continue;
        chunks++;
        EXPECT_LE(l.size(), 20u) << l;
        EXPECT_EQ(l.substr(0, 6), "word: ");
        EXPECT_EQ(l[6], '|') << l;
        EXPECT_EQ(l.back(), '|') << l;
    }
    EXPECT_EQ(chunks, 15);
    // A width not larger than the heading still ends.
    text = printChart(c, {1, stm::word, 0}, 5);
    EXPECT_NE(text.find("|1029|"), std::string::npos);
}

TEST(ChartPrint, PrintStatementAtWidth80) {
    IoChart c;
    buildSentence(c);
    DynaBuf *out;
    int lf = c.output("listing", &out);
    c.rx->lpta = c.plain(c.L());
    c.rx->rpta = c.plain(c.R());
    const unsigned char spec[] = {2, stm::word, 0, stm::phone, 0};
    print_rulix1(c.rx, lf, 0, spec, 0, nullptr, 0);
    EXPECT_EQ(IoChart::str(out), "word:  |1  |2|\nphone: |h|e|l|\n\n");
}

TEST(ChartPrint, StreamListing) {
    IoChart c;
    buildSentence(c);
    DynaBuf *out;
    int lf = c.output("listing", &out);
    c.rx->lpta = c.plain(c.L());
    c.rx->rpta = c.plain(c.R());
    print_stream(c.rx, lf, stm::phone, 0, ", ");
    EXPECT_EQ(IoChart::str(out), "h, e, l, \b\b  ");
}

namespace {

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void spit(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

bool emptyChart(IoChart &c) {
    for (int s = 0; s < stm::kCount; s++)
        if (rxRightOf(c.rx, c.L(), s) != c.R()) return false;
    return SPINER(c.rx, c.L()) == c.R();
}

// A sentence with an inp stream (non-sequential), features and reals.
void buildRich(IoChart &c) {
    buildSentence(c);
    auto w = c.fill(stm::inp, {val::inp_name::h, val::inp_name::e, val::inp_name::l});
    (void)w;
    auto k = c.fill(stm::klatt, {3});
    (void)k;
    c.check();
}

}  // namespace

TEST(ChartImage, SaveAndRestoreIntoAFreshInstance) {
    std::string dir = tempDir();
    std::string path = dir + "/chart.img";
    IoChart a;
    buildRich(a);
    ASSERT_EQ(a.check(), "ok");
    const std::vector<unsigned char> all = {0};
    std::string before = printChart(a, all);
    ASSERT_EQ(vsv2rulix(a.rx, path.c_str()), 1);
    IoChart b;
    ASSERT_EQ(vrsrulix2(b.rx, path.c_str()), 1);
    EXPECT_EQ(b.check(), "ok");
    EXPECT_EQ(printChart(b, all), before);
    // Field values survive too: a klatt token keeps its reals.
    RObj k = rxRightOf(b.rx, b.L(), stm::klatt);
    ASSERT_FALSE(rxIsSync(k));
    EXPECT_DOUBLE_EQ(rulixGetFieldDouble(stm::klatt, fld::klatt::Midline, TFLDS(k)), 1349.28);
    // A sequential-mode instance refuses the image at its header.
    IoChart seq(0);
    EXPECT_EQ(vrsrulix2(seq.rx, path.c_str()), 0);
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

TEST(ChartImage, EveryTruncationIsRefused) {
    std::string dir = tempDir();
    std::string path = dir + "/chart.img", cut = dir + "/cut.img";
    IoChart a;
    buildRich(a);
    ASSERT_EQ(vsv2rulix(a.rx, path.c_str()), 1);
    std::string bytes = slurp(path);
    ASSERT_GT(bytes.size(), 100u);
    IoChart b;
    for (size_t n = 0; n < bytes.size(); n++) {
        spit(cut, bytes.substr(0, n));
        ASSERT_EQ(vrsrulix2(b.rx, cut.c_str()), 0) << n;
        ASSERT_TRUE(emptyChart(b)) << n;
    }
    std::remove(path.c_str());
    std::remove(cut.c_str());
    rmdir(dir.c_str());
}

TEST(ChartImage, DamagedImagesAreRefused) {
    std::string dir = tempDir();
    std::string path = dir + "/chart.img", bad = dir + "/bad.img";
    IoChart a;
    // One phone sync between the boundaries, one token each side.
    RObj x = a.syncRightOf(stm::phone, a.L());
    a.tok(stm::phone, a.L(), x, phoneName("h"));
    a.tok(stm::phone, x, a.R(), phoneName("e"));
    ASSERT_EQ(vsv2rulix(a.rx, path.c_str()), 1);
    std::string bytes = slurp(path);
    int num = absoluteSyncNum(a.rx, x);
    std::string rec = std::string("|") + char(num >> 8) + char(num & 0xFF);
    size_t def = bytes.find(rec + char(-99));
    ASSERT_NE(def, std::string::npos);  // defined in the spine pass
    size_t ref = bytes.find(rec + char(-2));
    ASSERT_NE(ref, std::string::npos);  // referred to in the phone pass
    size_t tok = bytes.find('{', ref);
    ASSERT_NE(tok, std::string::npos);
    std::string defRecord = bytes.substr(def, 7);
    std::string refRecord = bytes.substr(ref, 4);
    std::string tokRecord =
        bytes.substr(tok, 1 + vstmtbl[stm::phone].field_count + 2);  // 13 bytes + 1 short
    IoChart b;
    struct Case {
        const char *what;
        std::string image;
    } cases[] = {
        {"sync defined twice", bytes.substr(0, def + 7) + defRecord + bytes.substr(def + 7)},
        {"sync linked twice in a pass",
         bytes.substr(0, ref + 4) + refRecord + bytes.substr(ref + 4)},
        {"token after token", bytes.substr(0, tok) + tokRecord + bytes.substr(tok)},
        {"token in the spine pass", bytes.substr(0, def + 7) + tokRecord + bytes.substr(def + 7)},
        {"unknown sync",
         bytes.substr(0, ref + 1) + char(0x7F) + char(0x7E) + bytes.substr(ref + 3)},
        {"symbol outside its list", bytes.substr(0, tok + 14) + char(200) + bytes.substr(tok + 15)},
        {"no end", bytes.substr(0, bytes.size() - 1) + "}"},
    };
    for (const Case &cs : cases) {
        spit(bad, cs.image);
        EXPECT_EQ(vrsrulix2(b.rx, bad.c_str()), 0) << cs.what;
        EXPECT_TRUE(emptyChart(b)) << cs.what;
        EXPECT_EQ(b.check(), "ok") << cs.what;
    }
    spit(bad, bytes);
    EXPECT_EQ(vrsrulix2(b.rx, bad.c_str()), 1);
    std::remove(path.c_str());
    std::remove(bad.c_str());
    rmdir(dir.c_str());
}

TEST(ChartScript, EmptyChartScript) {
    IoChart c;
    DynaBuf *out;
    int lf = c.output("script", &out);
    ASSERT_EQ(vsvrulix(c.rx, lf), 1);
    std::string s = IoChart::str(out);
    int dots = 0;
    for (size_t p = s.find("\nprint \".\" to cmdout"); p != std::string::npos;
         p = s.find("\nprint \".\" to cmdout", p + 1))
        dots++;
    EXPECT_EQ(dots, 10);
    EXPECT_EQ(s.find("insert"), std::string::npos);
    EXPECT_EQ(s.find("project"), std::string::npos);
    const std::string closing = "\nprint \"\\n\" to cmdout\n";
    ASSERT_GT(s.size(), closing.size());
    EXPECT_EQ(s.substr(s.size() - closing.size()), closing);
}

TEST(ChartScript, SaveRunsBackIntoTheSameChart) {
    IoChart a;
    buildSentence(a);
    RObj x = a.syncRightOf(
        stm::word, rxLeftOf(a.rx, a.R(), stm::word) ? VLSYNC(a.rx, a.R(), stm::word) : a.L());
    (void)x;
    auto i = a.fill(stm::inp, {val::inp_name::h, val::inp_name::blank, val::inp_name::x27});
    (void)i;
    DynaBuf *out;
    int lf = a.output("script", &out);
    ASSERT_EQ(vsvrulix(a.rx, lf), 1);
    std::string script = IoChart::str(out);
    const std::vector<unsigned char> all = {0};
    std::string before = printChart(a, all);
    IoChart b;
    char err[200];
    ASSERT_EQ(rulixRunChartScript(b.rx, script.c_str(), err, sizeof err), 1) << err << "\n"
                                                                             << script;
    EXPECT_EQ(b.check(), "ok");
    EXPECT_EQ(printChart(b, all), before) << script;
}

// Runs the script into c (sound, streams agreeing or not as `agree` says),
// then the save must be refused with nothing written.
static void expectNoScript(IoChart &c, const char *script, int agree) {
    char err[200];
    ASSERT_EQ(rulixRunChartScript(c.rx, script, err, sizeof err), 1) << err;
    ASSERT_EQ(c.check(), "ok");
    EXPECT_EQ(rulixStreamsAgree(c.rx), agree);
    DynaBuf *out;
    int lf = c.output("script", &out);
    EXPECT_EQ(vsvrulix(c.rx, lf), 0);
    EXPECT_EQ(IoChart::str(out), "");
}

// Two syncs of syllable, each projected into phone right of the left
// boundary: phone orders them one way, syllable the other. A script walks
// one stream and places syncs in the others as it goes, so no script says
// this chart: the save is refused before anything is written, and a chart
// whose streams agree still saves.
TEST(ChartScript, StreamsThatDisagreeHaveNoScript) {
    IoChart c;
    expectNoScript(c,
                   "set ^_phone = ^left\n"
                   "set ^_syllable = ^left\n"
                   "rulix insert [%syllable !^_syllable ] ^_syllable...\n"
                   "rulix project phone (.1) ^_syllable\n"
                   "set ^_phone = ^left\n"
                   "rulix insert [%syllable !^_syllable ] ^_syllable...\n"
                   "rulix project phone (.1) ^_syllable\n",
                   0);

    IoChart d;
    buildSentence(d);
    EXPECT_EQ(rulixStreamsAgree(d.rx), 1);
    DynaBuf *out;
    int lf = d.output("script", &out);
    EXPECT_EQ(vsvrulix(d.rx, lf), 1);
}

// Syllable syncs with no token between them, two of them projected into
// phone (one of phone's syncs also in inp) and deleted from phone again: the
// streams agree, but the syllable syncs keep the places and flags their
// history gave them, which the script's order of making them (syllable
// first, then phone) does not give back, so the script would run into
// another chart. Refused with nothing written.
TEST(ChartScript, SyncsPlacedByTheirHistoryHaveNoScript) {
    IoChart c;
    expectNoScript(c,
                   "set ^_phone = ^left\n"
                   "set ^_inp = ^left\n"
                   "set ^_syllable = ^left\n"
                   "rulix insert [%syllable !^_syllable ] ^_syllable...\n"
                   "rulix insert [%syllable ] ^_syllable...\n"
                   "rulix project phone (.1) ^_syllable\n"
                   "rulix insert [%phone !^_phone ] ^_phone...\n"
                   "rulix project inp (.1) ^_phone\n"
                   "rulix insert [%phone 'b' !^_phone ] ^_phone...\n"
                   "rulix insert [%syllable !^_syllable ] ^_syllable...\n"
                   "rulix project phone (.1) ^_syllable\n"
                   "rulix insert [%phone 'd' !^_phone ] ^_phone...\n"
                   "rulix insert [%phone ] ^_phone...^right\n",
                   1);
}

// A script from outside names ranges that may run backwards or start at
// the right boundary (a binding to the end of an insertion), or a variable
// whose sync a deletion took out of the chart (forgotten then, never
// followed into freed memory): refused, and the chart stays sound.
TEST(ChartScript, RangesOutsideTheChartAreRefused) {
    struct Case {
        const char *script;
        const char *error;  // a part of the message
    };
    const Case cases[] = {
        {"set ^_klatt = ^left\n"
         "rulix insert [%klatt 3 !^_klatt ] ^_klatt...^right\n"
         "rulix insert [%klatt 3 !^_klatt ] ^_klatt...^right\n",
         "range"},
        {"rulix insert [%word 1 ] ^right...\n", "range"},
        {"rulix insert [%word 1 ] ^right...^left\n", "range"},
        {"rulix insert [%word 1 ] ^left...^right\n"
         "rulix delete word ^right...^left\n",
         "range"},
        {"set ^_syllable = ^left\n"
         "rulix insert [%syllable !^_syllable ] ^_syllable...\n"
         "rulix delete syllable ^left...^right\n"
         "rulix project phone (.1) ^_syllable\n",
         "unknown variable"},
        {"set ^_word = ^left\n"
         "rulix insert [%word 1 !^_word ] ^_word...\n"
         "set ^w = ^_word\n"
         "rulix insert [%word 2 ] ^left...^right\n"
         "set ^_word = ^w\n",
         "unknown variable"},
    };
    for (const Case &k : cases) {
        IoChart c;
        char err[200];
        EXPECT_EQ(rulixRunChartScript(c.rx, k.script, err, sizeof err), 0) << k.script;
        EXPECT_NE(std::string(err).find(k.error), std::string::npos) << err;
        EXPECT_EQ(c.check(), "ok") << k.script;
    }
}

TEST(ChartEdit, EraseInsertAndChangeThroughTheDisplay) {
    IoChart c;
    // word tokens GAP GAP and 5: the sync between the two gaps may go.
    auto w = c.fill(stm::word, {RULIX_UNDEF_SHORT, RULIX_UNDEF_SHORT, 5});
    StreamList list;
    const unsigned char spec[] = {1, stm::word, 0};
    ASSERT_EQ(fill_stream_list(c.rx, &list, spec), 1);
    const unsigned char none[2] = {0, 0};
    RulixDisplay *d = print_rulix(c.rx, &list, 0, 0, none, 0, 0);
    ASSERT_NE(d, nullptr);
    auto row = [&] {
        std::string r = rulixDisplayRow(d, 0);
        return r.substr(0, r.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(), "|GAP|GAP|5|");
    int gapBar = find_off(d, w[1]);
    int wordBar = find_off(d, w[2]);
    EXPECT_EQ(rulix_erase(c.rx, d, 0, wordBar, wordBar), 0);  // GAP and 5 differ
    ASSERT_EQ(rulix_erase(c.rx, d, 0, gapBar, gapBar), 1);
    EXPECT_EQ(row(), "|GAP    |5|");
    EXPECT_EQ(c.check(), "ok");
    // A sync placed after the gap's text splits the stretch.
    ASSERT_EQ(place_sync(c.rx, d, 0, 5), 1);
    EXPECT_EQ(c.check(), "ok");
    EXPECT_EQ(row(), "|GAP |  |5|");
    RObj y = find_sync(d, 5);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(VRSYNC(c.rx, y, stm::word), w[2]);
    // A token named 42 before the bar at the 5's left.
    ASSERT_EQ(insert_token(c.rx, d, 0, find_off(d, y), "42", nullptr), 1);
    EXPECT_NE(row().find("42"), std::string::npos) << row();
    EXPECT_EQ(c.check(), "ok");
    close_ddisp(d);
    free_stream_list(&list);
}

TEST(ChartImage, SequentialModeRoundTrip) {
    std::string dir = tempDir();
    std::string path = dir + "/seq.img";
    IoChart a(0);
    buildSentence(a);
    ASSERT_EQ(a.check(), "ok");
    const std::vector<unsigned char> all = {0};
    std::string before = printChart(a, all);
    ASSERT_EQ(vsv2rulix(a.rx, path.c_str()), 1);
    IoChart b(0);
    ASSERT_EQ(vrsrulix2(b.rx, path.c_str()), 1);
    EXPECT_EQ(b.check(), "ok");
    EXPECT_EQ(printChart(b, all), before);
    IoChart nonseq(1);
    EXPECT_EQ(vrsrulix2(nonseq.rx, path.c_str()), 0);
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

// Every value name of a symbol stream's key reads as the first value that
// has it; names no value has, and names longer than the text given, do not.
TEST(ChartText, KeyNamesReadAsTheirFirstValue) {
    int checked = 0;
    for (int s = 0; s < stm::kCount; s++) {
        const FieldDescStruct &key = vstmtbl[s].fields[0];
        if ((key.kind != VK_SYM8 && key.kind != VK_SYM16) || !key.values) continue;
        for (int i = 0; i < key.nvalues; i++) {
            const char *name = key.values[i];
            if (!name) continue;
            int first = i;
            for (int j = 0; j < i; j++)
                if (key.values[j] && std::string(key.values[j]) == name) first = j;
            unsigned char out[8];
            ASSERT_EQ(rulixNameToKey(s, name, (int)std::strlen(name), out), 1) << name;
            int got = key.kind == VK_SYM8 ? out[0] : out[0] | out[1] << 8;
            EXPECT_EQ(got, first) << "stream " << s << " name " << name;
            checked++;
        }
        unsigned char out[8];
        EXPECT_EQ(rulixNameToKey(s, "no such value name", 18, out), 0);
        if (key.nvalues > 0 && key.values[0] && key.values[0][0]) {
            EXPECT_EQ(rulixNameToKey(s, key.values[0], 0, out), 0);
        }
    }
    EXPECT_GT(checked, 100);
}
