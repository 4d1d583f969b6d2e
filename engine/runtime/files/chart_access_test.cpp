// Chart access interface: values as text, stream lists, strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <rulix/chart_access.h>
#include <rulix/chart_text.h>
#include <rulix/rulix_proc.h>
#include "chart_test_util.h"
#include "rulix_rt_test_util.h"

// Exercises the chart access calls on small hand-built charts: stored bytes become text and text
// becomes values, byte-coded lists are unpacked, letters go into and come out of a stream, and
// locals are found by frame. The chart tests fill a TestChart between its boundaries L() and R(),
// then reach a token with rxRightOf and its field bytes with TFLDS. The last test works on a bare
// RtInstance instead, because it needs entered procedure frames and no tokens. The text buffer is
// reused from call to call, so each result is checked before the next call overwrites it.
TEST(ChartAccess, FieldValueTexts) {
    TestChart c;
    auto w = c.fill(stm::word, {RULIX_UNDEF_SHORT, 7});
    char buf[RULIX_VALUE_TEXT];
    RObj t = rxRightOf(c.rx, c.L(), stm::word);
    EXPECT_STREQ(field_value(stm::word, TFLDS(t), 0, buf, sizeof buf), "GAP");
    auto p = c.fill(stm::phone, {chartValueIndex(stm::phone, 0, "h")});
    RObj ph = rxRightOf(c.rx, c.L(), stm::phone);
    // Index 0 of this value list has the text "---", so a stored 0 prints as that name and not as
    // a number.
    rulixPutField(stm::phone, fld::phone::class_, TFLDS(ph), 0);
    EXPECT_STREQ(field_value(stm::phone, TFLDS(ph), fld::phone::class_, buf, sizeof buf), "---");
    // A stored byte beyond the value list prints as its number.
    TFLDS(ph)[vstmtbl[stm::phone].fields[fld::phone::class_].offset] = 200;
    EXPECT_STREQ(field_value(stm::phone, TFLDS(ph), fld::phone::class_, buf, sizeof buf), "200");
    auto i = c.fill(stm::inp, {val::inp_name::blank});
    EXPECT_STREQ(field_value(stm::inp, TFLDS(rxRightOf(c.rx, c.L(), stm::inp)), 0, buf, sizeof buf),
                 "' '");
    EXPECT_EQ(time_field_value(stm::word, t), -1);
}

// One formatter: the display text and the plain text (disptok) agree on
// every field of every stream, byte pattern by byte pattern, but for the
// display's extras; numbers print in the field's own format.
TEST(ChartAccess, DisplayAndPlainFieldTextsAgreeButForTheExtras) {
    const unsigned char patterns[] = {0x00, 0x01, 0x7f, 0x80, 0xff};
    for (int s = 0; s < stm::kCount; s++)
        for (int f = 0; f < vstmtbl[s].field_count; f++)
            for (unsigned char b : patterns) {
                // Both formatters read at fd.offset from the start of this area, so every field of
                // every stream has to lie within the 128 bytes.
                unsigned char area[128];
                std::memset(area, b, sizeof area);
                char shown[RULIX_VALUE_TEXT], plain[RULIX_VALUE_TEXT];
                field_value(s, area, f, shown, sizeof shown);
                disptok(area, s, f, plain, sizeof plain);
                const FieldDescStruct &fd = vstmtbl[s].fields[f];
                SCOPED_TRACE(std::string(vstmtbl[s].name) + "." + fd.name + " byte " +
                             std::to_string(b));
                // The display may differ from the plain text in two ways only: "GAP", which is
                // allowed for a key field alone, and the quotes that make a lone blank visible.
                if (std::strcmp(shown, "GAP") == 0) {
                    EXPECT_TRUE(fd.key);
                } else if (std::strcmp(shown, "' '") == 0) {
                    EXPECT_STREQ(plain, " ");
                } else {
                    EXPECT_STREQ(shown, plain);
                }
            }
    // The undefined key and the blank, each way.
    TestChart c;
    // The loop above cannot produce this key: -32767 is 0x8001 in sixteen bits, and an area filled
    // with one repeated byte never holds two different bytes in a row.
    c.fill(stm::word, {RULIX_UNDEF_SHORT});
    c.fill(stm::inp, {val::inp_name::blank});
    char buf[RULIX_VALUE_TEXT];
    const unsigned char *w = TFLDS(rxRightOf(c.rx, c.L(), stm::word));
    const unsigned char *i = TFLDS(rxRightOf(c.rx, c.L(), stm::inp));
    EXPECT_STREQ(field_text(stm::word, w, 0, buf, sizeof buf, FieldTextMode::Display), "GAP");
    EXPECT_STREQ(field_text(stm::word, w, 0, buf, sizeof buf, FieldTextMode::Plain), "-32767");
    EXPECT_STREQ(field_text(stm::inp, i, 0, buf, sizeof buf, FieldTextMode::Display), "' '");
    EXPECT_STREQ(field_text(stm::inp, i, 0, buf, sizeof buf, FieldTextMode::Plain), " ");
}

