// The text normaliser: digits, signs, Latin letters, addresses and
// full-width forms become Chinese words before segmentation. Every reader
// works at the read position of the working text and either takes the text
// (returns 1) or declines (returns 0); a declining reader is run through
// attempt(), which restores output, read position and after-number flag.
// All literals are GB18030; the comment beside each gives its characters.
#include "textprocess.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "digitforms.h"
#include "latinforms.h"
#include "sayasenglish.h"

namespace {

// Rewrites mixed text into Chinese words in stages. processText folds full-width signs to ASCII,
// gives English text a light clean-up, and otherwise expands say-as forms into mode annotations
// and walks the result from left to right. walk chooses readers by the byte at m_pos; they share
// the working text m_w, the output m_out, the mode bits and m_afterNumber. Where one reader
// refuses, the next tries the same place, so their order decides the reading. Character starts
// must be computed after m_w has its final form, since the readers look backwards through them.
const char *const kDigitName[10] = {"\xC1\xE3" /* 零 */,
                                    "\xD2\xBB" /* 一 */,
                                    "\xB6\xFE" /* 二 */,
                                    "\xC8\xFD" /* 三 */,
                                    "\xCB\xC4" /* 四 */,
                                    "\xCE\xE5" /* 五 */,
                                    "\xC1\xF9" /* 六 */,
                                    "\xC6\xDF" /* 七 */,
                                    "\xB0\xCB" /* 八 */,
                                    "\xBE\xC5" /* 九 */};
// Stands for the digit 1 where readDigit is asked for it, as in telephone numbers: 110 reads 幺幺零.
const char kYao[] = "\xE7\xDB" /* 幺 */;
const char kQian[] = "\xC7\xA7" /* 千 */;
const char kBai[] = "\xB0\xD9" /* 百 */;
const char kShi[] = "\xCA\xAE" /* 十 */;
const char kWan[] = "\xCD\xF2" /* 万 */;
const char kYi[] = "\xD2\xDA" /* 亿 */;
const char kFu[] = "\xB8\xBA" /* 负 */;
const char kZheng[] = "\xD5\xFD" /* 正 */;
const char kDian[] = "\xB5\xE3" /* 点 */;
const char kComma[] = "\xA3\xAC" /* ， */;
const char kMiddleDot[] = "\xA1\xA4" /* · */;
const char kPercent[] = "\xB0\xD9\xB7\xD6\xD6\xAE" /* 百分之 */;
const char kPerMille[] = "\xC7\xA7\xB7\xD6\xD6\xAE" /* 千分之 */;
const char kFenZhi[] = "\xB7\xD6\xD6\xAE" /* 分之 */;
const char kChuYi[] = "\xB3\xFD\xD2\xD4" /* 除以 */;
const char kTimesTen[] = "\xB3\xCB\xD2\xD4\xCA\xAE\xB5\xC4" /* 乘以十的 */;
const char kCiFang[] = "\xB4\xCE\xB7\xBD" /* 次方 */;
const char kBi[] = "\xB1\xC8" /* 比 */;
const char kYuan[] = "\xD4\xAA" /* 元 */;
const char kEuro[] = "\xC5\xB7\xD4\xAA" /* 欧元 */;
const char kEuroSign[] = "\xC5\xB7\xD4\xAA\xB7\xFB\xBA\xC5" /* 欧元符号 */;
const char kXieGang[] = "\xD0\xB1\xB8\xDC" /* 斜杠 */;
const char kNian[] = "\xC4\xEA" /* 年 */;
const char kDao[] = "\xB5\xBD" /* 到 */;
const char kYue[] = "\xD4\xC2" /* 月 */;
const char kRi[] = "\xC8\xD5" /* 日 */;
const char kFen[] = "\xB7\xD6" /* 分 */;
const char kMiao[] = "\xC3\xEB" /* 秒 */;
const char kShangWu[] = "\xC9\xCF\xCE\xE7" /* 上午 */;
const char kXiaWu[] = "\xCF\xC2\xCE\xE7" /* 下午 */;
const char kFenJi[] = "\xB7\xD6\xBB\xFA" /* 分机 */;
const char kZhuan[] = "\xD7\xAA" /* 转 */;
const char kHuo[] = "\xBB\xF2" /* 或 */;
const char kShiBool[] = "\xCA\xC7" /* 是 */;
const char kFouBool[] = "\xB7\xF1" /* 否 */;
// Written before a two-digit year to make it four digits: '98 becomes 一九九八.
const char kCentury19[] = "\xD2\xBB\xBE\xC5" /* 一九 */;
const char kCentury20[] = "\xB6\xFE\xC1\xE3" /* 二零 */;

// A number followed by one of these words is tried digit by digit: 101室 reads 一零一室. processPYRules
// allows one letter and spaces between the digits and the word.
const char *const kDigitWords[] = {"\xC4\xEA\xB3\xF5" /* 年初 */,
                                   "\xC4\xEA\xC4\xA9" /* 年末 */,
                                   "\xC4\xEA\xD6\xD5" /* 年终 */,
                                   "\xC4\xEA\xB5\xD7" /* 年底 */,
                                   "\xBC\xB1\xBE\xC8" /* 急救 */,
                                   "\xB2\xBF\xB6\xD3" /* 部队 */,
                                   "\xB7\xBF\xBC\xE4" /* 房间 */,
                                   "\xCA\xD2" /* 室 */,
                                   "\xBD\xEC" /* 届 */,
                                   "\xC2\xA5" /* 楼 */,
                                   "\xBC\xB6\xB5\xC4" /* 级的 */,
                                   "\xD5\xF3\xD0\xCD" /* 阵型 */};
// Before these words the reading depends on the number: 15路车 and 300路车 are read as whole numbers,
// 318路车 as 三一八.
const char *const kBusWords[] = {"\xC2\xB7\xB3\xB5" /* 路车 */,
                                 "\xC2\xB7\xB9\xAB\xB9\xB2\xC6\xFB\xB3\xB5" /* 路公共汽车 */};
// Longer runs are no phone numbers; the bound keeps long digit runs linear.
const int kMaxPhone = 64;
// Words looked for before a number that is then read digit by digit. processPYRules passes the
// length of this list as a literal 6, so both must change together.
const char *const kCodeWords[] = {"\xD5\xF3\xD0\xCD" /* 阵型 */,
                                  "\xB1\xE0\xBA\xC5" /* 编号 */,
                                  "\xD3\xCA\xB1\xE0" /* 邮编 */,
                                  "\xD3\xCA\xD5\xFE\xB1\xE0\xC2\xEB" /* 邮政编码 */,
                                  "号:",
                                  "\xBA\xC5\xA3\xBA" /* 号： */};
// The three weekday arrays share one index with Monday at 0: processWeek finds the English name in
// the short or the long list and writes the entry of the same index from this one.
const char *const kWeekday[7] = {"\xD0\xC7\xC6\xDA\xD2\xBB" /* 星期一 */,
                                 "\xD0\xC7\xC6\xDA\xB6\xFE" /* 星期二 */,
                                 "\xD0\xC7\xC6\xDA\xC8\xFD" /* 星期三 */,
                                 "\xD0\xC7\xC6\xDA\xCB\xC4" /* 星期四 */,
                                 "\xD0\xC7\xC6\xDA\xCE\xE5" /* 星期五 */,
                                 "\xD0\xC7\xC6\xDA\xC1\xF9" /* 星期六 */,
                                 "\xD0\xC7\xC6\xDA\xC8\xD5" /* 星期日 */};
const char *const kWeekShort[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kWeekLong[7] = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// One currency code and its reading. With before set, RMB100 gives 人民币一百元; without it, USD100
// gives 一百美元. A code counts only with a digit, or a sign and a digit, directly after it.
struct Currency {
    const char *code;
    const char *name;
    bool before;  // name before the amount, "元" after it
};
const Currency kCurrency[] = {
    {"RMB", "\xC8\xCB\xC3\xF1\xB1\xD2" /* 人民币 */, true},
    {"\xA3\xA4" /* ￥ */, "\xC8\xCB\xC3\xF1\xB1\xD2" /* 人民币 */, true},
    {"CNY", "\xC8\xCB\xC3\xF1\xB1\xD2" /* 人民币 */, true},
    {"HK$", "\xB8\xDB\xB1\xD2" /* 港币 */, true},
    {"HKD", "\xB8\xDB\xB1\xD2" /* 港币 */, true},
    {"TWD", "\xD0\xC2\xCC\xA8\xB1\xD2" /* 新台币 */, true},
    {"KRW", "\xBA\xAB\xB1\xD2" /* 韩币 */, true},
    {"$", "\xC3\xC0\xD4\xAA" /* 美元 */, false},
    {"US$", "\xC3\xC0\xD4\xAA" /* 美元 */, false},
    {"USD", "\xC3\xC0\xD4\xAA" /* 美元 */, false},
    {"JPY", "\xC8\xD5\xD4\xAA" /* 日元 */, false},
    {"EUR", "\xC5\xB7\xD4\xAA" /* 欧元 */, false},
    {"GBP", "\xD3\xA2\xB0\xF7" /* 英镑 */, false},
    {"AUD", "\xB0\xC4\xD4\xAA" /* 澳元 */, false},
    {"CAD", "\xBC\xD3\xD4\xAA" /* 加元 */, false},
    {"RUR", "\xC2\xAC\xB2\xBC" /* 卢布 */, false},
    {"ARS", "\xB0\xA2\xB8\xF9\xCD\xA2\xB1\xC8\xCB\xF7" /* 阿根廷比索 */, false},
    {"CHF", "\xC8\xF0\xCA\xBF\xB7\xA8\xC0\xC9" /* 瑞士法郎 */, false},
    {"CLP", "\xD6\xC7\xC0\xFB\xB1\xC8\xCB\xF7" /* 智利比索 */, false},
    {"COP", "\xB8\xE7\xC2\xD7\xB1\xC8\xD1\xC7\xB1\xC8\xCB\xF7" /* 哥伦比亚比索 */, false},
    {"KPW", "\xB3\xAF\xCF\xCA\xD4\xAA" /* 朝鲜元 */, false},
    {"MXN", "\xC4\xAB\xCE\xF7\xB8\xE7\xB1\xC8\xCB\xF7" /* 墨西哥比索 */, false},
    {"NOK", "\xC5\xB2\xCD\xFE\xBF\xCB\xC0\xCA" /* 挪威克朗 */, false},
    {"NZD", "\xD0\xC2\xCE\xF7\xC0\xBC\xD4\xAA" /* 新西兰元 */, false},
    {"SEK", "\xC8\xF0\xB5\xE4\xBF\xCB\xC0\xCA" /* 瑞典克朗 */, false},
    {"SGD", "\xD0\xC2\xBC\xD3\xC6\xC2\xD4\xAA" /* 新加坡元 */, false},
    {"TRL", "\xCD\xC1\xB6\xFA\xC6\xE4\xC0\xEF\xC0\xAD" /* 土耳其里拉 */, false},
    {"VND", "\xD4\xBD\xC4\xCF\xB6\xDC" /* 越南盾 */, false},
    {"XAG", "\xB0\xD7\xD2\xF8\xB0\xBB\xCB\xBE" /* 白银盎司 */, false},
    {"XAU", "\xBB\xC6\xBD\xF0\xB0\xBB\xCB\xBE" /* 黄金盎司 */, false},
    {"XPT", "\xB0\xD7\xBD\xF0\xB0\xBB\xCB\xBE" /* 白金盎司 */, false},
};

// Reading-mode annotations and the mode each sets.
struct ModeAnno {
    // Each text is four bytes long, because matchAnnotation compares four bytes and
    // processAnnotation steps over four.
    const char *text;
    uint32_t mode;
};
// The entry with mode 0 switches every reading mode off. The day-first entry carries the date bit
// as well, so a plain test for date mode holds for it too.
const ModeAnno kModeAnno[] = {
    {"`nor", 0},
    {"`num", TpModeNumber},
    {"`pho", TpModePhone},
    {"`dat", TpModeDate},
    {"`cur", TpModeCurrency},
    {"`dig", TpModeDigits},
    {"`url", TpModeAddress},
    {"`lit", TpModeLiteral},
    {"`tim", TpModeTime},
    {"`dmy", TpModeDayFirst | TpModeDate},
};

// Say-as forms the SSML filter writes, and what replaces them.
struct SayAs {
    const char *prefix;
    const char *replacement;
};
// The opening bracket belongs to each prefix, which keeps `date[ from matching `datemdy[ and makes
// the order of the entries unimportant.
const SayAs kSayAs[] = {
    {"`card[", "`num "},
    {"`ord[",
     "`num "
     "\xB5\xDA" /* 第 */},
    {"`tel[", "`pho "},
    {"`telpunc[", "`pho "},
    {"`date[", "`dat "},
    {"`datemdy[", "`dat "},
    {"`dateymd[", "`dat "},
    {"`dateydm[", "`dmy "},
    {"`datedmy[", "`dmy "},
    {"`datemy[", "`dmy "},
    {"`datedm[", "`dmy "},
    {"`datemd[", "`dat "},
    {"`dateym[", "`dat "},
    {"`datey[", "`dat "},
    {"`datem[", "`dat "},
    {"`dated[", "`dmy "},
    {"`cur[", "`cur "},
    {"`time[", "`tim "},
};
// Ends the reach of a replaced say-as form. The space in front separates it from the content,
// which the date and time readers need as a terminator, and walk() consumes the annotation itself.
const char kModeEnd[] = " `nor ";

// These tests use plain ASCII ranges, so the locale has no influence and bytes from 0x80 up are
// neither digits nor letters.
inline bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
inline bool isAsciiLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool isPunct(int c) {
    return c > 0x20 && c < 0x7f && !isDigit(c) && !isAsciiLetter(c);
}
// The first byte of a two-byte character. A four-byte GB18030 character passes as two pairs, since
// its third byte lies in the same range.
inline bool isLead(int c) {
    return c >= 0x81 && c <= 0xfe;
}

}  // namespace

// Positions outside the text answer false, so callers may ask about the byte before the start or
// behind the end.
bool TextProcess::letterAt(int i) const {
    return i >= 0 && i < m_len && isAsciiLetter(at(i));
}

bool TextProcess::spaceAt(int i) const {
    return i >= 0 && i < m_len && isSpace(at(i));
}

// The end of the text, a non-ASCII byte, whitespace or ; , . ? ! ( ) [ ] < >.
bool TextProcess::terminatorAt(int i) const {
    return i >= m_len || digitforms::endsNumber(at(i));
}

bool TextProcess::startsWith(int i, const char *s) const {
    // The position must not lie past m_len: the remaining length is cast to an unsigned type, and
    // a negative one would look huge.
    size_t n = strlen(s);
    return i >= 0 && static_cast<size_t>(m_len - i) >= n && memcmp(m_w.data() + i, s, n) == 0;
}

// A word of the list within the window bytes before the read position,
// matched only where a character starts.
bool TextProcess::wordBefore(const char *const *words, int count, int window) const {
    int from = m_pos - window < 0 ? 0 : m_pos - window;
    for (int w = 0; w < count; ++w) {
        int n = static_cast<int>(strlen(words[w]));
        // The word may stand anywhere in the window, not only next to the number. Without the
        // character test the second byte of one character and the first of the next could pass for
        // a word.
        for (int k = from; k + n <= m_pos; ++k)
            if (m_charStart[k] && memcmp(m_w.data() + k, words[w], n) == 0) return true;
    }
    return false;
}

// Returns 0 where no digit stands, so callers use it both as a test and as a length.
int TextProcess::digitRun(int i) const {
    int j = i;
    while (digitAt(j)) ++j;
    return j - i;
}

void TextProcess::computeCharStarts() {
    // One entry more than the text has bytes, so that the position at the very end can be asked
    // about as well. The marks belong to the present m_w and must be computed again when it
    // changes.
    m_charStart.assign(static_cast<size_t>(m_len) + 1, 0);
    for (int i = 0; i < m_len;) {
        m_charStart[i] = 1;
        // A lead byte that is the last byte of the text counts as a character of its own.
        i += isLead(at(i)) && i + 1 < m_len ? 2 : 1;
    }
    m_charStart[m_len] = 1;
}

// ---- the driver ----

int TextProcess::processText(const char *text, int length, std::string &out) {
    out.clear();
    // Here 1 means failure and 0 success, the reverse of what the readers return. The output has
    // already been emptied.
    if (!text) return 1;
    // A length of zero or less means that the text ends at its zero byte.
    if (length <= 0) length = static_cast<int>(strlen(text));
    m_out = &out;
    // Marks that belong to one text are reset here. m_mode and m_fourDigit are not touched, so
    // what the annotations of an earlier text set stays in force.
    m_afterNumber = false;
    m_dottedRefusedEnd = -1;
    // Apart from its answer, this call fills m_w and m_len with the half-width text, on which both
    // branches work.
    if (classify(text, length)) {
        // An English sentence reads its say-as forms in English.
        if (hasSayAs(text, length)) {
            m_w = romanizer::englishSayAs(m_w);
            // The replacement changes the length of the text, and the pass below runs up to m_len.
            m_len = static_cast<int>(m_w.size());
        }
        m_pos = m_len;
        pureEnglishPass();
        m_out = nullptr;
        return 0;
    }
    mapAnnoForSSML();
    // The expansion was written to out; the swap makes it the working text without a copy. Its
    // positions differ from the old ones, so the length and the character starts follow only now.
    m_w.swap(out);
    m_len = static_cast<int>(m_w.size());
    out.clear();
    computeCharStarts();
    walk();
    // A form at the end of the text leaves one space: the space before the closing `nor is
    // written, the one after it is not.
    if (!out.empty() && out.back() == ' ') out.pop_back();
    m_out = nullptr;
    return 0;
}

// The flag starts as true and toHalfWidth clears it at Chinese characters and some full-width
// signs. Text that passes must also hold an English word, so 123 or MP3 alone goes to the Chinese
// readers.
bool TextProcess::classify(const char *text, int length) {
    m_pureEnglish = true;
    toHalfWidth(text, length);
    if (m_pureEnglish) {
        // A word of two or more letters; annotations skipped. English words
        // touch punctuation ("fact:", "(yes)", "Hi,"); a run of letters
        // joined to digits, a currency sign or an address (MP3, RMB100, HK$,
        // me@abc.com, www.p.com) is a code that makes no text English alone.
        auto joined = [this](int k, int beyond) {
            if (k < 0 || k >= m_len) return false;
            int c = at(k);
            if (letterAt(k) || digitAt(k) || c == '@' || c == '_' || c == '$') return true;
            // These signs join only when a letter or digit lies beyond them: the point in "end."
            // leaves a word, the one in "p.com" makes part of an address.
            return (c == '.' || c == '-' || c == '\'') && (letterAt(beyond) || digitAt(beyond));
        };
        bool word = false;
        for (int i = 0; i < m_len && !word;) {
            if (at(i) == '`') {
                while (i < m_len && !isSpace(at(i))) ++i;
                continue;
            }
            int j = i;
            while (letterAt(j)) ++j;
            if (j - i >= 2 && !joined(i - 1, i - 2) && !joined(j, j + 1)) word = true;
            // Steps at least one byte even where no letter stands, so the loop always ends.
            i = j > i ? j : i + 1;
        }
        m_pureEnglish = word;
    }
    return m_pureEnglish;
}

bool TextProcess::isPureEnglish(const char *text, int length) {
    if (!text) return false;
    if (length <= 0) length = static_cast<int>(strlen(text));
    // This is a question only: the flag gets its old value back, but the working text is emptied,
    // so it must not be asked while processText is at work.
    bool was = m_pureEnglish;
    bool english = classify(text, length);
    m_pureEnglish = was;
    m_w.clear();
    m_len = 0;
    return english;
}

// A say-as form of the SSML filter: the pure-English pass writes it in
// English, the normaliser in Chinese.
bool TextProcess::hasSayAs(const char *in, int len) const {
    // Four bytes are enough to tell the forms: `tel also covers `telpunc[, and `dat covers all the
    // date forms.
    static const char *const kForms[] = {"`ord", "`car", "`tel", "`dat", "`boo", "`cur", "`tim"};
    for (int i = 0; i + 4 <= len; ++i) {
        if (in[i] != '`') continue;
        for (const char *f : kForms)
            if (memcmp(in + i, f, 4) == 0) return true;
    }
    return false;
}

void TextProcess::toHalfWidth(const char *input, int len) {
    const unsigned char *in = reinterpret_cast<const unsigned char *>(input);
    m_w.clear();
    m_w.reserve(static_cast<size_t>(len) + 2);
    // Both flags describe what was written last. afterSpace starts as true, which drops leading
    // whitespace, and collapses later runs to one. afterChinese is left alone by the space
    // branches, so it still tells what stood before a space.
    bool afterSpace = true, afterChinese = true;
    for (int i = 0; i < len;) {
        int c = in[i];
        // At the last byte d is -1, which none of the pair tests below accepts.
        int d = i + 1 < len ? in[i + 1] : -1;
        int signLen = 0;
        // This must come before the general two-byte branch, which would take such a sign for
        // Chinese and clear m_pureEnglish.
        if (c >= 0x80 && romanizer::latinSign(input + i, len - i, &signLen)) {
            // A sign English text holds (degrees, pounds, curly quotes)
            // leaves the text English.
            m_w.append(input + i, static_cast<size_t>(signLen));
            afterSpace = false;
            afterChinese = true;
            i += signLen;
            continue;
        }
        // These signs of row A3 stay in their two-byte form. For ￥ (A3A4) that form is needed:
        // walk() and kCurrency look for exactly these bytes.
        if (c == 0xa3 && (d == 0xa1 || d == 0xa2 || d == 0xa4 || d == 0xa7 || d == 0xbf)) {
            // Both flags set means a Chinese character and then a space, and that space goes: 好 ！
            // becomes 好！. At the start of the text both are set with nothing written, hence the
            // test for empty.
            if (afterSpace && afterChinese && !m_w.empty() && isSpace(m_w.back())) m_w.pop_back();
            m_w.push_back(static_cast<char>(c));
            m_w.push_back(static_cast<char>(d));
            afterSpace = false;
            afterChinese = true;
            m_pureEnglish = false;
            i += 2;
        } else if (c == 0xa3 && d == 0xe0) {
            // A full-width grave accent gets a space after it, which makes processAnnotation write
            // it as a plain sign and not look for an annotation.
            m_w.append("` ");
            afterSpace = true;
            afterChinese = false;
            m_pureEnglish = false;
            i += 2;
        } else if (c == 0xa3 && d > 0xa0) {
            // The second byte is the ASCII code with the high bit set: １ is A3 B1 and becomes
            // 0x31. The text may still count as English after this.
            int a = d & 0x7f;
            m_w.push_back(static_cast<char>(a));
            afterSpace = false;
            afterChinese = false;
            i += 2;
        } else if (c == 0xa1 && d == 0xa1) {
            // The full-width space obeys the rule for ASCII whitespace: at most one in a row, none
            // at the start.
            if (!afterSpace) m_w.push_back(' ');
            afterSpace = true;
            i += 2;
        } else if (c == 0xa1 && d == 0xc3) {
            // The ratio sign: a colon (3∶2 reads 三比二).
            m_w.push_back(':');
            afterSpace = false;
            afterChinese = false;
            i += 2;
        } else if (c == 0xa1 && d == 0xe7) {
            m_w.push_back('$');
            afterSpace = false;
            afterChinese = false;
            i += 2;
        } else if (c >= 0x81 && d >= 0) {
            m_w.push_back(static_cast<char>(c));
            m_w.push_back(static_cast<char>(d));
            afterSpace = false;
            afterChinese = true;
            m_pureEnglish = false;
            i += 2;
        } else if (c == 0x80) {
            // The one-byte euro sign is copied as it is and leaves m_pureEnglish alone.
            m_w.push_back(static_cast<char>(c));
            afterSpace = false;
            afterChinese = true;
            ++i;
        } else if (c >= 0x81) {
            ++i;  // a lead byte cut off at the end
        } else if (isSpace(c)) {
            // Of a run of whitespace the first byte stays, so a tab or line break can still stand
            // in the working text.
            if (!afterSpace) m_w.push_back(static_cast<char>(c));
            afterSpace = true;
            ++i;
        } else {
            m_w.push_back(static_cast<char>(c));
            afterSpace = false;
            afterChinese = false;
            ++i;
        }
    }
    m_len = static_cast<int>(m_w.size());
}

void TextProcess::pureEnglishPass() {
    std::string &o = *m_out;
    for (int i = 0; i < m_len;) {
        int c = at(i);
        if (isSpace(c)) {
            while (spaceAt(i)) ++i;
            if (!o.empty() && o.back() != ' ') o.push_back(' ');
        } else if (c == '\\' || c == '|') {
            // Backslashes and bars are left out of English text without a space in their place.
            ++i;
        } else if (c == '@' &&
                   !((letterAt(i - 1) || digitAt(i - 1)) && (letterAt(i + 1) || digitAt(i + 1)))) {
            // A sign "at" alone; inside an address (jo@lab.edu) it stays
            // joined, for the address is read as one.
            if (!o.empty() && o.back() != ' ') o.push_back(' ');
            o.append("@ ");
            ++i;
        } else {
            o.push_back(static_cast<char>(c));
            ++i;
        }
    }
}

// An ordinal the text already marks (第<say-as interpret-as="ordinal">3)
// takes no second 第: the one the replacement wrote goes.
static void dropRepeatedOrdinalMark(std::string &o) {
    // Works on the end of the output, so it must be called directly after the replacement is
    // appended and before the number follows.
    static const char kOrdinal[] = "`num \xB5\xDA"; /* 第 */
    const size_t n = sizeof kOrdinal - 1;
    if (o.size() < n || o.compare(o.size() - n, n, kOrdinal) != 0) return;
    size_t before = o.size() - n;
    while (before > 0 && o[before - 1] == ' ') --before;
    // Spaces before the replacement have been skipped: 第 `num 第 loses its last two bytes and the
    // number then follows 第 `num. Without this the ordinal 3 would read 第第三.
    if (before >= 2 && o.compare(before - 2, 2, "\xB5\xDA") == 0) o.resize(o.size() - 2);
}

void TextProcess::mapAnnoForSSML() {
    std::string &o = *m_out;
    o.reserve(m_w.size() + 16);
    int nextClose = -1;  // first "]" at or after the scan, found once
    // The positions asked for only grow, so the bracket found last can be used until the scan
    // passes it. Many unclosed forms therefore cost one search through the text, not one each.
    auto closeFrom = [&](int i) {
        if (nextClose < i) {
            nextClose = i;
            while (nextClose < m_len && at(nextClose) != ']') ++nextClose;
        }
        return nextClose;
    };
    for (int i = 0; i < m_len;) {
        int c = at(i);
        if (c == '`') {
            bool done = false;
            // The truth values are written out at once, as no reader needs their content. The
            // steps 11 and 12 are the lengths of the two literals.
            if (startsWith(i, "`bool[true]")) {
                o.append(kShiBool).append(kModeEnd);
                i += 11;
                continue;
            }
            if (startsWith(i, "`bool[false]")) {
                o.append(kFouBool).append(kModeEnd);
                i += 12;
                continue;
            }
            for (const SayAs &s : kSayAs) {
                if (!startsWith(i, s.prefix)) continue;
                int n = static_cast<int>(strlen(s.prefix));
                int close = closeFrom(i + n);
                // The first closing bracket ends the content, so forms do not nest: `tel[110]
                // becomes `pho 110 `nor with spaces around the last part.
                if (close < m_len) {
                    o.append(s.replacement);
                    dropRepeatedOrdinalMark(o);
                    o.append(m_w, i + n, close - (i + n));
                    o.append(kModeEnd);
                    i = close + 1;
                } else {
                    // An unclosed form keeps its prefix as written, and scanning goes on directly
                    // behind it.
                    o.append(s.prefix);
                    i += n;
                }
                done = true;
                break;
            }
            if (done) continue;
            const char *bare = startsWith(i, "`card")  ? "`card"
                               : startsWith(i, "`ord") ? "`ord"
                                                       : nullptr;
            if (bare) {
                int n = static_cast<int>(strlen(bare));
                int j = i + n;
                // The form without brackets needs a digit or a space after its name. Its content
                // runs to the next space or non-ASCII byte: `ord 3 becomes `num 第3 `nor.
                if (digitAt(j) || spaceAt(j)) {
                    o.append(bare[1] == 'c' ? "`num "
                                            : "`num "
                                              "\xB5\xDA" /* 第 */);
                    dropRepeatedOrdinalMark(o);
                    while (spaceAt(j)) ++j;
                    int k = j;
                    while (k < m_len && at(k) < 0x80 && at(k) > 0x20 && at(k) != 0x7f) ++k;
                    o.append(m_w, j, k - j);
                    o.append(kModeEnd);
                    i = k;
                } else {
                    o.append(bare);
                    i = j;
                }
                continue;
            }
        }
        // Whole characters are copied, because the second byte of a two-byte character can be 0x60
        // and would then be taken for the start of an annotation.
        int n = isLead(c) && i + 1 < m_len ? 2 : 1;
        o.append(m_w, i, n);
        i += n;
    }
}

// Reads the working text once. The first test that fits decides, so the order of the blocks is
// part of the rules, and each block must move m_pos forward or the loop would not end.
// m_afterNumber tells the later blocks that a number was just read.
void TextProcess::walk() {
    std::string &o = *m_out;
    o.reserve(static_cast<size_t>(m_len) * 2 + 16);
    m_pos = 0;
    while (m_pos < m_len) {
        int c = at(m_pos);
        // Three or more of the same ASCII sign, as in ----- or ..., are dropped as a whole. This
        // comes first, so such a run of graves or @ signs never reaches the blocks below.
        if (c < 0x80 && isPunct(c) && at(m_pos + 1) == c && at(m_pos + 2) == c) {
            while (m_pos < m_len && at(m_pos) == c) ++m_pos;
            continue;
        }
        if (c == '@') {
            put(" @ ");
            ++m_pos;
            continue;
        }
        if (c == '`') {
            processAnnotation();
            m_afterNumber = false;
            continue;
        }
        // A tilde between two numbers is a range: 3~5 reads 三到五 (left as
        // it is, the tilde after a number is taken for a pronunciation
        // override of the characters after it).
        if (m_afterNumber && c == '~' && digitAt(m_pos + 1)) {
            put(kDao);
            ++m_pos;
            m_afterNumber = false;
            continue;
        }
        // isOperator: + - x X = / * after a number.
        if (m_afterNumber && c && strchr("+-xX=/*", c)) {
            processOperator();
            continue;
        }
        if (c == 0x80 || c == '$' || isAsciiLetter(c) || (c == 0xa3 && at(m_pos + 1) == 0xa4) ||
            euroAt(m_pos) == 2) {
            m_afterNumber = false;
            if (!attempt(&TextProcess::processMixText)) {
                // A refused two-byte sign is copied whole; copying one byte would split the
                // character.
                put(m_w.data() + m_pos, c >= 0x81 ? 2 : 1);
                m_pos += c >= 0x81 ? 2 : 1;
            }
            continue;
        }
        if (c == '.' && digitAt(m_pos + 1)) {
            // A point opens a new number here, so no comma is put before it: .5 reads 零点五.
            m_afterNumber = false;
            if (!attempt(&TextProcess::processNumber)) {
                putByte(c);
                ++m_pos;
            }
            continue;
        }
        // isInLeadNumberSet: a digit, + or - may open a number.
        if (isDigit(c) || c == '+' || c == '-') {
            processNumberText();
            continue;
        }
        if (c == '(') {
            // processPhone refuses unless phone mode or a phone context is set. The bracketed form
            // comes next and sets that context itself when the digits fit.
            if (!attempt(&TextProcess::processPhone) &&
                !attempt(&TextProcess::processBracketedPhone) &&
                !attempt(&TextProcess::processPYRules)) {
                putByte(c);
                ++m_pos;
            }
            m_afterNumber = false;
            continue;
        }
        if (c == '\'') {
            if (!attempt(&TextProcess::processDate)) {
                putByte(c);
                ++m_pos;
            }
            m_afterNumber = false;
            continue;
        }
        if (c == ':') {
            // By now a time such as 3:20 has been taken whole by processTime, so a colon directly
            // after a number is a ratio: 3:2 reads 三比二.
            if (m_afterNumber)
                put(kBi);
            else
                putByte(c);
            ++m_pos;
            m_afterNumber = false;
            continue;
        }
        if (isLead(c) && m_pos + 1 < m_len) {
            int j = m_pos;
            // The run stops at a euro or yuan sign, which is read with its
            // amount.
            while (isLead(at(j)) && j + 1 < m_len && euroAt(j) != 2 &&
                   !(j > m_pos && at(j) == 0xa3 && at(j + 1) == 0xa4))
                j += 2;
            // A pronunciation override glued to the run stays with it.
            if (at(j) == '~') {
                int k = j + 1;
                while (k < m_len && at(k) < 0x80 && !isSpace(at(k))) ++k;
                // The override is taken only if something follows the tilde and it ends at a space
                // or at the end of the text.
                if (k > j + 1 && (k == m_len || isSpace(at(k)))) j = k;
            }
            put(m_w.data() + m_pos, j - m_pos);
            m_pos = j;
            m_afterNumber = false;
            continue;
        }
        if (isSpace(c)) {
            // m_afterNumber stays set across a space. That is how 3 5 reaches processNumber with
            // the flag and reads 三，五.
            if (!o.empty() && o.back() != ' ') putByte(c);
            ++m_pos;
            continue;
        }
        putByte(c);
        ++m_pos;
        m_afterNumber = false;
    }
}

// ---- numbers and digits ----

int TextProcess::readDigit(int start, int end, bool yao) {
    // Bytes other than digits and points are passed over in silence, so a telephone number may be
    // handed in with its hyphens.
    for (int i = start; i < end; ++i) {
        int c = at(i);
        if (isDigit(c))
            put(yao && c == '1' ? kYao : kDigitName[c - '0']);
        else if (c == '.')
            put(kDian);
    }
    return 1;
}

// Writes an integer with its units. zeroMode rules leading zeros: 0 reads three or more digits
// with a leading zero singly (007 is 零零七), 1 leaves such zeros out (05 is 五, for months, days and
// hours), 2 speaks them (05 is 零五, for minutes and seconds). Commas between the digits are
// skipped.
int TextProcess::readInteger(int start, int end, int zeroMode) {
    std::string d;
    bool negative = false;
    int i = start;
    if (at(i) == '+') {
        ++i;
    } else if (at(i) == '-') {
        negative = true;
        ++i;
    }
    for (; i < end; ++i) {
        if (isDigit(at(i)))
            d.push_back(static_cast<char>(at(i)));
        else if (at(i) != ',')
            break;
    }
    // The units below cover four groups of four digits; a longer number is read digit by digit.
    if (d.size() > 16) return readDigit(start, end, false);
    // An empty range counts as zero, which gives .5 its 零 before the point.
    if (d.empty()) d = "0";
    if (negative) put(kFu);
    if (zeroMode == 0 && d.size() >= 3 && d[0] == '0') return readDigit(start, end, false);
    int n = static_cast<int>(d.size());
    // Digits are grouped by four from the right and the first group takes the rest: 10234 gives 2
    // groups, the first with 1 digit, and reads 一万零二百三十四.
    int groups = (n + 3) / 4;
    int first = n - 4 * (groups - 1);
    bool written = false, pending = false, zeroSeen = false;
    long yiMark = -1;
    int k = 0;
    for (int g = 0; g < groups; ++g) {
        int len = g == 0 ? first : 4;
        int fromRight = groups - 1 - g;
        for (int p = 0; p < len; ++p, ++k) {
            int digit = d[k] - '0';
            int place = len - 1 - p;
            if (digit == 0) {
                pending = true;
                zeroSeen = true;
                continue;
            }
            // A run of zeros is spoken once, and only when a later digit follows it: 1005 is 一千零五,
            // 1500 is 一千五百.
            if (pending && (written || (zeroMode == 2 && n >= 2 && d[0] == '0')))
                put(kDigitName[0]);
            // A leading ten has no 一 before it: 15 is 十五, while 115 keeps it as 一百一十五.
            if (g == 0 && place == 1 && !written && digit == 1) {
                put(kShi);
            } else {
                put(kDigitName[digit]);
                if (place == 3) put(kQian);
                if (place == 2) put(kBai);
                if (place == 1) put(kShi);
            }
            pending = false;
            written = true;
        }
        // While only zeros have been seen a group gets no unit.
        if (!written) continue;
        if (fromRight == 3) {
            put(kWan);
        } else if (fromRight == 1) {
            // yiMark is the output length right after 亿. If nothing was added since, the group
            // between was all zeros and its 万 is left out: 100000000 is 一亿.
            if (yiMark < 0 || static_cast<long>(m_out->size()) != yiMark) put(kWan);
        } else if (fromRight == 2) {
            put(kYi);
            yiMark = static_cast<long>(m_out->size());
        }
    }
    // A number of zeros alone has written nothing so far and reads 零.
    if (!written && zeroSeen) put(kDigitName[0]);
    return 1;
}

int TextProcess::readFloat(int start, int dot, int end) {
    readInteger(start, dot, 0);
    // Zeros at the end of the fraction are not spoken, and a fraction of zeros alone vanishes with
    // its point: 3.50 reads 三点五 and 3.00 reads 三.
    int e = end;
    while (e > dot + 1 && at(e - 1) == '0') --e;
    if (e > dot + 1) {
        put(kDian);
        readDigit(dot + 1, e, false);
    }
    return 1;
}

// Works in three steps: the scan notes where the point, exponent, slash, percent sign and last
// comma stand (-1 for none), the checks after it cut end back to the longest usable number, and
// the branches at the end write it. A mark that lies behind a cut must be cleared with it, or the
// writing branch would read beyond the number.
int TextProcess::processNumber() {
    const int start = m_pos;
    int i = start;
    int digits = 0, point = -1, expo = -1, slash = -1, percent = -1, lastComma = -1;
    bool perMille = false;  // the sign at percent is the per-mille sign
    int groupDigits = 0;
    bool commas = false;
    for (;;) {
        int c = at(i);
        if (i >= m_len) break;
        if (isDigit(c)) {
            ++digits;
            // Counts the digits since the last comma, or since the start, in the integer part
            // only; the comma rules rest on it.
            if (point < 0 && expo < 0 && slash < 0) ++groupDigits;
            ++i;
        } else if (c == '.') {
            if (slash >= 0) {
                // A point after a fraction ends the number; a digit after it gives the fraction up.
                if (digitAt(i + 1)) i = slash;
                break;
            }
            if (point >= 0 || expo >= 0 || percent >= 0 || (commas && groupDigits != 3)) break;
            point = i++;
        } else if (c == ',') {
            if (point >= 0 || expo >= 0 || slash >= 0 || percent >= 0 || groupDigits < 1) break;
            // The first group may have one to three digits and each later one needs three:
            // 1,234,567 is one number, while 1234,567 ends at the comma.
            if (commas ? groupDigits != 3 : groupDigits > 3) break;
            commas = true;
            lastComma = i++;
            groupDigits = 0;
        } else if (c == 'e' || c == 'E') {
            if (expo >= 0 || slash >= 0 || percent >= 0 || digits == 0) break;
            expo = i++;
        } else if (c == '+' || c == '-') {
            // A sign belongs to the number only at its start or right after the e, and only with a
            // digit behind it, so 3-5 ends at the hyphen.
            if ((i != start && i != expo + 1) || !digitAt(i + 1)) break;
            ++i;
        } else if (c == '/') {
            // Only a plain integer may be a numerator.
            if (slash >= 0 || digits == 0 || point >= 0 || expo >= 0 || commas || percent >= 0)
                break;
            slash = i++;
        } else if (c == '%' || (c == 0xa1 && at(i + 1) == 0xeb) /* ‰ */) {
            // The sign needs a digit right before it and closes the number.
            if (!digitAt(i - 1) || expo >= 0 || slash >= 0 || commas) break;
            perMille = c != '%';
            percent = i;
            i += perMille ? 2 : 1;
            break;
        } else {
            break;
        }
    }
    int end = i;
    // 1.2.3: a run of digits and points read digit by digit.
    if (point >= 0 && slash < 0 && at(end) == '.' && digitAt(end + 1) &&
        end >= m_dottedRefusedEnd) {
        int j = end;
        while (digitAt(j) || at(j) == '.') ++j;
        // The run is taken whole only if it does not end in a point and a space, a non-ASCII byte
        // or the end of the text follows: 1.2.3 reads 一点二点三.
        if (at(j - 1) != '.' && (j >= m_len || at(j) >= 0x80 || isSpace(at(j)))) {
            readDigit(start, j, false);
            m_pos = j;
            m_afterNumber = false;
            return 1;
        }
        // Remembers where the refused run ends. Numbers that start later inside it skip this scan,
        // so a long run is not searched again from each of its parts.
        m_dottedRefusedEnd = j;
    }
    if (digits == 0) return 0;
    if (slash >= 0 && !digitAt(slash + 1)) {
        end = slash;
        slash = -1;
    }
    // An exponent without digits is given up: 5e and 5e+ both shrink to 5, and the rest stays in
    // the text.
    if (expo >= 0 && end <= expo + 1 + (at(expo + 1) == '+' || at(expo + 1) == '-')) {
        end = expo;
        expo = -1;
    }
    if (expo >= 0 && !digitAt(end - 1)) {
        end = expo;
        expo = -1;
    }
    // The last group came out short or long, so the number ends before its comma: 1,23 yields 1
    // and leaves ,23 for the next reading.
    if (commas && groupDigits != 3) {
        end = lastComma;
        if (point > end) point = -1;
        if (expo > end) expo = -1;
        if (percent > end) percent = -1;
    }
    // A point with no digit after it (7. at the end of a sentence) stays a full stop.
    if (point >= 0 && !digitAt(point + 1)) {
        if (end > point) end = point;
        point = -1;
        if (expo > end) expo = -1;
        if (percent > end) percent = -1;
    }
    if (end <= start || !(digitAt(end - 1) || at(end - 1) == '%' || (percent >= 0 && perMille))) {
        // only a sign was left
        int k = start;
        while (k < end && !isDigit(at(k))) ++k;
        if (k >= end) return 0;
    }
    if (m_afterNumber) {
        // The comma between two numbers takes the place of the space between them.
        if (!m_out->empty() && m_out->back() == ' ') m_out->pop_back();
        put(kComma);
    }
    bool plain = point < 0 && !commas && slash < 0 && percent < 0 && expo < 0;
    // Two numbers joined by a middle dot are read as digits with 幺 for 1, and the dot itself is
    // silent: 9·11 reads 九幺幺.
    if (plain && at(end) == 0xa1 && at(end + 1) == 0xa4 && digitAt(end + 2)) {
        int j = end + 2;
        while (digitAt(j)) ++j;
        readDigit(start, j, true);
        m_pos = j;
        m_afterNumber = false;
        return 1;
    }
    // After `ty1 a number of exactly four digits reads like a year: 1998 becomes 一九九八.
    if (plain && m_fourDigit && end - start == 4 && digitRun(start) == 4) {
        readDigit(start, end, false);
        m_afterNumber = false;
        m_pos = end;
        return 1;
    }
    m_afterNumber = true;
    int s = start;
    if (at(s) == '-') {
        put(kFu);
        ++s;
    } else if (at(s) == '+') {
        ++s;
    }
    if (percent >= 0) {
        // The words for the sign come before the amount in Chinese: 50% is 百分之五十, 3‰ is 千分之三.
        put(perMille ? kPerMille : kPercent);
        if (point >= 0)
            readFloat(s, point, percent);
        else
            readInteger(s, percent, 0);
    } else if (slash >= 0) {
        int la = slash - s, lb = end - slash - 1;
        // A larger numerator makes the sign a division: 3/4 is 四分之三, 7/4 is 七除以四. Comparing the
        // lengths and then the digits as text needs no conversion, so long numbers cannot
        // overflow.
        bool over = lb < la || (lb == la && memcmp(m_w.data() + s, m_w.data() + slash + 1, la) > 0);
        if (over) {
            readInteger(s, slash, 0);
            put(kChuYi);
            readInteger(slash + 1, end, 0);
        } else {
            readInteger(slash + 1, end, 0);
            put(kFenZhi);
            readInteger(s, slash, 0);
        }
    } else if (expo >= 0) {
        if (point >= 0)
            readFloat(s, point, expo);
        else
            readInteger(s, expo, 0);
        // 2e5 reads 二乘以十的五次方; a minus in the exponent is spoken by readInteger.
        put(kTimesTen);
        readInteger(expo + 1, end, 0);
        put(kCiFang);
    } else if (point >= 0) {
        readFloat(s, point, end);
    } else {
        // A number with a leading zero right after a Chinese digit carries that numeral on: 二05
        // reads 二零五, where readInteger would drop the zero.
        bool afterName = false;
        if (m_pos >= 2 && m_charStart[m_pos - 2])
            for (const char *name : kDigitName)
                if (memcmp(m_w.data() + m_pos - 2, name, 2) == 0) afterName = true;
        if (afterName && at(s) == '0')
            readDigit(s, end, false);
        else
            readInteger(s, end, 0);
    }
    m_pos = end;
    return 1;
}

int TextProcess::processDigit() {
    int j = m_pos;
    // With this flag, set by `ts2 or `ts3, points belong to the run and the checks on what follows
    // are skipped.
    bool dotted = (m_mode & TpDottedDigits) != 0;
    while (digitAt(j) || (dotted && at(j) == '.')) ++j;
    if (j == m_pos) return 0;
    if (!dotted) {
        int c = at(j);
        // The run is only the first part of something larger, such as 3/4, 3:20 or 50%, and is
        // left to another reader.
        if (((c == '/' || c == ':' || c == '-' || c == '.') && digitAt(j + 1)) || c == '%')
            return 0;
    }
    readDigit(m_pos, j, false);
    m_pos = j;
    m_afterNumber = false;
    return 1;
}

// Chooses a reading from the words around the number: first those behind it, then a brand name
// before it, then phone words and code words before it. A 0 leaves the number to the general
// readers in processNumberText.
int TextProcess::processPYRules() {
    int n = digitRun(m_pos);
    int after = m_pos + n;
    // One letter may stand between number and word, as in 12B室.
    if (letterAt(after)) ++after;
    while (spaceAt(after)) ++after;
    for (const char *w : kDigitWords)
        if (startsWith(after, w)) return attempt(&TextProcess::processDigit);
    for (const char *w : kBusWords) {
        if (!startsWith(after, w)) continue;
        // Up to two digits, or three ending in 00, are read as a number; other line numbers go
        // digit by digit.
        if (n < 3 || (n == 3 && at(m_pos + 1) == '0' && at(m_pos + 2) == '0'))
            return attempt(&TextProcess::processNumber);
        return attempt(&TextProcess::processDigit);
    }
    if (brandBefore(n)) {
        // Its digits stay for the word list, which reads them with the name.
        put(m_w.data() + m_pos, n);
        m_pos += n;
        m_afterNumber = false;
        return 1;
    }
    if (wordBefore(
            digitforms::kPhoneWords, digitforms::PhoneWordCount, digitforms::PhoneWordWindow)) {
        // The phone word found before the number stands in for phone mode, without which
        // processPhone refuses.
        m_mode |= TpPhoneContext;
        int rc = attempt(&TextProcess::processPhone);
        m_mode &= ~0xffffu;
        return rc;
    }
    if (wordBefore(kCodeWords, 6, 20)) return attempt(&TextProcess::processDigit);
    return 0;
}

// A brand name (波音, 视窗, 奔腾) before the n digits at the read position,
// when those digits are the whole number the word list will take.
bool TextProcess::brandBefore(int n) const {
    int c = at(m_pos + n);
    // A sign with another digit behind it means that these digits are only part of the number, as
    // in 747-400.
    if (c && strchr(",.+-*/:=Xx", c) && digitAt(m_pos + n + 1)) return false;
    int k = m_pos;
    while (spaceAt(k - 1)) --k;
    // The names are two characters long, four bytes, and must begin where a character begins.
    return k >= 4 && m_charStart[k - 4] &&
           digitforms::isBrandNumber(m_w.data() + k - 4, m_w.data() + m_pos, n);
}

// The telephone reader on a number that needs no keyword before it.
int TextProcess::phoneWithoutKeyword() {
    m_mode |= TpPhoneContext;
    int rc = attempt(&TextProcess::processPhone);
    // The flag goes whether the reader took the number or not, so it has no effect on the numbers
    // that follow.
    m_mode &= ~static_cast<uint32_t>(TpPhoneContext);
    return rc;
}

// A telephone number in a form that needs no keyword, unless a letter is
// joined to it.
int TextProcess::processBarePhone() {
    int j = m_pos;
    while ((digitAt(j) || at(j) == '-') && j - m_pos <= kMaxPhone) ++j;
    // isBarePhone judges the digits and hyphens alone; a letter in front makes the run part of a
    // code.
    if (letterAt(m_pos - 1) || !digitforms::isBarePhone(m_w.data() + m_pos, j - m_pos)) return 0;
    return phoneWithoutKeyword();
}

// A telephone number with its area code in brackets, (021)87654321, at the
// opening bracket: it needs no keyword either.
int TextProcess::processBracketedPhone() {
    if (at(m_pos) != '(' || letterAt(m_pos - 1)) return 0;
    int area = m_pos + 1, areaEnd = area + digitRun(area);
    if (at(areaEnd) != ')') return 0;
    int local = areaEnd + 1;
    while (spaceAt(local)) ++local;
    int end = local;
    while ((digitAt(end) || at(end) == '-') && end - local <= kMaxPhone) ++end;
    if (!digitforms::isBracketedPhone(
            m_w.data() + area, areaEnd - area, m_w.data() + local, end - local))
        return 0;
    // Up to here the text was only looked at. m_pos still stands on the opening bracket, where
    // processPhone starts its own reading of the area code.
    return phoneWithoutKeyword();
}

int TextProcess::processNumberText() {
    enum { Date = 1, Phone = 2, Number = 4, Digit = 8, Currency = 16 };
    // One bit for each reader that has had its turn or cannot apply, so none runs twice on the
    // same number.
    int tried = 0;
    int c = at(m_pos);
    // Dates and digit runs begin with a digit. A plus may still open a telephone number, a minus
    // may not.
    if (c == '+' || c == '-') tried |= Date | Digit;
    if (c == '-') tried |= Phone;
    auto run = [&](int which) {
        if (tried & which) return 0;
        tried |= which;
        switch (which) {
        case Date:
            return attempt(&TextProcess::processDate);
        case Phone:
            return attempt(&TextProcess::processPhone) ? 1 : processBarePhone();
        case Number:
            return attempt(&TextProcess::processNumber);
        case Digit:
            return attempt(&TextProcess::processDigit);
        default:
            return attempt(&TextProcess::processCurrency);
        }
    };
    // The reading modes lie in the upper half of m_mode, the passing flags in the lower. The
    // reader of the annotated mode gets the first try, but the others still follow if it refuses.
    uint32_t mode = m_mode & 0xffff0000u;
    int first = 0;
    if (mode & (TpModeDate | TpModeTime))
        first = Date;
    else if (mode & TpModeNumber)
        first = Number;
    else if (mode & TpModePhone)
        first = Phone;
    else if (mode & TpModeDigits)
        first = Digit;
    else if (mode & TpModeCurrency)
        first = Currency;
    if (first && run(first)) return 1;
    if ((m_mode & TpDottedDigits) && run(Digit)) return 1;
    // The surrounding words come before the fixed order below. There dates precede numbers, so
    // 2021/5/3 is no fraction, and numbers precede digits, so 25 reads 二十五.
    if (attempt(&TextProcess::processPYRules)) return 1;
    for (int which : {Currency, Date, Phone, Number, Digit})
        if (run(which)) return 1;
    // Nobody took it, as with a lone plus sign: the byte is copied and the walk goes on.
    putByte(c);
    ++m_pos;
    return 1;
}

// ---- phone numbers, dates, weekdays and times ----

int TextProcess::processPhone() {
    if (!(m_mode & (TpModePhone | TpPhoneContext))) return 0;
    // The whole number is measured and checked before anything is written: area code, main number,
    // a second block of four digits, extension and alternatives.
    int i = m_pos;
    if (at(i) == '+') ++i;
    int areaFrom = i, areaTo = i;
    if (at(i) == '(') {
        int j = i + 1;
        while ((digitAt(j) || at(j) == '-') && j - i <= kMaxPhone) ++j;
        // The bracket must be closed, hold something, and neither begin nor end with a hyphen.
        if (at(j) != ')' || j == i + 1 || at(i + 1) == '-' || at(j - 1) == '-') return 0;
        areaFrom = i + 1;
        areaTo = j;
        i = j + 1;
        while (spaceAt(i)) ++i;
    }
    int mainFrom = i;
    int digits = 0;
    bool dash = false;
    while (digitAt(i) || at(i) == '-') {
        if (at(i) == '-') {
            if (at(i + 1) == '-') return 0;
            dash = true;
        } else {
            ++digits;
        }
        if (++i - mainFrom > kMaxPhone) return 0;
    }
    if (digits == 0) return 0;
    int mainTo = i;
    std::string joined;
    int joinFrom = -1;
    // A short first block, a space and exactly four digits make one number, as in 6234 5678.
    if (!dash && digits < 5 && at(i) == ' ' && digitRun(i + 1) == 4) {
        joinFrom = i + 1;
        i += 5;
    }
    int end = i;
    int c = at(end);
    bool okAfter = end >= m_len || c >= 0x80 || isSpace(c) || (c && strchr(";,.?!/xX", c));
    if (!okAfter) return 0;
    // A sign with a digit right behind it means a longer figure, such as 110.5 or 110,200, and no
    // telephone number.
    if (end < m_len && c && strchr(";,.?!", c) && digitAt(end + 1)) return 0;
    if (end >= 0 && end < m_len && digitforms::noPhoneAfter(m_w.data() + end, m_len - end))
        return 0;
    // Extension.
    int extFrom = -1, extTo = -1;
    // The extension may be marked by a spaced x or hyphen, a bare x, ext, 分机 or 转; j becomes the
    // place where its digits should start.
    int remain = m_len - end;
    int j = -1;
    if (remain > 4 && (startsWith(end, " x ") || startsWith(end, " X ") || startsWith(end, " - ")))
        j = end + 3;
    else if (remain > 2 && (c == 'x' || c == 'X'))
        j = end + 1;
    else if (remain > 6 && startsWith(end, " ext "))
        j = end + 5;
    else {
        int k = end;
        while (spaceAt(k)) ++k;
        if (m_len - k > 3 && startsWith(k, kFenJi))
            j = k + 4;
        else if (m_len - k > 3 && startsWith(k, kZhuan))
            j = k + 2;
    }
    if (j >= 0) {
        while (spaceAt(j)) ++j;
        int n = digitRun(j);
        // If the digits do not end cleanly here, the number is read without an extension and the
        // marker stays in the text.
        if (n > 0 && n <= kMaxPhone && terminatorAt(j + n) &&
            !(j + n < m_len && at(j + n) && strchr("()[]<>", at(j + n)))) {
            extFrom = j;
            extTo = j + n;
        }
    }
    // Alternatives: /79 or /9, repeated.
    std::vector<std::pair<int, int>> alt;
    int stop = extTo >= 0 ? extTo : end;
    if (extTo < 0) {
        int k = end;
        while (spaceAt(k)) ++k;
        if (at(k) == '/') {
            // The first alternative sets the width, two digits or one, and the ones after it must
            // have the same.
            int width = digitRun(k + 1) == 2 ? 2 : 1;
            while (at(k) == '/' && digitRun(k + 1) == width && alt.size() < 64) {
                alt.push_back({k + 1, k + 1 + width});
                k += 1 + width;
            }
            int t = at(k);
            bool term = k >= m_len || t >= 0x80 || isSpace(t) || (t && strchr(";,.?!", t));
            // A slash that brings no proper alternative refuses the whole number, which may then
            // be read as something else.
            if (alt.empty() || !term) return 0;
            stop = k;
        }
    }
    if (areaTo > areaFrom) readDigit(areaFrom, areaTo, true);
    readDigit(mainFrom, mainTo, true);
    if (joinFrom >= 0) readDigit(joinFrom, joinFrom + 4, true);
    int lastDigit = joinFrom >= 0 ? joinFrom + 3 : mainTo - 1;
    while (lastDigit > mainFrom && !digitAt(lastDigit)) --lastDigit;
    int secondLast = lastDigit - 1;
    if (joinFrom >= 0 && secondLast < joinFrom) secondLast = mainTo - 1;
    while (secondLast >= mainFrom && !digitAt(secondLast)) --secondLast;
    for (const auto &a : alt) {
        put(",");
        put(kHuo);
        // A single digit replaces the last one, so the digit before that is repeated to form a
        // pair: 87654321/5 adds 或二五.
        if (a.second - a.first == 1 && secondLast >= mainFrom)
            readDigit(secondLast, secondLast + 1, true);
        readDigit(a.first, a.second, true);
    }
    if (extTo >= 0) {
        put(kFenJi);
        readDigit(extFrom, extTo, true);
    }
    // stop lies behind the extension or the alternatives if there are any, else behind the number.
    m_pos = stop;
    m_afterNumber = false;
    return 1;
}

int TextProcess::processDate() {
    // A date starts only at the beginning of the text, after a Chinese character or after a
    // terminator, so A3/4 holds none. The lead byte two places back is tested because the second
    // byte of a character may look like ASCII.
    if (!(m_pos >= 2 && at(m_pos - 2) >= 0x80) && m_pos > 0 && !terminatorAt(m_pos - 1)) return 0;
    bool timeMode = (m_mode & TpModeTime) != 0;
    // An annotated time goes before the date forms; without the annotation the date forms go first
    // and the time is tried after them.
    if (timeMode && attempt(&TextProcess::processTime)) return 1;
    if (attempt(&TextProcess::processYearMonthDay)) return 1;
    if (attempt(&TextProcess::processMonthDayYear)) return 1;
    if (!timeMode && attempt(&TextProcess::processTime)) return 1;
    if (digitRun(m_pos) == 4) {
        int k = m_pos + 4;
        // A range of years before 年 (2021-2023年, 1990~1995年): each year
        // digit by digit, 到 between them.
        const int to = k + 1;
        if ((at(k) == '-' || at(k) == '~') && digitRun(to) == 4) {
            int j = to + 4;
            while (spaceAt(j)) ++j;
            if (startsWith(j, kNian)) {
                readDigit(m_pos, k, false);
                put(kDao);
                readDigit(to, to + 4, false);
                m_pos = to + 4;
                m_afterNumber = false;
                return 1;
            }
        }
        while (spaceAt(k)) ++k;
        // Only the digits are taken here and 年 stays in the text to be copied: 1998年 reads 一九九八年.
        // In the branch below there is no such word, so it is written.
        if (startsWith(k, kNian)) {
            readDigit(m_pos, m_pos + 4, false);
            m_pos += 4;
            m_afterNumber = false;
            return 1;
        }
        if ((m_mode & TpModeDate) && terminatorAt(m_pos + 4)) {
            readDigit(m_pos, m_pos + 4, false);
            put(kNian);
            m_pos += 4;
            m_afterNumber = false;
            return 1;
        }
    }
    return 0;
}

namespace {
int fieldValue(const std::string &w, int from, int n) {
    // Expects n digits at from and does not check them. The callers pass two at most, so the value
    // stays below 100; no digits give 0.
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (w[from + i] - '0');
    return v;
}
}  // namespace

// Reads year, month and day, as in 2021/5/3, 98-5-3 or '05/5/03, and a four-digit year with a
// month alone. With the day first, the second field is the day and the third the month.
int TextProcess::processYearMonthDay() {
    bool dayFirst = (m_mode & TpModeDayFirst) != 0;
    int limit2 = dayFirst ? 31 : 12, limit3 = dayFirst ? 12 : 31;
    int i = m_pos;
    int yearFrom, yearLen;
    const char *century = nullptr;
    bool apostrophe = at(i) == '\'';
    if (apostrophe) {
        yearFrom = i + 1;
        yearLen = digitRun(yearFrom);
        if (yearLen > 2) return 0;
        // Two-digit years below 50 belong to the twenties and the others to the nineties: '05 is
        // 二零零五, '98 is 一九九八.
        century = fieldValue(m_w, yearFrom, yearLen) < 50 ? kCentury20 : kCentury19;
    } else {
        yearFrom = i;
        yearLen = digitRun(i);
        // Without an apostrophe two digits count as a year only if they begin with 8 or 9; others
        // could as well be a month or a day.
        if (yearLen == 2 && (at(i) == '8' || at(i) == '9'))
            century = kCentury19;
        else if (yearLen != 4)
            return 0;
    }
    int k = yearFrom + yearLen;
    int sep = at(k);
    if (sep != '/' && sep != '-') return 0;
    int f2 = k + 1, n2 = digitRun(f2);
    if (n2 < 1 || n2 > 2) return 0;
    int v2 = fieldValue(m_w, f2, n2);
    if (v2 < 1 || v2 > limit2) return 0;
    k = f2 + n2;
    int f3 = -1, n3 = 0;
    // Both separators must be the same, so 2021/5-3 is refused.
    if (at(k) == sep) {
        f3 = k + 1;
        n3 = digitRun(f3);
        if (apostrophe ? n3 != 2 : (n3 < 1 || n3 > 2)) return 0;
        int v3 = fieldValue(m_w, f3, n3);
        if (v3 < 1 || v3 > limit3) return 0;
        k = f3 + n3;
        if (!terminatorAt(k)) return 0;
    } else if (!apostrophe && yearLen == 4 && !dayFirst && terminatorAt(k)) {
        // year and month alone
    } else {
        return 0;
    }
    if (century) put(century);
    readDigit(yearFrom, yearFrom + yearLen, false);
    put(kNian);
    int mFrom = f2, mLen = n2, dFrom = f3, dLen = n3;
    // The fields change places, because the month is spoken before the day in either order.
    if (dayFirst && f3 >= 0) {
        mFrom = f3;
        mLen = n3;
        dFrom = f2;
        dLen = n2;
    }
    readInteger(mFrom, mFrom + mLen, 1);
    put(kYue);
    // The position must be set before processWeek, which looks for a weekday from there.
    m_pos = k;
    m_afterNumber = false;
    if (dFrom >= 0) {
        readInteger(dFrom, dFrom + dLen, 1);
        put(kRi);
        processWeek();
    }
    return 1;
}

// Reads dates that start with the month, or with the day in day-first mode. The year, if there is
// one, comes last in the text but is spoken first: 5/3/2021 is 二零二一年五月三日.
int TextProcess::processMonthDayYear() {
    bool dayFirst = (m_mode & TpModeDayFirst) != 0;
    bool dateMode = (m_mode & TpModeDate) != 0;
    int limit1 = dayFirst ? 31 : 12, limit2 = dayFirst ? 12 : 31;
    int f1 = m_pos, n1 = digitRun(f1);
    if (n1 < 1 || n1 > 2) return 0;
    int v1 = fieldValue(m_w, f1, n1);
    if (v1 < 1 || v1 > limit1) return 0;
    int k = f1 + n1;
    // In date mode a lone field is a month, or a day with the day first. The space that kModeEnd
    // puts behind the content of a say-as form satisfies the test.
    if (dateMode && (k >= m_len || spaceAt(k))) {
        readInteger(f1, k, 1);
        put(dayFirst ? kRi : kYue);
        m_pos = k;
        m_afterNumber = false;
        return 1;
    }
    int sep = at(k);
    if (sep != '/' && sep != '-') return 0;
    int f2 = k + 1, n2 = digitRun(f2);
    if (n2 < 1 || n2 > 2) {
        // month and four-digit year, with the day first
        if (!(dayFirst && n2 == 4 && v1 <= 12 && terminatorAt(f2 + 4))) return 0;
        // In day-first mode 5/2021 is month and year and reads 二零二一年五月.
        readDigit(f2, f2 + 4, false);
        put(kNian);
        readInteger(f1, f1 + n1, 1);
        put(kYue);
        m_pos = f2 + 4;
        m_afterNumber = false;
        return 1;
    }
    int v2 = fieldValue(m_w, f2, n2);
    if (v2 < 1 || v2 > limit2) return 0;
    k = f2 + n2;
    int yFrom = -1;
    if (at(k) == sep && digitRun(k + 1) == 4 && terminatorAt(k + 5)) {
        yFrom = k + 1;
        k += 5;
    } else if (terminatorAt(k)) {
        // Outside date mode two fields alone are a date only if one has a leading zero: 05/03 is,
        // while 5/3 is left to be read as a fraction or division.
        if (!dateMode && at(f1) != '0' && at(f2) != '0') return 0;
    } else {
        return 0;
    }
    if (yFrom >= 0) {
        readDigit(yFrom, yFrom + 4, false);
        put(kNian);
    }
    int mFrom = dayFirst ? f2 : f1, mLen = dayFirst ? n2 : n1;
    int dFrom = dayFirst ? f1 : f2, dLen = dayFirst ? n1 : n2;
    readInteger(mFrom, mFrom + mLen, 1);
    put(kYue);
    readInteger(dFrom, dFrom + dLen, 1);
    put(kRi);
    m_pos = k;
    m_afterNumber = false;
    processWeek();
    return 1;
}

int TextProcess::processTime() {
    int f1 = m_pos, n1 = digitRun(f1);
    if (n1 < 1) return 0;
    bool timeMode = (m_mode & TpModeTime) != 0;
    const char *half = nullptr;
    int hFrom = f1, hLen = n1, mFrom = -1, mLen = 0, sFrom = -1, sLen = 0, end;
    // Minutes and seconds with their marks: 5'05" reads 五分零五秒, and 9"58 reads 九秒五八 with the digits
    // behind the mark read singly. A minute mark needs the second mark after it.
    if (n1 <= 2 && (at(f1 + n1) == '\'' || at(f1 + n1) == '"')) {
        int v1 = fieldValue(m_w, f1, n1);
        if (v1 > 59) return 0;
        int k = f1 + n1;
        int secFrom = -1, secLen = 0;
        if (at(k) == '\'') {
            secFrom = k + 1;
            secLen = digitRun(secFrom);
            if (secLen > 2 || (secLen && fieldValue(m_w, secFrom, secLen) > 59)) return 0;
            k = secFrom + secLen;
            if (at(k) != '"') return 0;
        }
        ++k;
        int frac = digitRun(k);
        if (frac > 3) return 0;
        readInteger(f1, f1 + n1, 1);
        if (secFrom >= 0) {
            put(kFen);
            readInteger(secFrom, secFrom + secLen, 2);
        }
        put(kMiao);
        readDigit(k, k + frac, false);
        m_pos = k + frac;
        m_afterNumber = false;
        return 1;
    }
    // In time mode four digits need no colon: 0930p reads 下午九点三十分. The letters a and p ask for an
    // hour up to 12, h allows the full day.
    if (timeMode && n1 == 4) {
        int h = fieldValue(m_w, f1, 2), m = fieldValue(m_w, f1 + 2, 2);
        int k = f1 + 4, c = at(k);
        bool ok = false;
        if (c == 'a' || c == 'p') {
            ok = h <= 12;
            half = c == 'a' ? kShangWu : kXiaWu;
            ++k;
        } else if (c == 'h') {
            ok = true;
            ++k;
        } else {
            ok = k >= m_len || isSpace(c);
        }
        if (!ok || h > 23 || m > 59) return 0;
        hLen = 2;
        mFrom = f1 + 2;
        mLen = 2;
        end = k;
    } else {
        if (n1 > 2 || fieldValue(m_w, f1, n1) > 23 || at(f1 + n1) != ':') return 0;
        mFrom = f1 + n1 + 1;
        mLen = digitRun(mFrom);
        // Minutes need exactly two digits, which leaves 3:2 to be read as a ratio.
        if (mLen != 2 || fieldValue(m_w, mFrom, 2) > 59) return 0;
        end = mFrom + 2;
        if (at(end) == ':' && digitRun(end + 1) >= 1) {
            sFrom = end + 1;
            sLen = digitRun(sFrom);
            if (sLen > 2 || fieldValue(m_w, sFrom, sLen) > 59) return 0;
            end = sFrom + sLen;
        }
        // In number mode 3:20 is refused and becomes a ratio, 三比二十. A leading zero in either part,
        // as in 03:20 or 3:05, or a seconds field still makes it a time.
        if (sFrom < 0 && (m_mode & TpModeNumber) && !(n1 == 2 && at(f1) == '0') && at(mFrom) != '0')
            return 0;
        int k = end;
        while (at(k) == ' ' || at(k) == '\t' || at(k) == ',') ++k;
        // Only capitals count, and no letter or digit may follow, so the start of a longer word is
        // not taken. The half of the day is written before the hour: 9:30 PM reads 下午九点三十分.
        if ((startsWith(k, "AM") || startsWith(k, "PM")) && !letterAt(k + 2) && !digitAt(k + 2)) {
            half = at(k) == 'A' ? kShangWu : kXiaWu;
            end = k + 2;
        }
    }
    if (half) put(half);
    readInteger(hFrom, hFrom + hLen, 1);
    put(kDian);
    readInteger(mFrom, mFrom + mLen, 2);
    put(kFen);
    if (sFrom >= 0) {
        readInteger(sFrom, sFrom + sLen, 2);
        put(kMiao);
    }
    m_pos = end;
    m_afterNumber = false;
    return 1;
}

// Reads a weekday in brackets or after a comma behind a date: (Mon) adds 星期一 after a comma. It is
// optional, so the answer is 1 in any case, and m_pos moves only when a name was found.
int TextProcess::processWeek() {
    int k = m_pos;
    while (spaceAt(k)) ++k;
    int open = at(k);
    if (open != '(' && open != ',') return 1;
    ++k;
    while (spaceAt(k)) ++k;
    int from = k;
    while (letterAt(k)) ++k;
    int n = k - from;
    if (open == '(') {
        if (at(k) != ')') return 1;
    } else {
        int c = at(k);
        if (!(k >= m_len || c >= 0x80 || isSpace(c) || (c && strchr(";,.?!", c)))) return 1;
    }
    // A word of three letters is compared with the short names, any other length with the long
    // ones; the case must match.
    const char *const *names = n == 3 ? kWeekShort : kWeekLong;
    for (int d = 0; d < 7; ++d) {
        if (static_cast<int>(strlen(names[d])) == n &&
            memcmp(m_w.data() + from, names[d], n) == 0) {
            put(",");
            put(kWeekday[d]);
            m_pos = open == '(' ? k + 1 : k;
            return 1;
        }
    }
    return 1;
}

// ---- currency, addresses, operators and Latin text ----

int TextProcess::processCurrency() {
    // Remembers where the sign's word begins in the output, for the case that no amount follows.
    size_t signAt = m_out->size();
    int sign = at(m_pos);
    bool hadSign = sign == '+' || sign == '-';
    if (hadSign) {
        // The sign is spoken before the amount: -$5 reads 负五美元. m_afterNumber is then cleared, or
        // processNumber would put a comma between them.
        put(sign == '+' ? kZheng : kFu);
        ++m_pos;
    }
    bool saved = m_afterNumber;
    m_afterNumber = false;
    int c = at(m_pos);
    // In currency mode an amount without a code gets 元: 100 reads 一百元.
    if (isDigit(c) && (m_mode & TpModeCurrency)) {
        size_t before = m_out->size();
        if (attempt(&TextProcess::processNumber) && m_out->size() > before) {
            put(kYuan);
            m_afterNumber = true;
            return 1;
        }
    }
    if (m_pos < m_len && c < 0x80 && !isDigit(c) && !isSpace(c)) {
        if (processMixText()) {
            // m_afterNumber is still false if processMixText copied letters instead of reading an
            // amount. The 正 or 负 written above, two bytes each, then gives way to the sign itself,
            // so -abc stays -abc.
            if (m_afterNumber || !hadSign) return 1;
            m_out->replace(signAt, strlen(kFu), 1, static_cast<char>(sign));
            return 1;
        }
    }
    m_afterNumber = saved;
    return 0;  // attempt() restores position and output
}

// The euro sign at i: the single byte 0x80, or the two bytes A2E3 that
// text given in UCS-2 or UTF-8 becomes; its length, 0 for none.
int TextProcess::euroAt(int i) const {
    if (at(i) == 0x80) return 1;
    return at(i) == 0xa2 && at(i + 1) == 0xe3 ? 2 : 0;
}

// Takes a euro sign, then a currency code with its amount, then an address, and last a run of
// Latin letters with the digits joined to it. Every path returns 1.
int TextProcess::processMixText() {
    const int start = m_pos;
    if (const int euro = euroAt(m_pos)) {
        int k = m_pos + euro;
        // A sign may stand between the euro sign and the digits. €5 reads 五欧元, and without an
        // amount the sign itself is named.
        if (at(k) == '+' || at(k) == '-') ++k;
        if (digitAt(k)) {
            m_pos += euro;
            if (attempt(&TextProcess::processNumber)) {
                put(kEuro);
                m_afterNumber = true;
                return 1;
            }
            m_pos = start;
        }
        put(kEuroSign);
        m_pos += euro;
        m_afterNumber = false;
        return 1;
    }
    for (const Currency &cur : kCurrency) {
        if (!startsWith(m_pos, cur.code)) continue;
        int k = m_pos + static_cast<int>(strlen(cur.code));
        int d = k;
        if (at(d) == '+' || at(d) == '-') ++d;
        // Without a number behind it the code is ordinary text, so USDA is not read as dollars.
        if (!digitAt(d)) continue;
        // The currency name may be written before the number is tried, so the mark taken here must
        // cover both; rollback lets the next code start clean.
        Mark m = mark();
        m_pos = k;
        m_afterNumber = false;
        if (cur.before) put(cur.name);
        if (!processNumber()) {
            rollback(m);
            continue;
        }
        put(cur.before ? kYuan : cur.name);
        m_afterNumber = true;
        return 1;
    }
    if (attempt(&TextProcess::processURL)) return 1;
    int k = m_pos;
    while (k < m_len) {
        int b = at(k);
        if (b >= 0x80 || isDigit(b) || isSpace(b)) break;
        // Point, apostrophe, underscore and hyphen stay inside the run; any other sign ends it.
        if (isPunct(b) && !strchr(".'_-", b)) break;
        ++k;
    }
    put(m_w.data() + m_pos, k - m_pos);
    bool copied = k > m_pos;
    m_pos = k;
    int b = at(k);
    if (k < m_len && isPunct(b) && !copied) {
        putByte(b);
        ++m_pos;
    } else if (copied && digitAt(k)) {
        int j = k;
        bool point = false;
        // Digits joined to letters are read here: B52 gives 五二, A100 gives 一百. The bound takes at
        // most 17 bytes, and points at the end are handed back as full stops.
        while ((digitAt(j) || at(j) == '.') && j - k < 17) {
            if (at(j) == '.') point = true;
            ++j;
        }
        int readEnd = j;
        while (readEnd > k && at(readEnd - 1) == '.') --readEnd;
        // The last two digits decide a multiple of 100; a lone 0 counts as one.
        int d1 = at(readEnd - 1), d2 = readEnd - 2 >= k ? at(readEnd - 2) : '0';
        bool hundreds = d1 == '0' && d2 == '0';
        if (point || !hundreds)
            readDigit(k, readEnd, false);
        else
            readInteger(k, readEnd, 0);
        m_pos = readEnd;
    }
    if (m_pos == start) {
        int n = at(start) >= 0x81 && m_pos + 1 < m_len ? 2 : 1;
        put(m_w.data() + m_pos, n);
        m_pos += n;
    }
    return 1;
}

int TextProcess::processURL() {
    const int start = m_pos;
    if (start > 0) {
        int p = at(start - 1);
        // An address may not start in the middle of a word, so the byte before it must be a space,
        // a sign of this list or part of a Chinese character.
        bool ok = isSpace(p) || p >= 0x80 || (p && strchr(";,.?!:()[]<>", p)) ||
                  (start >= 2 && at(start - 2) >= 0x80);
        if (!ok) return 0;
    }
    bool web = false, mail = false;
    int i = start;
    int readFrom = start;
    if (startsWith(start, "http://") && m_len - start > 7) {
        web = true;
        i = start + 7;
        readFrom = i;
    }
    for (; i < m_len; ++i) {
        int c = at(i);
        if (isAsciiLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-') continue;
        if (c == '/' && web) continue;
        if (c == '@') {
            // A second @ cannot belong to one address.
            if (mail) return 0;
            mail = true;
            continue;
        }
        if (c == '?' || terminatorAt(i)) break;
        return 0;
    }
    int end = i;
    if (end == start || at(end - 1) == '.') return 0;
    if (mail && !web) {
        // An e-mail address stays as written: the romanizer's own address
        // reader and the engine read its signs in the sentence's language
        // (a Chinese 点 or "at" written here would be read in an English one).
        put(m_w.data() + start, end - start);
        m_pos = end;
        m_afterNumber = false;
        return 1;
    }
    if (web) {
        put("http, ");
    } else if (!mail) {
        if (!(m_mode & TpModeAddress) || !startsWith(start, "www.")) return 0;
    }
    for (int k = readFrom; k < end; ++k) {
        int c = at(k);
        if (c == '.')
            put(kDian);
        else if (c == '/')
            put(kXieGang);
        else if (isDigit(c))
            put(kDigitName[c - '0']);
        else if (c == '@')
            put(" at ");
        else
            putByte(c);
    }
    m_pos = end;
    m_afterNumber = false;
    return 1;
}

int TextProcess::processOperator() {
    int c = at(m_pos);
    // Only number mode speaks the signs: 3+5=8 reads 三加五等于八. In other modes the sign is copied.
    // Clearing m_afterNumber keeps the comma away from the next number.
    if (m_mode & TpModeNumber) {
        switch (c) {
        case '+':
            put("\xBC\xD3" /* 加 */);
            break;
        case '-':
            put("\xBC\xF5" /* 减 */);
            break;
        case '/':
            put(kChuYi);
            break;
        case '=':
            put("\xB5\xC8\xD3\xDA" /* 等于 */);
            break;
        default:
            put("\xB3\xCB" /* 乘 */);
            break;
        }
    } else {
        putByte(c);
    }
    ++m_pos;
    m_afterNumber = false;
    return 1;
}

// ---- annotations ----

int TextProcess::matchAnnotation(int i) const {
    // Gives the index in kModeAnno or -1. A letter right after the four bytes rules the entry out,
    // so `numb is not `num.
    if (m_len - i < 4) return -1;
    for (int k = 0; k < static_cast<int>(sizeof kModeAnno / sizeof kModeAnno[0]); ++k)
        if (memcmp(m_w.data() + i, kModeAnno[k].text, 4) == 0 && !letterAt(i + 4)) return k;
    return -1;
}

void TextProcess::addAnnotation(int index) {
    // The new mode replaces the old reading modes in the upper half; the flags in the lower half
    // stay.
    m_mode = (m_mode & 0xffffu) | kModeAnno[index].mode;
}

// Handles a grave accent at m_pos in this order: a lone sign, a reading mode, a bracketed form,
// and the annotations that are passed on. Whatever else begins with it is dropped, and every path
// moves m_pos forward.
int TextProcess::processAnnotation() {
    const int i = m_pos;
    // Drops the annotation with the non-space ASCII bytes glued to it.
    auto drop = [&]() {
        int k = i + 1;
        while (k < m_len && at(k) < 0x80 && !isSpace(at(k))) ++k;
        m_pos = k;
        return 1;
    };
    if (spaceAt(i + 1)) {
        putByte('`');
        ++m_pos;
        return 1;
    }
    int mode = matchAnnotation(i);
    if (mode >= 0) {
        addAnnotation(mode);
        m_pos += 4;
        return 1;
    }
    if (at(i + 1) == '[') {
        int k = i + 2;
        while (k < m_len && (isAsciiLetter(at(k)) || isDigit(at(k)) || strchr("+:.?", at(k)))) ++k;
        if (at(k) == ']' && k < m_len) {
            // A well-formed bracket goes to the output as it is. Otherwise the grave accent is
            // written with a space behind it and the rest is read as ordinary text.
            put(m_w.data() + i, k + 1 - i);
            m_pos = k + 1;
        } else {
            put("` ");
            ++m_pos;
        }
        return 1;
    }
    if (startsWith(i, "`ui") && (i + 3 >= m_len || spaceAt(i + 3))) {
        int n = i + 3 < m_len ? 4 : 3;
        put(m_w.data() + i, n);
        m_pos += n;
        return 1;
    }
    struct Value {
        const char *name;
        bool one;  // exactly one digit
    };
    // These go to the output with their digits and one space: `vb50 is passed on. Entries marked
    // true take exactly one digit, so `ty12 is dropped.
    static const Value kValues[] = {{"`vb", false},
                                    {"`vv", false},
                                    {"`vs", false},
                                    {"`ty", true},
                                    {"`ts", true},
                                    {"`cr", true},
                                    {"`epf", false},
                                    {"`p", false}};
    for (const Value &v : kValues) {
        int n = static_cast<int>(strlen(v.name));
        if (!startsWith(i, v.name) || m_len - i < n + (v.name[1] == 'p' && n == 2 ? 2 : 1))
            continue;
        int d = digitRun(i + n);
        if (d == 0 || (v.one && d != 1)) return drop();
        int digit = at(i + n) - '0';
        // `ty1 switches the digit reading of four-digit numbers on, `ty0 switches it off, and
        // other digits leave it as it was.
        if (v.one && v.name[2] == 'y') m_fourDigit = digit == 1 ? 1 : digit == 0 ? 0 : m_fourDigit;
        if (v.one && v.name[2] == 's') {
            // `ts0 and `ts1 clear all modes and flags; `ts2 and `ts3 only add the dotted digit
            // reading.
            if (digit == 0 || digit == 1) m_mode = 0;
            if (digit == 2 || digit == 3) m_mode |= TpDottedDigits;
        }
        put(m_w.data() + i, n + d);
        putByte(' ');
        m_pos = i + n + d;
        return 1;
    }
    return drop();
}

bool romNormalise(TextProcess *normaliser, const char *text, int length, int annotationsInText,
                  char **out, int *outLength) {
    // The results are cleared first, so after any failure the caller finds null and 0 where it
    // passed pointers.
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    // A length of zero or less is refused here, so processText never has to measure the text
    // itself on this path.
    if (!normaliser || !text || !out || !outLength || !annotationsInText || length <= 0)
        return false;
    try {
        std::string result;
        normaliser->processText(text, length, result);
        // The copy comes from malloc and belongs to the caller, who releases it with free. The
        // closing zero is not counted in outLength.
        char *copy = static_cast<char *>(malloc(result.size() + 1));
        if (!copy) return false;
        memcpy(copy, result.data(), result.size());
        copy[result.size()] = 0;
        *out = copy;
        *outLength = static_cast<int>(result.size());
        return true;
    } catch (const std::bad_alloc &) {
        // A lack of memory inside the C++ strings becomes a plain false, like a failed malloc
        // above.
        return false;
    }
}
