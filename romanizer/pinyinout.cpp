// Writing a sentence's word list as annotated pinyin: output groups, word
// annotations, readings, and the expansion of category and stress codes.
#include <stdio.h>
#include <string.h>

#include <string>

#include "romanizer.h"

namespace {

const char kPause40[] = " `p40 ";
// Suffixes read in the neutral tone at the end of a word.
const char *const ChiSpec8[] = {
    "\xB6\xF9"
    "er0",
    "\xD7\xD3"
    "zi0"};
// Full-width backquote and double vertical bar: their readings are escaped.
const char *const kChiSpecialChars[] = {"\xA3\xE0", "\xA1\xAC"};
const char *const DigitPinyin[] = {
    "ling2", "yi1", "er4", "san1", "si4", "wu3", "liu4", "qi1", "ba1", "jiu3"};

bool isTypeSymbol(int t) {
    return t == CT_CHISYMB || t == CT_PUNCT;
}

// A Latin group of a dash or dots alone ("--", "..."): the engine's English
// takes such a group as a word and then reads the annotation after it as
// letters, so it goes without one, as the pause it is.
bool pauseMarksOnly(const char *p, int n) {
    int marks = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '-' || c == '.')
            ++marks;
        else if (c != ' ' && !(c >= '\t' && c <= '\r'))
            return false;
    }
    return marks >= 2;
}

// A Latin group of underscores, quotation marks or commas alone (a line to
// write on, ____, *___, a quote or comma standing apart): heard as a blank.
// As a group of its own the engine's English would read the annotation
// after it as letters; without one, by its Chinese name.
bool blankMarksOnly(const char *p, int n) {
    bool mark = false;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '_' || c == '"' || c == '\'' || c == ',')
            mark = true;
        else if (c != '*' && c != ' ' && !(c >= '\t' && c <= '\r'))
            return false;
    }
    return mark;
}

}  // namespace

int Romanizer::lookupProp(int first, WordProperty *group) {
    int count = m_words.count();
    *group = *m_words.at(first);
    int type = group->m_eType;
    int taken = 1;
    bool single = true;
    for (int j = first + 1; j < count; ++j) {
        WordProperty *nd = m_words.at(j);
        int cls = nodeClass(nd);
        bool join = false;
        if (taken > 1 && !(nd->m_eType == CT_SPACE || nd->m_nLink == 2 || nd->m_nLink == 4 ||
                           nd->m_nLink == 5 || (isTypeSymbol(nd->m_eType) && cls == 'B')))
            break;
        if (nd->m_nLink == 2) {
            if (group->m_nChars + nd->m_nChars > 8 && nd->m_eType == CT_CHICHAR) break;
            join = true;
        } else if (nd->m_eType == CT_SPACE) {
            WordProperty *after = m_words.getNext(nd);
            // In an English sentence the space after a word is the word's:
            // one blank between words, as the engine's English takes two
            // after a period for a sentence end (Mr. Smith); in Chinese
            // text after a word that ends with a period (Dr. Wang).
            const WordProperty *before = m_words.at(j - 1);
            const bool period = before->m_nBytes > 0 && before->m_pSrc[before->m_nBytes - 1] == '.';
            join = nd->m_nUnits == 0 || j == count - 1 ||
                   (after && after->m_eType != CT_CHICHAR && nodeClass(after) == 'B') ||
                   (type == CT_LETTER && (m_latinPiece || period));
            if (!join) break;
        } else if (type == CT_SPACE) {
            break;
        } else if (isTypeSymbol(nd->m_eType) && (cls == 'B' || cls == 'M') &&
                   type != CT_ANNOTATION) {
            join = true;
        } else {
            int gcls = isTypeSymbol(type) ? group->m_cGCat : 0;
            switch (type) {
            case CT_LETTER:
                join = nd->m_eType != CT_CHICHAR && cls == 'B';
                break;
            case CT_DIGIT:
                join = nd->m_eType == CT_DIGIT && nodeClass(m_words.at(j - 1)) != 'M';
                break;
            case CT_CHICHAR:
                join = nd->m_nLink == 4 || nd->m_nLink == 5;
                break;
            default:
                if (isTypeSymbol(type) && (gcls == 'B' || gcls == 'M') && single) {
                    join = true;
                    group->m_cGCat = nd->m_cGCat;
                    group->m_cStress = nd->m_cStress;
                    if (nd->m_eType == CT_CHICHAR || nd->m_eType == CT_LETTER ||
                        nd->m_eType == CT_DIGIT || nd->m_eType == CT_ANNOTATION)
                        type = nd->m_eType;
                } else if (isTypeSymbol(type) && gcls == 'A') {
                    if (nd->m_eType == CT_CHICHAR || nd->m_eType == CT_LETTER ||
                        nd->m_eType == CT_DIGIT)
                        break;
                    if ((isTypeSymbol(nd->m_eType) && (cls == 'C' || cls == 'D' || cls == 'I')) ||
                        cls == 'D' || cls == 'I') {
                        join = true;
                        group->m_cGCat = nd->m_cGCat;
                        group->m_cStress = nd->m_cStress;
                    }
                }
                break;
            }
            if (!join) break;
        }
        group->m_nBytes += nd->m_nBytes;
        group->m_nUnits += nd->m_nUnits;
        if (nd->m_eType == CT_CHICHAR) group->m_nChars += nd->m_nChars;
        ++taken;
        single = false;
    }
    group->m_eType = type;
    return taken;
}