TEST(ChartAccess, TextToValue) {
    TestChart c;
    const char *text = nullptr;
    uint8_t v = 0;
    // A prefix is enough when one name matches it: "e" fits only "es", whose index in the value
    // list is 2.
    EXPECT_EQ(unique_value(c.rx, stm::word, fld::word::plural, "e", &text, &v), 1);
    EXPECT_STREQ(text, "es");
    EXPECT_EQ(v, 2);
    // Two names of this field start with "s", so unique_value refuses, while non_unique_value
    // takes the first of them, "sing".
    EXPECT_EQ(unique_value(c.rx, stm::word, fld::word::plural, "s", &text, &v), 0);
    EXPECT_EQ(non_unique_value(c.rx, stm::word, fld::word::plural, "s", &text, &v), 1);
    EXPECT_STREQ(text, "sing");
    EXPECT_EQ(non_unique_value(c.rx, stm::phone, fld::phone::class_, "--", &text, &v), 1);
    EXPECT_STREQ(text, "---");
    EXPECT_EQ(v, 0);
    // A numeric field is delivered as a 16-bit number, so the variable behind the last argument
    // must suit the field: uint8_t for a listed symbol, int16_t here.
    int16_t sv = 0;
    EXPECT_EQ(unique_value(c.rx, stm::word, fld::word::stress_level, "-12", &text, &sv), 1);
    EXPECT_EQ(sv, -12);
    // The whole text must be a number: a trailing letter or an empty text gives 0.
    EXPECT_EQ(unique_value(c.rx, stm::word, fld::word::stress_level, "12x", &text, &sv), 0);
    EXPECT_EQ(unique_value(c.rx, stm::word, fld::word::stress_level, "", &text, &sv), 0);
    EXPECT_EQ(valid_prefix_char(stm::klatt, fld::klatt::PSgain, '.'), 1);
    EXPECT_EQ(valid_prefix_char(stm::klatt, fld::klatt::PSgain, '7'), 1);
    EXPECT_EQ(valid_prefix_char(stm::klatt, fld::klatt::PSgain, '+'), 0);
    int32_t l;
    // The base follows the C prefixes: 0x10 is 16 and a leading 0 means octal, so 010 is 8.
    // 4294967296 is 2 to the 32nd and does not fit the 32-bit result.
    EXPECT_EQ(legal_long("0x10", &l), 1);
    EXPECT_EQ(l, 16);
    EXPECT_EQ(legal_long("010", &l), 1);
    EXPECT_EQ(l, 8);
    EXPECT_EQ(legal_long("4294967296", &l), 0);
    FieldValEnum e;
    int n = 0;
    for (const char *name = first_fieldval(c.rx, &e, stm::word, fld::word::plural, "s"); name;
         name = next_fieldval(c.rx, &e))
        n++;
    EXPECT_EQ(n, 2);
}

TEST(ChartAccess, StreamListsAndPointerLists) {
    TestChart c;
    StreamList list;
    // These bytes give one entry, for stream 2, with the two fields 0 and 5; the closing 0 is not
    // taken as a third field.
    const unsigned char spec[] = {1, 2, 3, 0, 5, 0};
    ASSERT_EQ(fill_stream_list(c.rx, &list, spec), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].stream, 2);
    ASSERT_EQ(list.entries[0].nfields, 2);
    EXPECT_EQ(list.entries[0].fields[1], 5);
    int s, f;
    ASSERT_EQ(first_field(c.rx, &list, &s, &f), 1);
    EXPECT_EQ(f, 0);
    ASSERT_EQ(next_field(c.rx, &list, &s, &f), 1);
    EXPECT_EQ(f, 5);
    EXPECT_EQ(next_field(c.rx, &list, &s, &f), 0);
    free_stream_list(&list);
    // A lone 0 selects every stream with all its fields. The sum below has one term per stream, 70
    // fields in all, and must follow any change to the stream table.
    const unsigned char all[] = {0};
    ASSERT_EQ(fill_stream_list(c.rx, &list, all), 1);
    EXPECT_EQ(list.count, stm::kCount);
    EXPECT_EQ(num_fields(&list), 3 + 5 + 15 + 3 + 16 + 8 + 15 + 3 + 1 + 1);
    free_stream_list(&list);
    // After the leading 0, 6 come six bytes, which are three references of two bytes each, hence
    // the size of 3.
    const unsigned char pv[] = {0, 6, 0x80, 0, 0x80, 1, 0x80, 2};
    EXPECT_EQ(pvlist_size(pv), 3);
    EXPECT_EQ(pvlist_size(nullptr), 0);
    EXPECT_EQ(pvlist_val(c.rx, pv, 0), nullptr);  // no global pointer variables here
    EXPECT_STREQ(pvlist_name(c.rx, pv, 0), "");
}

