// Registrations from two threads at once each write a whole section: the
// module-wide registration state is taken under its lock.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <mandarin/module_registration.h>
#include <mandarin_module/tables.h>

namespace {

// Returns the whole file as text, or a marker that holds no Path line. A failure in a thread thus
// shows up in the checks made after the join.
std::string registerInto(const std::string &dir, const std::string &path) {
    if (unixRegister(path.c_str(), dir.c_str(), moduleEntryProcs()) != 0) return "<failed>";
    std::ifstream in(dir + "/ulx.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RegistrationThreads, ConcurrentRegistrationsEachWriteTheirOwnPath) {
    // Arrays and not literals, because mkdtemp writes the chosen name over the X characters.
    char a[] = "/tmp/ulx_rega_XXXXXX", b[] = "/tmp/ulx_regb_XXXXXX";
    ASSERT_NE(mkdtemp(a), nullptr);
    ASSERT_NE(mkdtemp(b), nullptr);
    std::string ra, rb;
    // Each thread fills a string of its own, and the strings are read after both joins, so the
    // test itself needs no lock.
    std::thread ta([&] { ra = registerInto(a, "/a/mandarin.so"); });
    std::thread tb([&] { rb = registerInto(b, "/b/mandarin.so"); });
    ta.join();
    tb.join();
    EXPECT_NE(ra.find("Path=/a/mandarin.so\n"), std::string::npos) << ra;
    EXPECT_NE(rb.find("Path=/b/mandarin.so\n"), std::string::npos) << rb;
    // Voice6 is the last voice written, so finding it shows that the section got past its heading
    // lines.
    EXPECT_NE(ra.find("Voice6=1 56 89 35 0 40 70 95\n"), std::string::npos);
    EXPECT_NE(rb.find("Voice6=1 56 89 35 0 40 70 95\n"), std::string::npos);
    std::system((std::string("rm -rf ") + a + " " + b).c_str());
}

}  // namespace
