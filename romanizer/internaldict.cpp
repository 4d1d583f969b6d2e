/*
 * Works on the sentence's word list, deciding which words join the one before them, which numbers
 * are read digit by digit, and which runs of characters are personal names. The decisions are left
 * in the nodes: the link in m_nLink, the category in m_cGCat and, where needed, a new reading. A
 * link of 0 means undecided, and the name search passes over nodes already linked, so links must
 * be set before it runs. When the pinyin is written, attachChiWordPinyin acts on links 4, 5 and 6.
 * Failures are reported through the instance's error, not through the return values.
 */
#include "internaldict.h"

#include <ctype.h>
#include <string.h>

#include <string>

#include "digitforms.h"

namespace {

const char kEr[] = "\xB6\xF9";  // 儿
// Titles before a surname: 大, 小, 老.
const char *const kChiPrefixTitle[] = {"\xB4\xF3", "\xD0\xA1", "\xC0\xCF"};

// Null or a node shorter than two bytes gives false, so a missing neighbour can be passed in
// directly.
bool startsWith(const WordProperty *w, const char *c) {
    return w && w->m_nBytes >= 2 && w->m_pSrc[0] == c[0] && w->m_pSrc[1] == c[1];
}

bool isChinese(const WordProperty *w) {
    return w && w->m_eType == CT_CHICHAR;
}

}  // namespace

// dict may be null, in which case ChangeSurName does nothing; the other three pointers are used
// without a test.
InternalDict::InternalDict(CHDict *dict, CHSpecDict *spec, RomInstParam *param,
                           WordsPropertyList *words)
    : m_dict(dict), m_spec(spec), m_param(param), m_words(words) {
    memset(m_work, 0, sizeof m_work);
}

// A brand name before its number, as in 波音 747. The length must be exactly 4 because isBrandNumber
// compares 4 bytes of the word; spaces between the two are skipped.
bool InternalDict::processInternalDict(WordProperty *node) {
    if (node->m_nChiBytes != 4) return false;
    WordProperty *num = m_words->getNextNoSpace(node);
    if (!num || !CHSpecDict::isNumber(num)) return false;
    const char *d = m_words->pinyin(num);
    if (!d || !digitforms::isBrandNumber(node->m_pSrc, d, static_cast<int>(strlen(d))))
        return false;
    // The type is set as well as the link, so that later tests for CT_DIGIT hold whatever kind of
    // node isNumber accepted.
    num->m_eType = CT_DIGIT;
    num->m_cGCat = 'D';
    num->m_nLink = 7;
    return true;
}

// Carries out a rule's outcome: a letter, optional spaces, an optional code byte and an optional
// reading in brackets. For example "d n[le5]" has the letter d, the code n and the reading le5.
// True means that the outcome was dealt with, even if no link was set.
bool InternalDict::applyAttachment(WordProperty *node, const CHSpecDict::Outcome &o, bool reading) {
    const char *p = o.text, *e = o.text + o.length;
    char letter = *p++;
    while (p < e && *p == ' ') ++p;
    // A ':' or '[' here means that the outcome has no code; 0 stands for that below and leaves the
    // categories alone.
    uint8_t code = p < e && *p != ':' && *p != '[' ? static_cast<uint8_t>(*p++) : 0;
    if (reading && p < e && *p == '[') {
        const char *q = p + 1;
        int k = 0;
        while (q < e && *q != ']' && k < CHSpecDict::WorkBytes - 1) m_work[k++] = *q++;
        m_work[k] = 0;
        if (k > 0 && q < e && *q == ']' && !m_words->setPinyin(node, m_work))
            m_param->setError(RomErrMemory);
    }
    WordProperty *prev = m_words->getPrevNoSpace(node);
    // With no Chinese word before it there is nothing to join, so no link is set and the code goes
    // to the node itself, whatever the letter.
    if (!isChinese(prev)) {
        if (code) node->m_cGCat = code;
        return true;
    }
    // Letters a, b and e link the node and give the code to the word before it; d recodes the node
    // and sets no link.
    switch (letter) {
    case 'a':
        node->m_nLink = 4;
        if (code) prev->m_cGCat = code;
        break;
    case 'b':
        // With code 119 the word before must have at least two characters; otherwise both nodes
        // stay as they are, yet the rule still counts as applied.
        if (code == 119 && prev->m_nChars < 2) break;
        node->m_nLink = 2;
        if (code) prev->m_cGCat = code;
        break;
    case 'd':
        if (code) node->m_cGCat = code;
        break;
    case 'e':
        node->m_nLink = 5;
        if (code) prev->m_cGCat = code;
        break;
    default:
        break;
    }
    return true;
}

