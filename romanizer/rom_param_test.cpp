/*
 * Checks the parameter store, its error record and the instance interface by direct calls on a
 * single thread. The parameter tests build a RomInstParam by itself, while the instance test gets
 * its objects from romGetObject and follows them from creation to the last release. Rows and calls
 * build on the state left by earlier ones, so their order matters.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "rominstance.h"
#include "rominstparam.h"
#include "rommodule.h"

namespace {

TEST(RomParam, SetAndGetTable) {
    RomInstParam p(nullptr);
    // Each row runs on the state the rows above left.
    struct {
        int32_t id;
        int value;
        int result;  // of setParam
        int32_t readId;
        int read;  // getParam(readId) afterwards
    } rows[] = {
        {0, 2, 0, 0, 0},  // text mode 2; id 0 reads the annotations switch
        {0, 7, 2, 0, 0},  // out of range: text mode 0, previous 2 returned
        {0, 1, 0, 0, 0},
        {1, -2, 0, 1, -1},  // number mode 1; id 1 always reads -1
        {1, 0, 1, 1, -1},
        {2, 0x60101, 0, 2, 0x60000},
        {2, 0x60100, 0x60000, 2, 0x60100},
        {2, 0, 0x60100, 2, 0x60000},  // 0 is stored as 0x60000
        {2, 0x60800, 0x60000, 2, 0x60800},
        {3, 2, -6, 3, 1},
        {3, 0, 0, 3, 0},
        {3, 1, 0, 3, 1},
        {14, 1, 0, 14, 1},
        {14, 0, 1, 14, 0},
        {15, 1, 0, 15, 1},
        {1000, 5, 0, 1000, -1},
        {1003, 5, 0, 7, -1},
    };
    // For ids 0, 1, 2 and 14 an accepted value returns the previous one: 0x60100 returns 0x60000,
    // and the following 0 returns 0x60100. Id 3 returns 0 when it accepts and -6 when it refuses,
    // keeping its old value.
    for (const auto &r : rows) {
        EXPECT_EQ(r.result, p.setParam(r.id, r.value)) << "set " << r.id << " " << r.value;
        EXPECT_EQ(r.read, p.getParam(r.readId)) << "get " << r.readId;
    }
}

TEST(RomParam, ErrorsAccumulateAndTheMessageIsTheLast) {
    RomInstParam p(nullptr);
    char buffer[128] = "x";
    // The message is appended to the text already there, so the buffer must hold a terminated
    // string.
    p.getErrorMessage(buffer);
    EXPECT_STREQ("xNo Error", buffer);
    p.setError(RomErrMemory);
    p.setError(RomErrDictNotFound);
    // Errors are kept as bits, and these two together make 3.
    EXPECT_EQ(3, p.getErrors());
    buffer[0] = 0;
    p.getErrorMessage(buffer);
    EXPECT_STREQ("Dictionary file not found.", buffer);
    p.setError(RomErrRule);
    // RomErrRule has no message of its own, so the buffer stays untouched.
    strcpy(buffer, "kept");
    p.getErrorMessage(buffer);
    EXPECT_STREQ("kept", buffer);
    // Clearing one error also resets the last error, although the two earlier bits remain set.
    p.clearOneError(RomErrRule);
    EXPECT_EQ(3, p.getErrors());
    EXPECT_EQ(RomNoError, p.getLastError());
    p.setError(RomNoError);
    EXPECT_EQ(3, p.getErrors());
    p.clearErrors();
    EXPECT_EQ(0, p.getErrors());
}

TEST(RomInstance, FactoryAndReferenceCount) {
    RomInstance *r = reinterpret_cast<RomInstance *>(1);
    EXPECT_EQ(0, romGetObject(0, &r, nullptr, "/opt/rom/"));
    EXPECT_EQ(nullptr, r);
    r = reinterpret_cast<RomInstance *>(1);
    EXPECT_EQ(0, romGetObject(7, &r, nullptr, "/opt/rom/"));
    EXPECT_EQ(nullptr, r);
    // With nowhere to store the instance, the factory refuses even a valid kind.
    EXPECT_EQ(0, romGetObject(2, nullptr, nullptr, nullptr));

    ASSERT_EQ(1, romGetObject(1, &r, nullptr, nullptr));
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(nullptr, static_cast<RomInstanceImpl *>(r)->param()->moduleDirectory());
    EXPECT_EQ(2, r->addRef());
    EXPECT_EQ(1, r->release());
    EXPECT_EQ(0, r->release());

    ASSERT_EQ(1, romGetObject(2, &r, nullptr, "/opt/rom/"));
    EXPECT_STREQ("/opt/rom/", static_cast<RomInstanceImpl *>(r)->param()->moduleDirectory());
    // A new instance: the defaults libulx relies on.
    EXPECT_EQ(0x60000, r->getParam(2));
    EXPECT_EQ(0, r->getParam(0));
    EXPECT_EQ(1, r->getParam(3));
    EXPECT_EQ(0, r->getParam(14));
    EXPECT_EQ(0, r->getParam(15));
    EXPECT_EQ(0, r->progStatus());
    char buffer[64] = "x";
    r->errorMessage(buffer);
    EXPECT_STREQ("xNo Error", buffer);

    EXPECT_EQ(1, r->reset());
    EXPECT_EQ(1, r->clearInput());
    EXPECT_EQ(1, r->pause(1));
    EXPECT_EQ(1, r->isValidUserDictEntry("x", 1, 2));
    // The call reports 1 yet sets the output to null, so callers must test the pointer as well.
    char *out = reinterpret_cast<char *>(1);
    EXPECT_EQ(1, r->mbcs2Rom("abc", &out));
    EXPECT_EQ(nullptr, out);
    out = reinterpret_cast<char *>(1);
    EXPECT_EQ(1, r->rom2Mbcs("abc", &out));
    EXPECT_EQ(nullptr, out);

    // The annotations switch follows addText's third argument, not text mode.
    EXPECT_EQ(1, r->addText("ni3", 3, 1));
    EXPECT_EQ(1, r->getParam(0));
    // Null or empty text is accepted but changes nothing: the switch stays 1 despite the third
    // argument 0.
    EXPECT_EQ(1, r->addText(nullptr, 3, 0));
    EXPECT_EQ(1, r->addText("x", 0, 0));
    EXPECT_EQ(1, r->getParam(0));
    EXPECT_EQ(0, r->release());
}

}  // namespace