bool Romanizer::appendAnnotation(const WordProperty &group, int first, int count) {
    char buf[64];
    int n = m_pending + group.m_nUnits;
    m_pending = 0;
    bool pending = false;
    std::string text = " ";
    switch (group.m_eType) {
    case CT_ANNOTATION:
    case CT_SPACE:
    case CT_PUNCT:
        pending = true;
        break;
    case CT_LETTER:
        snprintf(buf, sizeof buf, "`g%c.%d", 117, n);
        text += buf;
        break;
    case CT_DIGIT:
        // In an all-Latin sentence a number is an English word like the rest.
        snprintf(buf, sizeof buf, "`g%c.%d", m_latinPiece ? 117 : 22, n);
        text += buf;
        break;
    case CT_CHISYMB:
        // In an English sentence its signs are English to read too.
        snprintf(buf, sizeof buf, "`g%c.%d", group.m_cGCat == 'C' || m_latinPiece ? 117 : 120, n);
        text += buf;
        break;
    default:
        if (!group.m_cGCat) {
            pending = true;
        } else if (group.m_cStress > 1 && group.m_cGCat != 120) {
            snprintf(buf, sizeof buf, "`g%c%c.%d", group.m_cGCat, group.m_cStress, n);
            text += buf;
        } else {
            snprintf(buf, sizeof buf, "`g%c.%d", group.m_cGCat, n);
            text += buf;
        }
        break;
    }
    if (!pending) {
        text += "_";
    } else if (first + count >= m_words.count()) {
        snprintf(buf, sizeof buf, "`g%c.%d_", m_latinPiece ? 117 : 120, n);
        text += buf;
    } else {
        m_pending = n;
    }
    return m_output.append(text.c_str());
}

bool Romanizer::processSpecialDigit(const WordProperty *node, std::string *out) {
    const char *digits = m_words.pinyin(node);
    if (!digits) return true;
    size_t n = strlen(digits);
    if (n == 2 && digits[0] == '1' && digits[1] >= '0' && digits[1] <= '9') {
        *out += "shi2";
        if (digits[1] != '0') *out += DigitPinyin[digits[1] - '0'];
        return true;
    }
    for (size_t i = 0; i < n; ++i)
        if (digits[i] >= '0' && digits[i] <= '9')
            *out += digits[i] == '1' && node->m_bPhone ? "yao1" : DigitPinyin[digits[i] - '0'];
    return true;
}

