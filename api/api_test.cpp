#include <gtest/gtest.h>

#include <ulx.h>

TEST(Api, Version) {
    char buffer[32];
    ulxVersion(buffer);
    EXPECT_STREQ("6.7.4.1", buffer);
}