// Looks the key up in one rule table and applies its rule to the node. A key that is not listed is
// an ordinary false; a rule that is missing or cannot be processed also gives false, but sets
// RomErrRule.
bool InternalDict::attachBy(ChiSpecTable which, const char *key, int bytes, WordProperty *node) {
    const uint8_t *entry = m_spec->findWord(which, key, bytes);
    if (!entry) return false;
    int len = 0;
    const char *r = m_spec->ruleOf(m_spec->table(which), entry, &len);
    CHSpecDict::Outcome o;
    if (!r || !m_spec->processRule(node, r, len, &o)) {
        m_param->setError(RomErrRule);
        return false;
    }
    // Only the word tables give a reading in brackets.
    return applyAttachment(node, o, which != ChiSpec70);
}

// There are tables for words of one and of two characters; longer words go straight on to the
// category table.
bool InternalDict::processChiSpec7(WordProperty *node) {
    if (node->m_nChars < 1 || node->m_nChars > 2) return false;
    return attachBy(
        node->m_nChars == 1 ? ChiSpec71 : ChiSpec72, node->m_pSrc, node->m_nChiBytes, node);
}

bool InternalDict::processChiSpec70(WordProperty *node) {
    // The key is the category itself as a single byte, not text.
    char key[1] = {static_cast<char>(node->m_cGCat)};
    return attachBy(ChiSpec70, key, 1, node);
}

// Joins a surname to a title beside it. The title before is tried first and links the surname
// (老王); a title after it, known by category 76, is linked to the surname instead.
bool InternalDict::surnameTest(WordProperty *node) {
    if (node->m_nChars < 1 || node->m_nChars > 2 || !IsSurName(node->m_pSrc, node->m_nChiBytes))
        return false;
    WordProperty *prev = m_words->getPrevNoSpace(node);
    // The title is a word of its own (老王, 小李): a noun that merely starts
    // with one (老人, 大楼) is no title, and 区 after it stays qu1.
    if (isChinese(prev) && prev->m_nChars == 1) {
        for (const char *t : kChiPrefixTitle) {
            if (!startsWith(prev, t)) continue;
            node->m_nLink = 2;
            // The result is not looked at: the link stands even when no reading is found for the
            // surname.
            ChangeSurName(node);
            return true;
        }
    }
    WordProperty *next = m_words->getNextNoSpace(node);
    if (isChinese(next) && next->m_cGCat == 76) {
        next->m_nLink = 2;
        node->m_cGCat = 74;
        ChangeSurName(node);
        return true;
    }
    return false;
}

// The steps run from the most specific to the most general: the word's own rule, the rule of its
// category, the surname test, and last the class test. Each later step is reached only while the
// node has no link.
void InternalDict::processChineseWord(WordProperty *node) {
    WordProperty *prev = m_words->getPrevNoSpace(node);
    // Taken before the rules run, because a rule may change the node's category; the class test at
    // the end still uses this value.
    char major = CHSpecDict::majorClass(node->m_cGCat);
    if (major == 'M' && isChinese(prev) && prev->m_cGCat == 22) {
        node->m_nLink = 2;
        return;
    }
    bool byWord = processChiSpec7(node);
    bool byCategory = !byWord && processChiSpec70(node);
    // A category rule that applied rules out the surname test even if it set no link, whereas a
    // word rule that set none still lets the test run.
    if (!(byCategory && !byWord) && node->m_nLink == 0 && surnameTest(node)) return;
    if (node->m_nLink != 0) return;
    if (major == 'Q' && prev && prev->m_eType == CT_CHICHAR && prev->m_cGCat == 22) {
        node->m_nLink = 2;
        prev->m_cGCat = 23;
    }
}