bool Romanizer::ChiWordToPinyin(WordProperty *node, OutputBuffer &out) {
    const char *text = node->m_pSrc;
    int chars = node->m_nChars;
    if (!m_chDict || !m_specDict || !m_internalDict) return true;
    size_t from = out.length();
    char homograph[80] = {0};
    if (chars >= 2 && chars <= 8) {
        const uint8_t *e = m_chDict->wordLookup(CHIDICT_HOMOGRAPH, text, chars);
        if (e) PinYin::Code2Pinyin(e + 2 * chars, homograph, chars);
    }
    if (homograph[0]) {
        if (!out.append(homograph)) return false;
    } else if (const char *attached = m_words.pinyin(node)) {
        if (!out.append(attached)) return false;
    } else if (chars >= 2 && m_specDict->processChiSpec81(node, out)) {
    } else if (chars == 1 && m_specDict->processChiSpecA(node, out)) {
    } else if (chars >= 1 && chars <= 3 && m_specDict->processChiSpec6(node, out)) {
    } else {
        const char *c = text;
        for (int i = 0; i < chars; ++i) {
            int len = CHDict::charBytes(c);
            if (len <= 0) break;
            if (!m_specDict->processToneSandhi(node, i, c, out)) {
                const char *suffix = nullptr;
                // processChiSpec8: the last character of a word of two or
                // more, when ChiSpec8 lists it, reads the entry's suffix.
                if (chars >= 2 && i == chars - 1 && len == 2) {
                    for (const char *s : ChiSpec8)
                        if (!memcmp(s, c, 2)) suffix = s + 2;
                }
                if (suffix) {
                    if (!out.append(suffix)) return false;
                } else if (chars == 1 && node->m_nLink == 0 &&
                           m_specDict->processChiSpec9(node, out)) {
                } else {
                    std::string r = defaultReading(c);
                    if (r.empty()) {
                        const char *f = m_chDict->getFixedReading(c, len);
                        if (f) r = f;
                    }
                    if (!out.append(r.c_str())) return false;
                }
            }
            c += len;
        }
    }
    m_internalDict->attachChiWordPinyin(out, node, from);
    return true;
}

bool Romanizer::wordToPinyin(const WordProperty &group, int first, int count) {
    WordProperty *head = m_words.at(first);
    if (group.m_eType == CT_CHICHAR && head->m_eType == CT_CHISYMB && head->m_nLink == 1 &&
        m_words.getPrevNoSpace(head) && !m_output.append(kPause40))
        return false;
    if (m_specDict) {
        m_specDict->setGroupGCat(group.m_cGCat);
        m_specDict->setAnnotationFrom(m_output.length());
    }
    if (group.m_eType == CT_LETTER && group.m_pSrc &&
        blankMarksOnly(group.m_pSrc, group.m_nBytes)) {
        // At the sentence's end it leaves nothing (the end follows the word
        // before it).
        if (first + count >= m_words.count()) {
            m_pending = 0;
            return true;
        }
        WordProperty blank = group;
        blank.m_eType = CT_SPACE;
        return appendAnnotation(blank, first, count) && m_output.append(" ", 1);
    }
    if (group.m_eType == CT_LETTER && group.m_pSrc &&
        pauseMarksOnly(group.m_pSrc, group.m_nBytes)) {
        WordProperty pause = group;
        pause.m_eType = CT_SPACE;
        if (!appendAnnotation(pause, first, count)) return false;
    } else if (!appendAnnotation(group, first, count)) {
        return false;
    }
    for (int j = first; j < first + count; ++j) {
        WordProperty *nd = m_words.at(j);
        std::string text;
        bool ok = true;
        switch (nd->m_eType) {
        case CT_ANNOTATION:
            ok = processSpecialChar(m_output, nd->m_pSrc, static_cast<size_t>(nd->m_nBytes));
            break;
        case CT_SPACE: {
            WordProperty *next = m_words.getNext(nd);
            if (count == 1 && !(next && next->m_eType != CT_CHICHAR && nodeClass(next) == 'B'))
                ok = m_output.append(" ", 1);
            break;
        }
        case CT_LETTER:
            if (const char *r = m_words.pinyin(nd))
                ok = m_output.append(r);
            else
                ok = processSpecialChar(m_output, nd->m_pSrc, static_cast<size_t>(nd->m_nBytes));
            break;
        case CT_DIGIT:
            if (nd->m_nLink == 7) {
                processSpecialDigit(nd, &text);
                ok = m_output.append(text.c_str());
            } else if (const char *r = m_words.pinyin(nd)) {
                ok = m_output.append(r);
            }
            break;
        case CT_CHICHAR:
            ok = ChiWordToPinyin(nd, m_output);
            if (ok && m_specDict && nd->m_nChars <= 2) m_specDict->processChiSpec5(m_output, nd);
            break;
        default: {
            const char *r = m_words.pinyin(nd);
            if (!r) {
                ok = processSpecialChar(m_output, nd->m_pSrc, static_cast<size_t>(nd->m_nBytes));
            } else {
                bool special = static_cast<unsigned char>(nd->m_pSrc[0]) < 0x80;
                for (const char *s : kChiSpecialChars)
                    if (!memcmp(nd->m_pSrc, s, 2)) special = true;
                if (special)
                    ok = processSpecialChar(m_output, r, strlen(r));
                else if (strspn(r, " ") < strlen(r))
                    ok = m_output.append(r);
            }
            if (ok && nd->m_cGCat == 'P') ok = m_output.append(kPause40);
            break;
        }
        }
        if (!ok) return false;
    }
    return true;
}

