// Speaks text files through ulx.h into the application's buffer at 22050
// samples per second, as ulx_bench's instance does (the system ini's real
// modules, word messages, standard voice 1), and prints what came out.
//
//   ulx_speaktexts [--each-line] [--fresh] [--digest] [--instances N]
//                  [pinyin:|chars:]FILE...
//
// A file is one synthesis (its lines joined by line feeds), or with
// --each-line every line that is not empty is one. chars: (the default)
// speaks through the character instance (UCS-2: characters, English,
// mixed text), pinyin: through the annotated pinyin instance. One
// instance per language speaks them all in turn, or with --fresh a new
// instance each (what an instance spoke before shapes what follows: the
// noise source runs on).
// --digest: one line per synthesis, "NAME<TAB>TEXT<TAB>SAMPLES<TAB>DIGEST"
// (NAME the file's base name, TEXT the line or "-" for a whole file,
// DIGEST the 64-bit FNV-1a of the samples as little-endian 16-bit words).
// --instances N: N more instances each speak the first text after the
// first instance is done; the resident memory before and after them.
// Last line: "total samples=S speech_s=X cpu_s=C wall_s=W maxrss_kib=K
// [first_kib=F added_kib_each=A]". Exit 1 when a synthesis failed, 2 on
// bad arguments or an unreadable file.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "system_speaker.h"

namespace {

using system_speaker::Speaker;
constexpr int kRate = 22050;

struct Text {
    std::string name;  // the file's base name
    std::string line;  // the line, empty for a whole file
    std::string text;
    ULXLanguageDialect language;
};

struct Digest {
    uint64_t hash = 1469598103934665603ull;
    size_t samples = 0;
};

void addBlock(void *data, const short *samples, int count) {
    Digest *d = static_cast<Digest *>(data);
    for (int i = 0; i < count; ++i) {
        const uint16_t s = static_cast<uint16_t>(samples[i]);
        d->hash = (d->hash ^ (s & 0xffu)) * 1099511628211ull;
        d->hash = (d->hash ^ (s >> 8)) * 1099511628211ull;
    }
    d->samples += static_cast<size_t>(count);
}
// Without --digest the samples are only counted, as the peer benchmark's
// pipe counts the peer's: the hash's two multiplies a sample are no part
// of speaking.
void countBlock(void *data, const short *, int count) {
    static_cast<Digest *>(data)->samples += static_cast<size_t>(count);
}

bool readTexts(const std::string &arg, bool eachLine, std::vector<Text> *texts) {
    ULXLanguageDialect language = system_speaker::kCharacters;
    std::string path = arg;
    if (path.compare(0, 7, "pinyin:") == 0) {
        language = system_speaker::kPinyin;
        path = path.substr(7);
    } else if (path.compare(0, 6, "chars:") == 0) {
        path = path.substr(6);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string content = all.str();
    if (!eachLine) {
        texts->push_back({name, "", content, language});
        return true;
    }
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) texts->push_back({name, line, line, language});
    return true;
}

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

long maxrssKib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char **argv) {
    bool eachLine = false, digest = false, fresh = false;
    int instances = 0;
    std::vector<Text> texts;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--each-line")) {
            eachLine = true;
        } else if (!strcmp(argv[i], "--fresh")) {
            fresh = true;
        } else if (!strcmp(argv[i], "--digest")) {
            digest = true;
        } else if (!strcmp(argv[i], "--instances") && i + 1 < argc) {
            instances = atoi(argv[++i]);
        } else if (argv[i][0] == '-') {
            fprintf(stderr, "ulx_speaktexts: unknown option %s\n", argv[i]);
            return 2;
        } else if (!readTexts(argv[i], eachLine, &texts)) {
            fprintf(stderr, "ulx_speaktexts: cannot read %s\n", argv[i]);
            return 2;
        }
    }
    if (texts.empty() || instances < 0) {
        fprintf(stderr,
                "usage: ulx_speaktexts [--each-line] [--fresh] [--digest] [--instances N] "
                "[pinyin:|chars:]FILE...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = system_speaker::cpuSeconds();
    // One instance per language, made when first needed.
    std::unique_ptr<Speaker> speakers[2];
    size_t total = 0;
    int failed = 0;
    for (const Text &t : texts) {
        std::unique_ptr<Speaker> &s = speakers[t.language == system_speaker::kPinyin];
        if (!s || fresh) {
            s.reset();
            s = std::make_unique<Speaker>(t.language, kRate);
        }
        Digest d;
        s->onBlock = digest ? addBlock : countBlock;
        s->blockData = &d;
        if (!s->ok() || !s->say(t.text)) {
            fprintf(stderr,
                    "ulx_speaktexts: %s: speaking failed: %s\n",
                    t.name.c_str(),
                    s->error().c_str());
            ++failed;
        }
        total += d.samples;
        if (digest)
            printf("%s\t%s\t%zu\t%016llx\n",
                   t.name.c_str(),
                   t.line.empty() ? "-" : t.line.c_str(),
                   d.samples,
                   static_cast<unsigned long long>(d.hash));
    }
    const double cpu = system_speaker::cpuSeconds() - cpu0, wall = seconds(start);
    std::string memory;
    if (instances > 0) {
        const double before = system_speaker::residentBytes();
        std::vector<std::unique_ptr<Speaker>> more;
        for (int i = 0; i < instances; ++i) {
            more.push_back(std::make_unique<Speaker>(texts[0].language, kRate));
            if (!more.back()->say(texts[0].text)) ++failed;
        }
        const double after = system_speaker::residentBytes();
        memory = " first_kib=" + std::to_string(static_cast<long>(before / 1024)) +
                 " added_kib_each=" +
                 std::to_string(static_cast<long>((after - before) / 1024 / instances));
    }
    printf("total samples=%zu speech_s=%.3f cpu_s=%.3f wall_s=%.3f maxrss_kib=%ld%s\n",
           total,
           static_cast<double>(total) / kRate,
           cpu,
           wall,
           maxrssKib(),
           memory.c_str());
    return failed ? 1 : 0;
}