// Marks a two-digit number, 10 to 99, that stands before a character listed in the table; 05 is
// refused for its leading 0.
bool InternalDict::processChiSpec31(WordProperty *number) {
    const char *d = m_words->pinyin(number);
    if (!d || strlen(d) != 2 || !isdigit(static_cast<unsigned char>(d[0])) ||
        !isdigit(static_cast<unsigned char>(d[1])) || d[0] == '0')
        return false;
    WordProperty *next = m_words->getNextNoSpace(number);
    if (!next) return false;
    // Both branches make sure that two bytes can be read as the key, and an ASCII character is
    // left out.
    bool oneChar = next->m_eType == CT_CHICHAR ? next->m_nChiBytes == 2
                                               : next->m_nChars == 1 && next->m_nBytes >= 2;
    if (!oneChar) return false;
    const uint8_t *entry = m_spec->findWord(ChiSpec31, next->m_pSrc, 2);
    if (!entry) return false;
    int len = 0;
    const char *r = m_spec->ruleOf(m_spec->table(ChiSpec31), entry, &len);
    // An empty rule accepts the character without conditions. The condition is tested on the word
    // after the number, not on the number.
    if (r && len > 0 && !m_spec->processCondition(next, r, len)) return false;
    number->m_nLink = 7;
    return true;
}

// Walks back from the number, looking for a telephone word that begins at most PhoneWordWindow
// bytes before it. The telephone word must lie within one node, though other characters may follow
// it there, as in 电话费.
bool InternalDict::afterPhoneWord(WordProperty *number) {
    int distance = 0;  // bytes from the end of the node looked at to the number
    for (WordProperty *w = m_words->getPrev(number); w && distance < digitforms::PhoneWordWindow;
         w = m_words->getPrev(w)) {
        bool chinese = isChinese(w);
        int bytes = chinese ? w->m_nChiBytes : w->m_nBytes;
        for (int k = 0; chinese && k < bytes;) {
            // The sum is the distance from the candidate's first byte to the number: 电话 with 16
            // bytes in between gives 4 + 16 = 20 and still counts, with 18 it does not.
            if (bytes - k + distance <= digitforms::PhoneWordWindow &&
                digitforms::phoneWordAt(w->m_pSrc + k, bytes - k))
                return true;
            // Stepping by characters keeps a match from starting at a trail byte; the step of 1
            // for an unusable length keeps the loop moving.
            int len = CHDict::charBytes(w->m_pSrc + k);
            k += len > 0 ? len : 1;
        }
        distance += bytes;
    }
    return false;
}

// A telephone number with its area code in brackets, (021)87654321: the
// brackets cut it into two numbers, the area code and the local number, and
// either is read digit by digit when the other stands on its side.
bool InternalDict::bracketedPhone(WordProperty *number) {
    auto bracket = [](const WordProperty *w, bool opening) {
        return w && w->m_eType != CT_CHICHAR && w->m_eType != CT_DIGIT &&
               digitforms::isAreaBracket(w->m_pSrc, w->m_nBytes, opening);
    };
    // Null for a missing node or one that is not digits, which phone() takes as no match.
    auto digits = [&](WordProperty *w) -> const char * {
        return w && w->m_eType == CT_DIGIT ? m_words->pinyin(w) : nullptr;
    };
    auto phone = [](const char *area, const char *local) {
        return area && local &&
               digitforms::isBracketedPhone(
                   area, static_cast<int>(strlen(area)), local, static_cast<int>(strlen(local)));
    };
    // First case, the number is the area code: both brackets must touch it, but spaces may follow
    // the closing one, as in (021) 87654321.
    WordProperty *prev = m_words->getPrev(number);
    WordProperty *next = m_words->getNext(number);
    if (bracket(prev, true) && bracket(next, false) &&
        phone(digits(number), digits(m_words->getNextNoSpace(next))))
        return true;
    // Second case, the number is the local one: step back over the closing bracket and the area
    // code to the opening bracket.
    prev = m_words->getPrevNoSpace(number);
    if (!bracket(prev, false)) return false;
    WordProperty *area = m_words->getPrev(prev);
    return bracket(area ? m_words->getPrev(area) : nullptr, true) &&
           phone(digits(area), digits(number));
}