TEST(ChartAccess, StringsInSingleLetterStreams) {
    TestChart c;
    char buf[32];
    // An empty range yields a null pointer, not an empty string.
    EXPECT_EQ(extract_string(c.rx, stm::inp, c.L(), c.L(), buf, sizeof buf), nullptr);
    ASSERT_EQ(insert_string(c.rx, stm::inp, c.R(), "ab"), 1);
    EXPECT_EQ(c.text(stm::inp),
              std::to_string(val::inp_name::a) + " " + std::to_string(val::inp_name::b));
    EXPECT_STREQ(extract_string(c.rx, stm::inp, c.L(), c.R(), buf, sizeof buf), "ab");
    // The size includes the closing NUL, so two bytes leave room for one letter and the text is
    // cut, not refused.
    EXPECT_STREQ(extract_string(c.rx, stm::inp, c.L(), c.R(), buf, 2), "a");
    EXPECT_EQ(insert_string(c.rx, stm::word, c.R(), "ab"), 0);  // not a single-letter stream
    EXPECT_EQ(c.check(), "ok");
    EXPECT_EQ(can_del_sync(c.rx, stm::inp, c.L()), 0);
    // The first sync right of L() in this stream is the one between the two inserted letters.
    RObj mid = VRSYNC(c.rx, c.L(), stm::inp);
    EXPECT_EQ(can_del_sync(c.rx, stm::inp, mid), 0);  // a and b are no gaps
}

// A local named by its reference is the current procedure's, or that of
// the frame given, wherever on the run-time stack it lies; a frame that
// is not entered has none.
TEST(ChartAccess, LocalsOfAnyEnteredFrame) {
    RtInstance t;
    ASSERT_NE(t.rx, nullptr);
    // Keeps one procedure frame entered for as long as the object lives. ventproc returns 0 on
    // success, and only then is rec set and vretproc called at the end, so nested objects leave
    // their frames in reverse order of entry. The frame and its arrays are members so that they
    // last as long as the frame does.
    struct Entered {
        Rulix_This_Struct *rx;
        ProcFrameStruct f{};
        uint8_t idx[stm::kCount] = {}, list[stm::kCount] = {}, pass[stm::kCount + 1] = {};
        unsigned char *rec = nullptr;
        explicit Entered(Rulix_This_Struct *r) : rx(r) {
            if (ventproc(r, &f, idx, list, pass) == 0) rec = r->ccode->current_frame;
        }
        ~Entered() {
            if (rec) vretproc(rx, 94);
        }
    };
    VarStruct a0{}, a1{}, b0{};
    Entered outer(t.rx);
    ASSERT_NE(outer.rec, nullptr);
    // Pushing order gives a local its number within the frame: a0 becomes 0 and a1 becomes 1.
    ASSERT_EQ(push_ptr_init(t.rx, &a0), 1);
    ASSERT_EQ(push_ptr_init(t.rx, &a1), 1);
    unsigned char *inner_rec;
    {
        Entered inner(t.rx);
        ASSERT_NE(inner.rec, nullptr);
        inner_rec = inner.rec;
        ASSERT_EQ(push_ptr_init(t.rx, &b0), 1);
        // A null frame means the current one, so 0, 0 finds b0 there but a0 when the outer frame
        // is given. With 0x80 in the first byte the reference is to a global variable, and the
        // frame makes no difference. An address that is no frame, or a number past the last
        // variable, finds nothing.
        struct Case {
            unsigned char b0, b1;
            void *frame;
            VarStruct *want;
        } cases[] = {
            {0, 0, nullptr, &b0},
            {0, 1, nullptr, nullptr},
            {0, 0, inner.rec, &b0},
            {0, 0, outer.rec, &a0},
            {0, 1, outer.rec, &a1},
            {0, 2, outer.rec, nullptr},
            {0x80, 1, outer.rec, &t.p2},
            {0, 0, &a0, nullptr},
            {0xBF, 0xFF, nullptr, nullptr},
        };
        for (const Case &c : cases)
            EXPECT_EQ(varloc(t.rx, c.b0, c.b1, c.frame), c.want)
                << int(c.b0) << " " << int(c.b1) << " " << c.frame;
    }
    // With inner gone the outer frame is current again, so the same reference that found nothing
    // inside now finds a1.
    EXPECT_EQ(varloc(t.rx, 0, 1, nullptr), &a1);
    EXPECT_EQ(varloc(t.rx, 0, 0, inner_rec), nullptr);  // returned from
}
