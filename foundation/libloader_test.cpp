#include <vukdev/libloader.h>

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string fixtureDir = std::string(TEST_BINARY_DIR) + "/testdata/fb/";

// What the load printed on standard error; standard output (the
// application's) stays empty.
std::string loadAndCapture(const char *path, void **getObjectOut) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        LibraryLoader loader(path);
        *getObjectOut = loader.getProcAddress("getObject");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    return err;
}

TEST(LibraryLoader, LoadsModuleAndFetchesItsEntries) {
    std::string path = fixtureDir + "fbmodule.so";
    testing::internal::CaptureStderr();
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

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

    // The module cut short, as a copy broken off or a full disk leaves it:
    // in its program headers, in its code, in its last segment.
    std::string whole;
    {
        FILE *in = fopen((fixtureDir + "fbmodule.so").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) whole.append(buffer, got);
        fclose(in);
    }
    // Where its segments end, whatever the linker made of it.
    ASSERT_GE(whole.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    memcpy(&header, whole.data(), sizeof header);
    size_t loadEnd = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        ASSERT_LE(header.e_phoff + (i + 1) * sizeof segment, whole.size());
        memcpy(&segment, whole.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > loadEnd)
            loadEnd = segment.p_offset + segment.p_filesz;
    }
    ASSERT_GT(loadEnd, 200u);
    std::vector<std::string> cut;
    for (size_t length : {size_t(100), loadEnd / 2, loadEnd - 1}) {
        cut.push_back(std::string(dirTemplate) + "/cut" + std::to_string(length) + ".so");
        FILE *out = fopen(cut.back().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(whole.data(), 1, length, out);
        fclose(out);
    }

    struct Case {
        std::string path;
        const char *why;  // part of the loader's error text
    } cases[] = {
        {cut[0], "the file is cut short (100 bytes, its headers need"},
        {cut[1], "the file is cut short"},
        {cut[2], "the file is cut short"},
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

    // What is no regular file is refused before it is opened: a FIFO
    // would wait for a writer for ever. Tried in a child, which is ended
    // if it waits.
    std::string fifo = std::string(dirTemplate) + "/fifo.so";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const std::string &path : {fifo, std::string(dirTemplate), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            LibraryLoader loader(path.c_str());
            _exit(loader.getProcAddress("getObject") == nullptr ? 0 : 1);
        }
        int status = -1;
        pid_t done = 0;
        for (int i = 0; i < 1000 && done == 0; ++i) {
            done = waitpid(child, &status, WNOHANG);
            if (done == 0) usleep(20000);
        }
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_EQ(child, done) << "the load waited";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        void *entry = reinterpret_cast<void *>(1);
        std::string out = loadAndCapture(path == fifo ? "/dev/null" : path.c_str(), &entry);
        EXPECT_EQ(entry, nullptr);
        EXPECT_NE(out.find("not a regular file"), std::string::npos) << out;
    }
    unlink(fifo.c_str());

    // A null path is a failed load, not the main program.
    void *entry = reinterpret_cast<void *>(1);
    std::string out = loadAndCapture(nullptr, &entry);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(out.rfind("Language Library not opened: ", 0), 0u) << out;

    unlink(notModule.c_str());
    rmdir(dirTemplate);
}

}  // namespace
