// Resident memory through libulx with the real modules: the peak of one
// instance that has spoken English running text (the first paragraphs of
// the GPL version 3 as Debian's base-files installs it), and what each
// instance added beside it costs once it has spoken too.
//
// The figure is the process's peak resident set (VmHWM) less what it held
// before the first instance: libulx's own start and the test's are not
// counted, the modules, their tables and every instance's memory are.
// ULX_MEMORY_PARAGRAPHS sets how many paragraphs are spoken (20 by default).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "system_speaker.h"

namespace {

using system_speaker::Speaker;

const char *const kGpl = "/usr/share/common-licenses/GPL-3";
constexpr double kMiB = 1024.0 * 1024.0;

// Ceilings: the peak of one instance that spoke English, and each added one.
// The peak measures 19.9 to 20.5 MiB in this build (the statement trees
// every instance shares sit in the module's static memory, and the place
// lookup adds 0.3 MB of code); an added instance 0.6 to 1.1 MiB. Both are
// resident sizes of the whole process, which another machine's libraries
// (their code pages), allocator (one arena for each thread, up to eight
// for each core) and processor (the string and vector code the loader
// picks) move: the ceilings leave 15 % room above the highest measured
// peak and 80 % above an added instance.
constexpr double kPeakCeilingMiB = 23.5;
constexpr double kPerInstanceCeilingMiB = 2.0;

// A field of /proc/self/status in bytes (VmHWM, VmRSS), or -1.
double statusBytes(const char *field) {
    FILE *f = fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    size_t n = strlen(field);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = atof(line + n + 1);
            break;
        }
    }
    fclose(f);
    return kb < 0 ? -1 : kb * 1024.0;
}

// The text's first count paragraphs (blank-line separated), each one line.
std::vector<std::string> paragraphs(const char *path, int count) {
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line, current;
    auto flush = [&] {
        if (!current.empty()) out.push_back(current);
        current.clear();
    };
    while (static_cast<int>(out.size()) < count && std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        bool any = false;
        while (words >> word) {
            current += current.empty() ? word : " " + word;
            any = true;
        }
        if (!any) flush();
    }
    if (static_cast<int>(out.size()) < count) flush();
    return out;
}

int paragraphCount() {
    const char *v = getenv("ULX_MEMORY_PARAGRAPHS");
    int n = v ? atoi(v) : 0;
    return n > 0 ? n : 20;
}

TEST(PeakMemory, OneInstanceThatSpokeEnglish) {
    std::vector<std::string> text = paragraphs(kGpl, paragraphCount());
    ASSERT_GE(text.size(), 10u) << kGpl << " (base-files) is missing or short";
    const double before = statusBytes("VmRSS");
    ASSERT_GT(before, 0) << "no /proc/self/status";
    {
        Speaker speaker(system_speaker::kCharacters);
        ASSERT_TRUE(speaker.ok());
        for (const std::string &p : text) {
            ASSERT_TRUE(speaker.say(p)) << p;
            ASSERT_GT(speaker.heard.samples.load(), 0u) << p;
        }
    }
    const double peak = (statusBytes("VmHWM") - before) / kMiB;
    printf(
        "peak of one instance that spoke %zu paragraphs of English: %.2f MiB\n", text.size(), peak);
    EXPECT_LE(peak, kPeakCeilingMiB);
}

TEST(InstanceMemory, EachAddedInstanceThatSpokeEnglish) {
    const char *sentence = "The record is old, and they will record it again in May.";
    Speaker first(system_speaker::kCharacters);
    ASSERT_TRUE(first.ok() && first.say(sentence));
    const int added = 8;
    const double before = system_speaker::residentBytes();
    std::vector<std::unique_ptr<Speaker>> more;
    for (int i = 0; i < added; i++) {
        more.push_back(std::make_unique<Speaker>(system_speaker::kCharacters));
        ASSERT_TRUE(more.back()->ok() && more.back()->say(sentence)) << "instance " << i + 1;
    }
    const double each = (system_speaker::residentBytes() - before) / added / kMiB;
    printf("each added instance that spoke English: %.3f MiB\n", each);
    EXPECT_LE(each, kPerInstanceCeilingMiB);
}

}  // namespace
