#include <vukdev/libloader.h>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

const std::string fixtureDir = std::string(TEST_BINARY_DIR) + "/testdata/fb/";

std::string loadAndCapture(const char *path, void **getObjectOut) {
    testing::internal::CaptureStdout();
    {
        LibraryLoader loader(path);
        *getObjectOut = loader.getProcAddress("getObject");
    }
    return testing::internal::GetCapturedStdout();
}

TEST(LibraryLoader, LoadsModuleAndFetchesItsEntries) {
    std::string path = fixtureDir + "fbmodule.so";
    testing::internal::CaptureStdout();
    {
        LibraryLoader loader(path.c_str());
        typedef int (*GetObject)(int, void **);
        GetObject getObject = reinterpret_cast<GetObject>(loader.getProcAddress("getObject"));
        ASSERT_NE(getObject, nullptr);
        void *object = nullptr;
        EXPECT_EQ(getObject(2, &object), 1);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(*static_cast<int *>(object), 42);
        EXPECT_NE(loader.getProcAddress("getVersion"), nullptr);

        // Missing names and a null name answer null; the module stays usable.
        EXPECT_EQ(loader.getProcAddress("getRomObject"), nullptr);
        EXPECT_EQ(loader.getProcAddress(nullptr), nullptr);
        EXPECT_EQ(getObject(1, &object), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

#ifdef ULX_PLAIN_BUILD
    // The destructor unloaded the module (sanitizer runtimes may pin it).
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
#endif
}

TEST(LibraryLoader, FailuresPrintOnceAndAnswerNull) {
    char dirTemplate[] = "/tmp/fbloaderXXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string notModule = std::string(dirTemplate) + "/notamodule.so";
    FILE *f = fopen(notModule.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("this is text, not a loadable module\n", f);
    fclose(f);

    struct Case {
        std::string path;
        const char *why;  // part of the loader's error text
    } cases[] = {
        {notModule, "notamodule.so"},
        {fixtureDir + "nosuchmodule.so", "nosuchmodule.so"},
        // Immediate binding: an unresolved symbol fails at construction.
        {fixtureDir + "fbunresolved.so", "fbNowhereDefined"},
        // A dependency of the module itself cannot be found.
        {fixtureDir + "fbneedsdep.so", "libfbdep.so"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        void *entry = reinterpret_cast<void *>(1);
        std::string out = loadAndCapture(c.path.c_str(), &entry);
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(out.rfind("Language Library not opened: ", 0), 0u) << out;
        EXPECT_NE(out.find(c.why), std::string::npos) << out;
        // Exactly one line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    }

    // A null path is a failed load, not the main program.
    void *entry = reinterpret_cast<void *>(1);
    std::string out = loadAndCapture(nullptr, &entry);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(out.rfind("Language Library not opened: ", 0), 0u) << out;

    unlink(notModule.c_str());
    rmdir(dirTemplate);
}

}  // namespace