// Tries the year first, then the telephone forms. Both set link 7, but m_bPhone is set for
// telephone numbers alone.
bool InternalDict::processDigitByDigit(WordProperty *number) {
    const char *d = m_words->pinyin(number);
    if (!d) return false;
    int n = static_cast<int>(strlen(d));
    // Spaces count on the left and are skipped on the right. A letter before the number therefore
    // spoils it only when it is joined on, while one after it does so even across a space.
    WordProperty *prev = m_words->getPrev(number);
    WordProperty *next = m_words->getNextNoSpace(number);
    auto nextStarts = [&](const char *word) { return isChinese(next) && startsWith(next, word); };
    bool digits = strspn(d, "0123456789") == static_cast<size_t>(n);
    // A year as the date reader takes it: four digits before 年, after the
    // start of the sentence, a Chinese word or a byte that ends a number.
    if (n == 4 && digits && nextStarts("\xC4\xEA" /* 年 */) &&
        (!prev || isChinese(prev) || prev->m_nBytes <= 0 ||
         digitforms::endsNumber(static_cast<unsigned char>(prev->m_pSrc[prev->m_nBytes - 1])))) {
        number->m_nLink = 7;
        return true;
    }
    // Telephone numbers: digits and hyphens after a telephone word (but a
    // date, an amount or a count: 电话 2004年, 电话费100元), or a form that
    // is one without a keyword. Letters
    // joined to it make it a code of another kind.
    if (strspn(d, "0123456789-") != static_cast<size_t>(n) ||
        (prev && prev->m_eType == CT_LETTER) || (next && next->m_eType == CT_LETTER))
        return false;
    // A number that has the form of a telephone number is accepted without asking what follows.
    // The words of noPhoneAfter overrule nothing but the nearness of a telephone word.
    bool phone = digitforms::isBarePhone(d, n) || bracketedPhone(number);
    if (!phone && afterPhoneWord(number))
        phone = !(isChinese(next) && digitforms::noPhoneAfter(next->m_pSrc, next->m_nBytes));
    if (!phone) return false;
    number->m_nLink = 7;
    number->m_bPhone = true;
    return true;
}

// Gives the node a capitalised surname reading, such as Ou1yang2 for 欧阳. False means that the node
// was left unchanged; true is returned even if storing the reading failed, with RomErrMemory set.
bool InternalDict::ChangeSurName(WordProperty *node) {
    if (!m_dict || node->m_nChiBytes < 2) return false;
    const char *p = node->m_pSrc, *end = p + node->m_nChiBytes;
    int first = CHDict::charBytes(p);
    if (first != 2) return false;
    char buf[16] = {0};
    // The table lists the surnames read otherwise than their defaults; the
    // others take the default reading with a capital.
    const char *sur = CHDict::GetSurNamePY(p, 2);
    if (sur) {
        // buf is zeroed and its last byte is left out of the copy, so the text stays terminated.
        strncpy(buf, sur, sizeof buf - 1);
    } else if (m_dict->getPinyinFromKey(p, buf) <= 0) {
        return false;
    }
    buf[0] = static_cast<char>(toupper(static_cast<unsigned char>(buf[0])));
    std::string reading = buf;
    for (p += first; p < end;) {
        int len = CHDict::charBytes(p);
        if (len <= 0) break;
        char r[16] = {0};
        // A later character without a reading is skipped; only the first one can make the method
        // give up.
        if (m_dict->getPinyinFromKey(p, r) > 0) reading += r;
        p += len;
    }
    if (!m_words->setPinyin(node, reading.c_str())) m_param->setError(RomErrMemory);
    return true;
}

