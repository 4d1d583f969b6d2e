// The language value and the input-stream helpers of registration.
#include <cstring>

#include <gtest/gtest.h>

#include <mandarin/language_id.h>
#include <mandarin/module_registration.h>
#include <rulix/chart_access.h>

#include "engsyn_test_util.h"

namespace {

TEST(LanguageId, PacksAndNamesItsSection) {
    LanguageID six(static_cast<long>(6 << 16));
    EXPECT_EQ(six.language(), 6);
    EXPECT_EQ(six.dialect(), 0);
    EXPECT_STREQ(six.getLanguageDialectString(), "6.0");
    EXPECT_STREQ(six.getLanguageString(), "6");
    EXPECT_STREQ(six.getDialectString(), "0");
    // The sign-extended dialect fills the upper bits.
    EXPECT_EQ(LanguageID(6, -1).getPackedInt(), -1);
    EXPECT_STREQ(LanguageID(-3, -128).getLanguageDialectString(), "-3.-128");
}

VarStruct pointerTo(SyncMark sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.value.p = reinterpret_cast<uintptr_t>(sync);
    return v;
}

TEST(InputStream, FoundAndItsTextExtracted) {
    engsyn_test::Engine e;
    ASSERT_NE(e.rx, nullptr);
    ASSERT_EQ(ensureInputStream(e.rx), 1);
    int inp = e.rx->link->input_stream;
    EXPECT_STREQ(stream_name(inp), "inp");
    SyncMark left = left_rulix(e.rx), right = right_rulix(e.rx);
    // The run time writes a blank as ' '; the text reads it back as a space.
    ASSERT_EQ(insert_string(e.rx, inp, right, "a b'"), 1);
    VarStruct from = pointerTo(left), to = pointerTo(right);
    char buf[32];
    ASSERT_EQ(extractInputStreamString(e.rx, &from, &to, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "a b'");
    // At most size - 1 characters.
    ASSERT_EQ(extractInputStreamString(e.rx, &from, &to, buf, 3), 1);
    EXPECT_STREQ(buf, "a'");
    VarStruct none = pointerTo(nullptr);
    EXPECT_EQ(extractInputStreamString(e.rx, &none, &to, buf, sizeof buf), 0);

    // A lone blank, the shortest text the run time writes in its form.
    engsyn_test::Engine blank;
    ASSERT_NE(blank.rx, nullptr);
    ASSERT_EQ(ensureInputStream(blank.rx), 1);
    SyncMark l = left_rulix(blank.rx), r = right_rulix(blank.rx);
    ASSERT_EQ(insert_string(blank.rx, blank.rx->link->input_stream, r, " "), 1);
    VarStruct bf = pointerTo(l), bt = pointerTo(r);
    ASSERT_EQ(extractInputStreamString(blank.rx, &bf, &bt, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, " ");
}

}  // namespace