// A sign whose reading is a fraction of what follows (qian1fen1zhi1):
// said before the number it stands after.
bool Romanizer::fractionSign(const WordProperty *node) const {
    static const char kOf[] = "fen1zhi1";
    const char *reading = node->m_eType == CT_CHISYMB ? m_words.pinyin(node) : nullptr;
    const size_t n = reading ? strlen(reading) : 0;
    return n > sizeof kOf - 1 && strcmp(reading + n - (sizeof kOf - 1), kOf) == 0;
}

int Romanizer::SentenceToPinyin() {
    int dropped = compressList();
    m_words.setAtFirst();
    int marks = outputIndexOrParam(m_output, 0);
    if (marks < 0) return -1;
    int count = m_words.count();
    int position = 0;
    // Every write grows the output as it needs: one group can be far
    // longer than any fixed margin.
    auto write = [&](WordProperty &group, int first, int n) {
        if (!wordToPinyin(group, first, n)) return false;
        for (int j = first; j < first + n; ++j) position += m_words.at(j)->m_nBytes;
        return true;
    };
    for (int i = 0; i < count && i < 128;) {
        WordProperty group;
        int n = lookupProp(i, &group);
        // A sign read as a fraction of (qian1fen1zhi1, per mille) is said
        // before its number, as Mandarin says 12 per mille: qian1fen1zhi1
        // shi2er4.
        WordProperty sign;
        int k = 0;
        // The sign alone: a mark after it stays after the number.
        if (group.m_eType == CT_DIGIT && i + n < count && i + n < 128 &&
            fractionSign(m_words.at(i + n))) {
            sign = *m_words.at(i + n);
            k = 1;
        }
        if ((k && !write(sign, i + n, k)) || !write(group, i, n)) {
            m_param->setError(RomErrMemory);
            return -1;
        }
        if (marks == 1) {
            marks = outputIndexOrParam(m_output, position);
            if (marks < 0) return -1;
        }
        i += n + k;
    }
    return dropped;
}

bool Romanizer::expandGCatandStress() {
    std::string in(m_output.text(), m_output.length());
    std::string out;
    out.reserve(in.size() + 64);
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] == '`' && i + 1 < in.size() && in[i + 1] == 'g' &&
            (i == 0 || in[i - 1] != '\\') && i + 2 < in.size() && in[i + 2] != '.') {
            out += "`g";
            uint8_t c = static_cast<uint8_t>(in[i + 2]);
            char name[4] = {0};
            CHDict::recoverGCat(name, c);
            if (name[0])
                out += name;
            else if (c < 0x20)
                out += "Xu";  // a code without a name is never left as a control byte
            else
                out += static_cast<char>(c);
            i += 3;
            if (c != 'u' && i < in.size() && in[i] != '.') {
                uint8_t code = static_cast<uint8_t>(in[i]);
                size_t us = in.find('_', i);
                std::string tones;
                if (us != std::string::npos)
                    for (size_t k = us + 1; k < in.size() && in[k] != ' '; ++k)
                        if (in[k] >= '0' && in[k] <= '9') tones += in[k];
                char pattern[16] = {0};
                // A group joined at run time (相处得) has more syllables than its
                // word's pattern: the pattern follows its readings.
                if (!tones.empty() && tones.size() <= 8)
                    CHDict::groupStress(pattern, code, tones.c_str());
                // A pattern that does not fit the syllables written is left out.
                if (pattern[0]) out += pattern;
                ++i;
            }
            continue;
        }
        out += in[i++];
    }
    m_output.clear();
    return m_output.append(out.data(), out.size());
}