// Looks for one two-byte character in three lists with consecutive ChiNameList values, starting at
// first, and returns 3, 2 or 1 for the list that has it. The first hit wins, so a character in
// several lists gets its highest weight; 0 means that it is in none.
int InternalDict::weight(const char *text, int bytes, ChiNameList first) const {
    if (bytes != 2 || CHDict::charBytes(text) != 2) return 0;
    for (int k = 0; k < 3; ++k) {
        const char *list = CHDict::nameList(static_cast<ChiNameList>(first + k));
        if (!list) continue;
        for (const char *p = list; p[0] && p[1]; p += 2)
            if (p[0] == text[0] && p[1] == text[1]) return 3 - k;
    }
    return 0;
}

int InternalDict::IsSurName(const char *text, int bytes) const {
    if (bytes == 2) return weight(text, bytes, NameSurname3);
    if (bytes != 4) return 0;
    const char *list = CHDict::nameList(NameDoubleSurname);
    if (!list) return 0;
    size_t n = strlen(list);
    // Records are 5 bytes, a two-character surname and its weight as a digit, hence the step of 5.
    for (size_t i = 0; i + 5 <= n; i += 5)
        if (!memcmp(list + i, text, 4) && list[i + 4] >= '0' && list[i + 4] <= '9')
            return list[i + 4] - '0';
    return 0;
}

int InternalDict::IsMidName(const char *text, int bytes) const {
    return weight(text, bytes, NameMiddle3);
}

int InternalDict::IsTailName(const char *text, int bytes) const {
    return weight(text, bytes, NameFinal3);
}

