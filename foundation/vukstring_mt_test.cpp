/*
 * Gives each of four threads its own directory and file, lists the directories in PATH, lets the
 * threads call fileFindInPath repeatedly and checks their failure counts after cleaning up.
 */
#include <vukdev/vukstring.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Several threads search PATH at once; each must find its own file and the
// split must not share state between them.
TEST(VukStringThreads, FileFindInPathConcurrently) {
    char tmpl[] = "/tmp/vukstr_mt_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string root = tmpl;
    std::string path;
    const int kThreads = 4;
    for (int i = 0; i < kThreads; ++i) {
        std::string dir = root + "/d" + std::to_string(i);
        std::filesystem::create_directories(dir);
        FILE *f = fopen((dir + "/file" + std::to_string(i)).c_str(), "w");
        ASSERT_NE(nullptr, f);
        fclose(f);
        path += (i ? ":" : "") + dir;
    }
    const char *old = getenv("PATH");
    // Copied because the setenv below may invalidate the text that getenv returned.
    std::string saved = old ? old : "";
    // PATH changes only before the threads start and after they are joined, since changing the
    // environment while another thread reads it is a data race.
    setenv("PATH", path.c_str(), 1);

    // Sized in advance, so each thread touches only its own element and needs no lock.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &root, &failures] {
            std::string name = "file" + std::to_string(i);
            std::string want = root + "/d" + std::to_string(i) + "/" + name;
            char found[PATH_MAX];
            for (int n = 0; n < 200; ++n)
                if (fileFindInPath(name.c_str(), found) != 1 || want != found) ++failures[i];
        });
    for (auto &t : threads) t.join();

    if (old)
        setenv("PATH", saved.c_str(), 1);
    else
        unsetenv("PATH");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(0, failures[i]) << "thread " << i;
}
