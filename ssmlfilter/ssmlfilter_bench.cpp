// Throughput of SSMLFilter::filterText in bytes per second: a long SSML
// document (ASCII and Chinese text, every element, comments, references)
// at 1x, 10x and 100x (about 10 MB), and documents of the same length
// nested 1x, 10x and 100x as deep. The reference beside them is the two
// linear passes every call makes anyway (escaping and restoring); the
// target is 20 MB/s at every size and depth.
#include <string.h>

#include <string>

#include <benchmark/benchmark.h>

#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlfilter.h>

namespace {

class Environment : public ULXEnvironment {
public:
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? 92 : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? 0x10000 : parameter == 17 ? 1 : -1;
    }
};

// About 1 KB using every element.
const char kUnit[] =
    "<p><s>The quick brown fox jumps over the lazy dog.</s>"
    "<s xml:lang=\"zh-CN\">\xe4\xbb\x8a\xe5\xa4\xa9\xe5\xa4\xa9\xe6\xb0\x94\xe5\xbe\x88\xe5\xa5"
    "\xbd\xef\xbc\x8c\xe6\x88\x91\xe4\xbb\xac\xe5\x8e\xbb\xe5\x85\xac\xe5\x9b\xad\xe3\x80\x82</s>"
    "<!-- a comment the filter skips -->"
    "<sentence>Prices rose by 5 &amp; then fell &lt;again&gt; to &#36;10 &#233;t&#xe9;.</sentence>"
    "<break time=\"300ms\"/><break strength=\"strong\"/>"
    "<audio src=\"chime.wav\">a chime</audio><mark name=\"m1\"/>"
    "<desc>ignored description</desc><sub alias=\"World Wide Web\">WWW</sub>"
    "<phoneme alphabet=\"ipa\" ph=\"t\xc9\x99\xcb\x88me\xc9\xaato\xca\x8a\">tomato</phoneme>"
    "<metadata>author data</metadata>"
    "<voice gender=\"female\" age=\"30\">She said <emphasis level=\"strong\">no</emphasis>.</voice>"
    "<prosody rate=\"slow\" pitch=\"+10%\" volume=\"loud\">Slowly and loudly.</prosody>"
    "<say-as interpret-as=\"date\" format=\"mdy\">12/17/2026</say-as> and "
    "<say-as interpret-as=\"characters\">ABC</say-as>"
    "<prompt>A prompt.</prompt></p><paragraph>Another paragraph with "
    "\xe4\xb8\xad\xe6\x96\x87 words.</paragraph>\n";

const size_t kBaseSize = 100 * 1000;

std::string document(size_t size) {
    std::string doc = "<?xml version=\"1.0\"?><speak>";
    while (doc.size() < size) doc += kUnit;
    doc += "</speak>";
    return doc;
}

// Elements nested depth deep around a little text, repeated to size.
std::string nested(size_t size, int depth) {
    static const char *const kNames[] = {"voice", "prosody", "emphasis", "s", "p", "audio"};
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        const char *name = kNames[i % 6];
        open += std::string("<") + name + (i % 6 == 1 ? " rate=\"fast\">" : ">");
        close = std::string("</") + name + ">" + close;
    }
    const std::string unit = open + "Some text \xe4\xb8\xad\xe6\x96\x87 here." + close + "\n";
    std::string doc = "<speak>";
    while (doc.size() < size) doc += unit;
    return doc + "</speak>";
}

void run(benchmark::State &state, const std::string &doc) {
    static Environment environment;
    SSMLFilter *filter = new SSMLFilter();
    filter->setEnvironment(&environment);
    filter->activateFilter();
    int status = 0;
    for (auto _ : state) {
        char *out = nullptr;
        status = filter->filterText(doc.c_str(), &out, false);
        benchmark::DoNotOptimize(out);
    }
    if (status != 0) state.SkipWithError("filterText did not answer 0");
    filter->deleteFilter();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["target_MBps"] = 20;
}

void BM_filterText(benchmark::State &state) {
    run(state, document(kBaseSize * static_cast<size_t>(state.range(0))));
}

void BM_filterTextNested(benchmark::State &state) {
    run(state, nested(10 * kBaseSize, static_cast<int>(state.range(0))));
}

// Reference: escaping and restoring the same document.
void BM_escapeRestore(benchmark::State &state) {
    const std::string doc = document(kBaseSize * static_cast<size_t>(state.range(0)));
    std::string escaped(SSMLEscapedSize(doc.size()), '\0');
    std::string restored(escaped.size(), '\0');
    for (auto _ : state) {
        size_t length = 0;
        Mbcs2Sbcs(doc.c_str(), &escaped[0], &length);
        // References become their characters: restore the escaped text.
        Sbcs2Mbcs(escaped.c_str(), &restored[0], &length);
        benchmark::DoNotOptimize(restored.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

}  // namespace

BENCHMARK(BM_filterText)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_escapeRestore)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_filterTextNested)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