// Looks for a personal name that starts at the node or at the single character before it. On
// success the name's later nodes are linked to its first, which gets category 74 and the surname
// reading.
bool InternalDict::processChName(WordProperty *node) {
    auto single = [](const WordProperty *w) {
        return isChinese(w) && w->m_nLink == 0 && w->m_nChars == 1 && w->m_nChiBytes == 2;
    };
    // The neighbours are fetched across spaces, so comparing text positions is what makes a space
    // end the run.
    auto adjacent = [](const WordProperty *a, const WordProperty *b) {
        return a->m_pSrc + a->m_nChiBytes == b->m_pSrc;
    };
    // The run's nodes and, per character, its text and node.
    WordProperty *nodes[6];
    int count = 0;
    WordProperty *prev = m_words->getPrevNoSpace(node);
    if (single(prev) && adjacent(prev, node)) nodes[count++] = prev;
    int wordAt = count;
    nodes[count++] = node;
    // Takes at most three single characters after the word, so with the one before it the run has
    // 5 nodes at most.
    for (WordProperty *w = node; count < wordAt + 4;) {
        WordProperty *n = m_words->getNextNoSpace(w);
        if (!single(n) || !adjacent(w, n)) break;
        nodes[count++] = n;
        w = n;
    }
    // Characters of four bytes are refused, because the text is cut every 2 bytes below.
    for (int k = 0; k < count; ++k)
        if (nodes[k]->m_nChiBytes != 2 * nodes[k]->m_nChars) return false;
    const char *chars[8];
    int owner[8], last[8];
    int total = 0;
    for (int k = 0; k < count && total < 8; ++k) {
        for (int c = 0; c < nodes[k]->m_nChars && total < 8; ++c) {
            chars[total] = nodes[k]->m_pSrc + 2 * c;
            owner[total] = k;
            last[total] = c == nodes[k]->m_nChars - 1;
            ++total;
        }
    }
    for (int startNode = 0; startNode <= wordAt; ++startNode) {
        int s = 0;
        while (s < total && owner[s] < startNode) ++s;
        int n = total - s;
        const char *const *c = chars + s;
        // The longest form is tried first. Every part needs a weight above 0, and the sum must
        // reach 5, or 4 for a single surname with one character: weights 3, 1 and 1 make a name,
        // 2, 1 and 1 do not.
        int len = 0;
        if (n >= 4 && IsSurName(c[0], 4) && IsMidName(c[2], 2) && IsTailName(c[3], 2) &&
            IsSurName(c[0], 4) + IsMidName(c[2], 2) + IsTailName(c[3], 2) >= 5 && c[0] + 2 == c[1])
            len = 4;
        else if (n >= 3 && c[0] + 2 == c[1] && IsSurName(c[0], 4) && IsTailName(c[2], 2) &&
                 IsSurName(c[0], 4) + IsTailName(c[2], 2) >= 5)
            len = 3;
        else if (n >= 3 && IsSurName(c[0], 2) && IsMidName(c[1], 2) && IsTailName(c[2], 2) &&
                 IsSurName(c[0], 2) + IsMidName(c[1], 2) + IsTailName(c[2], 2) >= 5)
            len = 3;
        else if (n >= 2 && IsSurName(c[0], 2) && IsTailName(c[1], 2) &&
                 IsSurName(c[0], 2) + IsTailName(c[1], 2) >= 4)
            len = 2;
        if (len) {
            int end = s + len - 1;
            // A name may not end inside a word. No shorter form is tried from this start; the
            // search moves on to the next one.
            if (!last[end]) continue;
            WordProperty *after = m_words->getNext(nodes[owner[end]]);
            // The word after is already attached to the last character, so that character is not
            // taken into a name.
            if (after && after->m_nLink != 0) continue;
            for (int k = owner[s] + 1; k <= owner[end]; ++k) nodes[k]->m_nLink = 2;
            WordProperty *head = nodes[owner[s]];
            head->m_cGCat = 74;
            ChangeSurName(head);
            return true;
        }
        // Only when no surname stands at the node before the word is the
        // test made again from the word.
        if (startNode < wordAt && (IsSurName(c[0], 2) || (n >= 2 && IsSurName(c[0], 4)))) break;
    }
    return false;
}

// Goes from left to right; nodes linked by a name found earlier are passed over, so they do not
// start another one. Words of two characters are tried only when they are double surnames.
void InternalDict::processName() {
    for (int i = 0; i < m_words->count(); ++i) {
        WordProperty *w = m_words->at(i);
        if (!isChinese(w) || w->m_nLink != 0) continue;
        if (w->m_nChars == 1 || (w->m_nChars == 2 && IsSurName(w->m_pSrc, w->m_nChiBytes)))
            processChName(w);
    }
}

// Changes the output for a linked node. True means that the link was handled here; link 2 passes
// the first test but gives false in the end.
bool InternalDict::attachChiWordPinyin(OutputBuffer &out, WordProperty *node, size_t from) {
    int link = node->m_nLink;
    if (link != 2 && link != 4 && link != 5 && link != 6) return false;
    const char *t = node->m_pSrc;
    int n = node->m_nChiBytes;
    // A node beginning with 儿 is left alone when it also ends in a second 儿 or when the next word
    // starts with one.
    if (n >= 2 && !memcmp(t, kEr, 2)) {
        bool endsEr = n >= 4 && !memcmp(t + n - 2, kEr, 2);
        WordProperty *next = m_words->getNext(node);
        if (endsEr || (isChinese(next) && startsWith(next, kEr))) return false;
    }
    if (link == 4) {
        char *s = out.text();
        // Searches backwards for the last tone digit and makes it 0, so hao3 becomes hao0. The
        // search stops at from, which leaves earlier output untouched.
        for (size_t i = out.length(); i-- > from;)
            if (s[i] >= '0' && s[i] <= '4') {
                s[i] = '0';
                return true;
            }
        return false;
    }
    if ((link == 5 || link == 6) && m_param->isRetroflexEnding()) return out.append("er0");
    return false;
}
