// Two engine instances on two threads print, save and restore their charts
// at the same time; nothing of one may show in the other.
#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <thread>

#include <rulix/chart_print.h>
#include <rulix/chart_text.h>
#include "rulix_io_test_util.h"

namespace {

// Fills one instance's word stream, then prints, saves and restores it 30 times, returning the
// first listing or a short failure message in its place.
std::string work(int id, const std::string &dir) {
    IoChart c;
    std::vector<int> names;
    // The ids keep the two charts' names apart: id 1 gives 100 to 119, id 2 gives 200 to 219.
    for (int i = 0; i < 20; i++) names.push_back(id * 100 + i);
    c.fill(stm::word, names);
    DynaBuf *out;
    int lf = c.output("listing", &out);
    const unsigned char spec[] = {1, stm::word, 0};
    const unsigned char none[2] = {0, 0};
    std::string first;
    std::string path = dir + "/img" + std::to_string(id);
    for (int round = 0; round < 30; round++) {
        // Without the reset, text from earlier rounds would stay in front and the comparison with
        // the first listing would fail.
        dynaBufReset(out);
        if (!lf_print_rulix(c.rx, lf, nullptr, nullptr, spec, 0, 0, none, 0, 0, 40))
            return "print failed";
        std::string text = IoChart::str(out);
        if (round == 0)
            first = text;
        else if (text != first)
            return "print changed";
        // The restore goes into the same instance, so the next round's print also checks the image
        // just read back.
        if (vsv2rulix(c.rx, path.c_str()) != 1 || vrsrulix2(c.rx, path.c_str()) != 1)
            return "image failed";
    }
    std::remove(path.c_str());
    return first;
}

}  // namespace

TEST(ChartPrintThreads, TwoInstancesDoNotInterfere) {
    char tmpl[] = "/tmp/rulix_mt_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string a, b;
    std::thread t1([&] { a = work(1, dir); });
    std::thread t2([&] { b = work(2, dir); });
    t1.join();
    t2.join();
    // A failure message from the thread lacks these bars too, so it fails here and is shown.
    EXPECT_NE(a.find("|100|101|"), std::string::npos) << a;
    EXPECT_NE(b.find("|200|201|"), std::string::npos) << b;
    EXPECT_EQ(a.find("|200|"), std::string::npos);
    rmdir(dir.c_str());
}
