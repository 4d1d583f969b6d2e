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
//   BM_English/N      N paragraphs of English sentences in phonetic
//                     notation (the romanizer left out, as for pinyin)
//   BM_EnglishSpelled/N  the same English paragraphs as spelled text,
//                     through the character instance (the romanizer hands
//                     all-Latin text to the English rules)
//   BM_Mixed/N        the Chinese paragraphs with English notation words
//                     in them (characters, through the romanizer)
//                     (the system ini lets no annotation of the
//                     application's text through: the notation words go
//                     as SSML phoneme elements, through the SSML filter)
//                     (the four speaking cases have the same counters; the
//                     English ones count no Chinese characters)
//   BM_FirstBlock/0,1 ulxSynthesize to the first sample block of a
//                     ten-character sentence: 0 on a fresh instance, 1 on
//                     one that spoke it before
//   BM_FirstBlockEnglish/0,1  the same for a short English sentence
//   BM_FirstBlockEnglishLong/0,1  and for one of 127 characters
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
// English sentences in notation: a paragraph of about the pinyin one's
// length in speech.
const char *const kParagraphEnglish =
    "`[D0x] `[k1At] `[s1At] `[1cn] `[D0x] `[m1At]. `[w0i] `[w1Ent] `[t0u] `[D0x] `[p1ark] "
    "`[t0x.d1e]. `[D0x] `[s1Hn] `[w0Hz] `[br1Yt], `[x0nd] `[D0x] `[tr1iz] `[w0R] `[gr1in]. "
    "`[k1Idz] `[pl1ed] `[1cn] `[D0x] `[gr1As], `[x0nd] `[1old] `[p1i.0pxl] `[s1At] `[1In] "
    "`[D0x] `[S1ed].";
// The same sentences as spelled text.
const char *const kParagraphEnglishSpelled =
    "The cat sat on the mat. We went to the park today. The sun was bright, and the trees "
    "were green. Kids played on the grass, and old people sat in the shade.";
// The Chinese paragraph with English words in notation in it.
const char *const kParagraphMixed =
    "今天天气很好，我们一起去`[p1ark]散步。公园里有很多人，孩子们在`[gr1As]上玩，"
    "老人们在树下下`[C1Es]。";
// Ten characters and a full stop.
const char *const kSentence = "今天我们去北京看朋友。";
// A short English sentence.
const char *const kSentenceEnglish = "We went to the park today.";
// A long English sentence (127 characters), after GPL-3's preamble.
const char *const kSentenceEnglishLong =
    "The licenses for most software and other practical works are designed to take away your "
    "freedom to share and change your works.";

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

// The text as one SSML document, each notation word `[...] a phoneme
// element of the notation's alphabet.
std::string ssml(const std::string &text) {
    std::string out = "<speak>";
    for (size_t i = 0; i < text.size();) {
        size_t at = text.find("`[", i);
        size_t end = at == std::string::npos ? at : text.find(']', at);
        if (end == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, at - i) + "<phoneme alphabet=\"nuv\" ph=\"" +
               text.substr(at + 2, end - at - 2) + "\">w</phoneme>";
        i = end + 1;
    }
    return out + "</speak>";
}

// The counters' characters are those of the paragraph the text stands
// for (chars), none for English.
void speak(benchmark::State &state, ULXLanguageDialect language, const char *paragraph,
           const char *chars = kParagraph) {
    Speaker s(language, kRate);
    const int n = static_cast<int>(state.range(0));
    std::string text = paragraphs(paragraph, n);
    if (text.find("`[") != std::string::npos) text = ssml(text);
    speaker_bench::speak(state,
                         s,
                         text,
                         kRate,
                         n,
                         "paragraph",
                         chars ? static_cast<double>(hanzi(paragraphs(chars, n))) : 0.0);
}

void BM_Characters(benchmark::State &state) {
    speak(state, system_speaker::kCharacters, kParagraph);
}

void BM_Pinyin(benchmark::State &state) {
    speak(state, system_speaker::kPinyin, kParagraphPinyin);
}

void BM_English(benchmark::State &state) {
    speak(state, system_speaker::kPinyin, kParagraphEnglish, nullptr);
}

void BM_EnglishSpelled(benchmark::State &state) {
    speak(state, system_speaker::kCharacters, kParagraphEnglishSpelled, nullptr);
}

void BM_Mixed(benchmark::State &state) {
    speak(state, system_speaker::kCharacters, kParagraphMixed, kParagraphMixed);
}

std::unique_ptr<Speaker> characterSpeaker() {
    return std::make_unique<Speaker>(system_speaker::kCharacters, kRate);
}

void BM_FirstBlock(benchmark::State &state) {
    speaker_bench::firstBlock(state, characterSpeaker, kSentence, state.range(0) == 1);
}

void BM_FirstBlockEnglish(benchmark::State &state) {
    speaker_bench::firstBlock(state, characterSpeaker, kSentenceEnglish, state.range(0) == 1);
}

void BM_FirstBlockEnglishLong(benchmark::State &state) {
    speaker_bench::firstBlock(state, characterSpeaker, kSentenceEnglishLong, state.range(0) == 1);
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
BENCHMARK(BM_English)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnglishSpelled)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixed)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlockEnglish)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlockEnglishLong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KlattAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
