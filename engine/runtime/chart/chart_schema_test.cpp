/*
 * Pins the layout and contents of the stream tables: token sizes, field offsets, default tokens,
 * feature rows and value names. Several tests call vinitflds on a local buffer with a null
 * instance and read the fields back through rulixGetField, which exercises the tables without a
 * chart. KlattDefaults instead builds a TestChart and inspects a token that was inserted into it.
 * The tests share nothing they change, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <rulix/unaligned.h>
#include "chart_test_util.h"

namespace {

TEST(ChartSchema, StreamTableShape) {
    // The three arrays run in stream number order, so a stream added or moved in the schema needs
    // the same change in each of them.
    const int sizes[] = {6, 5, 18, 3, 26, 12, 44, 6, 2, 2};
    const int fields[] = {3, 5, 15, 3, 16, 8, 15, 3, 1, 1};
    const char *names[] = {"char_count",
                           "inp",
                           "phone",
                           "morph",
                           "word",
                           "inton_phr",
                           "klatt",
                           "syllable",
                           "F0",
                           "Ms"};
    int accessors = 0;
    for (int s = 0; s < stm::kCount; s++) {
        const StreamTableStruct &st = vstmtbl[s];
        EXPECT_STREQ(st.name, names[s]);
        EXPECT_EQ(st.token_size, sizes[s]) << st.name;
        EXPECT_EQ(st.field_count, fields[s]) << st.name;
        EXPECT_EQ(st.single_letter, s == stm::inp || s == stm::phone) << st.name;
        EXPECT_EQ(st.time_stream, s == stm::Ms) << st.name;
        EXPECT_EQ(st.open_quote, s == stm::inp ? '|' : '\'') << st.name;
        EXPECT_EQ(st.init_token, 0);
        EXPECT_EQ(st.interp_default, 1);
        for (int f = 0; f < st.field_count; f++) {
            // Field 0 is the key of its stream, and no other field may be marked as one.
            EXPECT_EQ(st.fields[f].key, f == 0 ? 1 : 0);
            EXPECT_STREQ(st.fields[f].format, st.fields[f].kind == VK_DOUBLE ? "%g" : "%d");
            // rxFieldAt, which the hot locates use, and the accessor agree.
            unsigned char area[256] = {};
            // Asserted before the accessor runs, so that a field outside the buffer stops the test
            // instead of yielding a pointer past its end.
            ASSERT_LE(st.fields[f].offset + st.fields[f].width, 256);
            EXPECT_EQ(st.get[f](area), rxFieldAt(s, f, area)) << st.name << f;
            accessors++;
        }
    }
    // The sum of the field counts above: 3+5+15+3+16+8+15+3+1+1.
    EXPECT_EQ(accessors, 70);
    EXPECT_EQ(viasizes(), 1);
    EXPECT_EQ(vstmtbl[stm::inp].feature_row_size, 3);
    EXPECT_EQ(vstmtbl[stm::phone].feature_copy_len, 13);
}

TEST(ChartSchema, AccessorOffsets) {
    unsigned char area[64] = {};
    const StreamTableStruct &inp = vstmtbl[stm::inp];
    // The inp key sits behind the three feature bytes, so a row copy of length 3 ends just before
    // it.
    EXPECT_EQ(inp.get[fld::inp::name](area), area + 3);
    EXPECT_EQ(inp.get[fld::inp::letcase](area), area + 0);
    const StreamTableStruct &phone = vstmtbl[stm::phone];
    EXPECT_EQ(phone.get[fld::phone::stress](area), area + 10);
    // Stress is two bytes wide and fills offsets 10 and 11; the byte at 12 must keep its zero.
    int16_t seven = 7;
    phone.put[fld::phone::stress](area, &seven);
    EXPECT_EQ(rulix::load<int16_t>(area + 10), 7);
    EXPECT_EQ(area[12], 0) << "a short put writes two bytes";
    double mid = 12.5;
    vstmtbl[stm::klatt].put[fld::klatt::Midline](area, &mid);
    // Offset 28 is not a multiple of 8, so the double is read with rulix::load and not through a
    // double pointer.
    EXPECT_EQ(rulix::load<double>(area + 28), 12.5);
}

TEST(ChartSchema, KlattDefaults) {
    TestChart c;
    // Only the key is given, as 3; the other fields read below must come from the default token.
    ASSERT_TRUE(c.tok(stm::klatt, c.L(), c.R(), 3));
    RObj t = rxRightOf(c.rx, c.L(), stm::klatt);
    const unsigned char *a = TFLDS(t);
    EXPECT_EQ(rulix::load<int16_t>(a + 0), 3);
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::sr, a), 11025);
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::gain_fac, a), 100);
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::stretch_fac, a), 100);
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::hed_size, a), 50);
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::Rangeval, a), 30);
    EXPECT_DOUBLE_EQ(rulixGetFieldDouble(stm::klatt, fld::klatt::Midline, a), 1349.28);
    EXPECT_DOUBLE_EQ(rulixGetFieldDouble(stm::klatt, fld::klatt::PSgain, a), 2.02);
    for (int f : {fld::klatt::BDeclnLevel,
                  fld::klatt::BDeclnScale,
                  fld::klatt::ADeclnLevel,
                  fld::klatt::ADeclnScale})
        EXPECT_EQ(rulixGetField(stm::klatt, f, a), -9999);
}

TEST(ChartSchema, EnumerationDefaults) {
    // Left uninitialised on purpose: what is read back can only be right if vinitflds wrote it.
    unsigned char area[32];
    int16_t word_name = 0;
    vinitflds(nullptr, stm::word, area, &word_name);
    // Value 0 is the name GAP. The key is passed by address, with two bytes for word and one for
    // inp.
    uint8_t gap = 0;
    EXPECT_EQ(rulixGetField(stm::word, fld::word::forgn, area), val::word_forgn::yes);
    EXPECT_EQ(rulixGetField(stm::word, fld::word::d_step, area), val::word_d_step::down);
    vinitflds(nullptr, stm::inp, area, &gap);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::afterslash, area), val::inp_afterslash::not_yes);
}

TEST(ChartSchema, PhoneFeatureRows) {
    unsigned char area[32];
    uint8_t m = val::phone_name::u_m;
    vinitflds(nullptr, stm::phone, area, &m);
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::name, area), val::phone_name::u_m);
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::nasality, area),
              val::phone_nasality::nasalized);
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::manner_of_artic, area),
              val::phone_manner_of_artic::nas);
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::place_of_artic, area),
              val::phone_place_of_artic::lab);
    // Runs through the phone names to show that the one called "#" alone gets stress 1 from its
    // row.
    for (int v = 0; v < val::phone_name::kCount; v++) {
        uint8_t name = static_cast<uint8_t>(v);
        vinitflds(nullptr, stm::phone, area, &name);
        EXPECT_EQ(rulixGetField(stm::phone, fld::phone::stress, area),
                  v == val::phone_name::u_hash ? 1 : 0)
            << vstmtbl[stm::phone].fields[0].values[v];
        // The key lies at offset 13, directly after the 13 copied bytes; copying the whole 14-byte
        // row would overwrite it.
        EXPECT_EQ(area[13], v) << "the row copy stops before the key";
    }
    uint8_t a = val::phone_name::u_a;
    vinitflds(nullptr, stm::phone, area, &a);
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::class_, area), val::phone_class::vow);
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::rounding, area),
              val::phone_rounding::unrounded);
}

TEST(ChartSchema, NameOutsideTheValueListCopiesNoRow) {
    unsigned char area[32];
    // A pattern unlike the defaults makes bytes that vinitflds failed to write show up in the
    // comparison.
    std::memset(area, 0x55, sizeof area);
    // The list has 207 names, so 206 is the last valid index and 207 is the first one outside. The
    // key is still stored, while the feature bytes stay at their defaults.
    uint8_t bad = 207;
    vinitflds(nullptr, stm::inp, area, &bad);
    EXPECT_EQ(area[3], 207);
    EXPECT_EQ(0, std::memcmp(area, vstmtbl[stm::inp].default_token, 3));
    // Likewise one past the last phone name, which is 96.
    uint8_t bad_phone = 97;
    vinitflds(nullptr, stm::phone, area, &bad_phone);
    EXPECT_EQ(0, std::memcmp(area, vstmtbl[stm::phone].default_token, 13));
}

TEST(ChartSchema, InpCharacterTable) {
    const FieldDescStruct &name = vstmtbl[stm::inp].fields[0];
    ASSERT_EQ(name.nvalues, 207);
    EXPECT_STREQ(name.values[0], "GAP");
    // What the input conversion can deliver, plus the separator and GAP.
    bool seen[256] = {};
    // Starts at 1 because value 0, GAP, is a name of three letters and not a character.
    for (int v = 1; v < name.nvalues; v++) {
        ASSERT_EQ(std::strlen(name.values[v]), 1u) << v;
        // Through unsigned char, so that characters above 0x7F index the table from 128 up and not
        // with a negative number.
        unsigned char c = static_cast<unsigned char>(name.values[v][0]);
        EXPECT_FALSE(seen[c]) << "character listed twice: " << int(c);
        seen[c] = true;
    }
    auto receivable = [](int c) {
        if (c == 0x0A || (c >= 0x20 && c <= 0x7E) || c >= 0xA0) return true;
        return c == 0x80 || c == 0x85 || c == 0x8A || c == 0x8C || (c >= 0x93 && c <= 0x9A) ||
               c == 0x9C;
    };
    // Checks both directions: a receivable character must be listed, and a listed one must be
    // receivable. 0x1F is the single exception. Zero is left out because a name of length one
    // cannot hold it.
    for (int c = 1; c < 256; c++)
        EXPECT_EQ(seen[c], receivable(c) || c == 0x1F) << "character " << c;
    EXPECT_EQ(chartValueIndex(stm::inp, 0, " "), val::inp_name::blank);
    EXPECT_EQ(val::inp_name::separator, 72);
    EXPECT_EQ(chartValueIndex(stm::inp, 0, "\n"), 90);
    EXPECT_EQ(chartValueIndex(stm::inp, 0, "#"), 197);
    EXPECT_EQ(chartValueIndex(stm::inp, 0, "a"), val::inp_name::a);

    unsigned char area[8];
    // The soft hyphen counts as a letter, although it is no letter of the alphabet.
    uint8_t v = val::inp_name::soft_hyphen;
    ASSERT_EQ(v, 73);
    vinitflds(nullptr, stm::inp, area, &v);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::character_type, area),
              val::inp_character_type::letter);
    // The same buffer is reused; vinitflds writes the features anew for each name.
    v = val::inp_name::A;
    vinitflds(nullptr, stm::inp, area, &v);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letcase, area), val::inp_letcase::upper);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letter_type, area), val::inp_letter_type::vow);
    v = val::inp_name::d7;
    vinitflds(nullptr, stm::inp, area, &v);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::character_type, area),
              val::inp_character_type::digit);
    v = val::inp_name::accented;
    vinitflds(nullptr, stm::inp, area, &v);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letter_type, area),
              val::inp_letter_type::acute_acc);
}

// Ties the named constants to the strings in the tables. The two spellings differ where a string
// is no valid identifier: "wh?" becomes wh_qm, and not_ has its underscore because not is reserved
// in C++.
TEST(ChartSchema, ValueNames) {
    EXPECT_EQ(chartValueIndex(stm::inton_phr, fld::inton_phr::type, "wh?"),
              val::inton_phr_type::wh_qm);
    EXPECT_EQ(val::inton_phr_type::wh_qm, 9);
    EXPECT_EQ(val::word_category::not_, 5);
    EXPECT_EQ(val::word_subcat::vq, 102);
    EXPECT_EQ(val::word_category::kCount, 34);
    EXPECT_EQ(val::word_subcat::kCount, 103);
    EXPECT_EQ(val::phone_name::kCount, 97);
    // The last of the 97 phone names.
    EXPECT_EQ(chartValueIndex(stm::phone, 0, "#"), 96);
    EXPECT_EQ(chartValueIndex(stm::morph, 0, "root"), val::morph_name::root);
    EXPECT_EQ(chartValueIndex(stm::word, 0, "x"), -1) << "number fields have no names";
}

}  // namespace
