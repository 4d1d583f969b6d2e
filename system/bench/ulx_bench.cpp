// The whole system through ulx.h into the application's buffer at 22050
// samples per second: the real engine, romanizer and SSML filter of the
// system ini.
//   BM_Characters/N   N paragraphs of Chinese character text (UCS-2)
//   BM_Pinyin/N       the same paragraphs as annotated pinyin: the
//                     romanizer is left out, the rest is the same
//                     counters: realtime_factor (seconds of speech per CPU
//                     second of the whole process), realtime_factor_wall,
//                     chars_per_second (Chinese characters of the text per
//                     CPU second; the pinyin stands for the same ones),
//                     ms_per_paragraph (flat in N when cost is linear)
//   BM_FirstBlock/0,1 ulxSynthesize to the first sample block of a
//                     ten-character sentence: 0 on a fresh instance, 1 on
//                     one that spoke it before
//   BM_InstanceMemory resident memory per added instance that has spoken
//   BM_KlattAlone     the reference: the back end alone on a steady vowel
// The cases are speaker_bench's, shared with pinyin_bench. The shares of
// time in the romanizer, the rule program and the back end come from a
// sampling profile of one run: shares.sh.
// Run: ULXINI=<build>/system/ulx.ini ulx_bench
#include <memory>
#include <string>

#include "speaker_bench.h"

namespace {

using system_speaker::Speaker;
constexpr int kRate = 22050;

// A paragraph written for the benchmark, and its pinyin by hand (tone
// sandhi of 一 written as spoken; the engine applies the third-tone one).
const char *const kParagraph =
    "今天天气很好，我们一起去公园散步。公园里有很多人，孩子们在草地上玩，老人们在树下下棋。";
const char *const kParagraphPinyin =
    "jin1tian1 tian1qi4 hen3 hao3, wo3men0 yi4qi3 qu4 gong1yuan2 san4bu4. "
    "gong1yuan2 li3 you3 hen3 duo1 ren2, hai2zi0men0 zai4 cao3di4 shang4 wan2, "
    "lao3ren2men0 zai4 shu4 xia4 xia4qi2.";
// Ten characters and a full stop.
const char *const kSentence = "今天我们去北京看朋友。";

// Chinese characters (U+3400 to U+9FFF) of UTF-8 text.
size_t hanzi(const std::string &text) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xF0) != 0xE0) continue;
        unsigned u = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
        n += u >= 0x3400 && u <= 0x9FFF;
        i += 2;
    }
    return n;
}

std::string paragraphs(const char *one, int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += std::string(i ? "\n" : "") + one;
    return text;
}

void speak(benchmark::State &state, ULXLanguageDialect language, const char *paragraph) {
    Speaker s(language, kRate);
    const int n = static_cast<int>(state.range(0));
    speaker_bench::speak(state, s, paragraphs(paragraph, n), kRate, n, "paragraph",
                         static_cast<double>(hanzi(paragraphs(kParagraph, n))));
}

void BM_Characters(benchmark::State &state) {
    speak(state, system_speaker::kCharacters, kParagraph);
}

void BM_Pinyin(benchmark::State &state) {
    speak(state, system_speaker::kPinyin, kParagraphPinyin);
}

std::unique_ptr<Speaker> characterSpeaker() {
    return std::make_unique<Speaker>(system_speaker::kCharacters, kRate);
}

void BM_FirstBlock(benchmark::State &state) {
    speaker_bench::firstBlock(state, characterSpeaker, kSentence, state.range(0) == 1);
}

void BM_InstanceMemory(benchmark::State &state) {
    speaker_bench::instanceMemory(state, characterSpeaker, kSentence);
}

void BM_KlattAlone(benchmark::State &state) {
    speaker_bench::klattAlone(state, kRate);
}

}  // namespace

BENCHMARK(BM_Characters)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pinyin)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KlattAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
