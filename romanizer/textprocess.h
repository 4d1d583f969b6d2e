// The converter's one call into the normaliser: rewrites a GB18030 piece
// (numbers, dates, times and other written forms) before segmentation.
#ifndef ROM_TEXTPROCESS_H
#define ROM_TEXTPROCESS_H

#include <stdint.h>

#include <string>
#include <vector>

#include <ulx.h>

// Reading modes chosen by annotations (bits 16 and up of the mode word) and
// the two low bits the readers use.
enum : uint32_t {
    TpModeNumber = 0x10000,
    TpModePhone = 0x20000,
    TpModeDate = 0x40000,
    TpModeCurrency = 0x80000,
    TpModeDigits = 0x100000,
    TpModeAddress = 0x200000,
    TpModeLiteral = 0x400000,
    TpModeTime = 0x800000,
    TpModeDayFirst = 0x1000000,
    TpPhoneContext = 0x2,
    TpDottedDigits = 0x8000,
};

// One normaliser per converter. The mode word and the four-digit switch
// persist from text to text until an annotation changes them.
class TextProcess {
public:
    explicit TextProcess(ULXLanguageDialect codeSet) : m_codeSet(codeSet) {}
    ULXLanguageDialect codeSet() const { return m_codeSet; }

    // Rewrites length bytes of GB18030 text (NUL-terminated when length is
    // 0 or less) into out. Returns 1 for a null text, 0 otherwise. The output
    // grows as needed, so every reading is written whole.
    int processText(const char *text, int length, std::string &out);

    uint32_t modeWord() const { return m_mode; }
    bool fourDigit() const { return m_fourDigit != 0; }
    // True when the last text was read to its end.
    bool readToEnd() const { return m_pos >= m_len; }
    // The last text took the pure-English pass: it was copied as English
    // text (no Chinese character, no say-as form, a word of letters).
    bool tookPureEnglishPass() const { return m_pureEnglish; }
    // Whether processText would take the pure-English pass for this text;
    // tookPureEnglishPass() stays as it was, the working text is dropped.
    bool isPureEnglish(const char *text, int length);
    // The bytes the readers have looked at since the object was made (a
    // reader that rescans what it declined shows here as more than linear).
    unsigned long bytesRead() const { return m_reads; }

private:
    // What a declining reader restores: output, read position, after-number flag.
    struct Mark {
        size_t out;
        int pos;
        bool afterNumber;
    };
    Mark mark() const { return Mark{m_out->size(), m_pos, m_afterNumber}; }
    void rollback(const Mark &m) {
        m_out->resize(m.out);
        m_pos = m.pos;
        m_afterNumber = m.afterNumber;
    }
    typedef int (TextProcess::*Reader)();
    // Runs a reader; when it declines, nothing it wrote or read remains.
    int attempt(Reader r) {
        Mark m = mark();
        int rc = (this->*r)();
        if (!rc) rollback(m);
        return rc;
    }

    int at(int i) const {
        ++m_reads;
        return i >= 0 && i < m_len ? static_cast<unsigned char>(m_w[i]) : 0;
    }
    bool digitAt(int i) const { return i >= 0 && i < m_len && at(i) >= '0' && at(i) <= '9'; }
    bool letterAt(int i) const;
    int euroAt(int i) const;
    bool spaceAt(int i) const;
    bool terminatorAt(int i) const;
    bool startsWith(int i, const char *s) const;
    bool wordBefore(const char *const *words, int count, int window) const;
    void put(const char *s) { m_out->append(s); }
    void put(const char *s, size_t n) { m_out->append(s, n); }
    void putByte(int c) { m_out->push_back(static_cast<char>(c)); }
    int digitRun(int i) const;

    // Passes over the whole text.
    void toHalfWidth(const char *in, int len);
    bool hasSayAs(const char *in, int len) const;
    // Sets m_pureEnglish for the text (the working text is its half-width form).
    bool classify(const char *text, int length);
    void pureEnglishPass();
    void mapAnnoForSSML();
    void walk();
    void computeCharStarts();

    // Numbers and digits.
    int readDigit(int start, int end, bool yao);
    int readInteger(int start, int end, int zeroMode);
    int readFloat(int start, int dot, int end);
    int processNumber();
    int processDigit();
    int processPYRules();
    int processNumberText();
    // Phone numbers, dates, weekdays and times.
    int processPhone();
    int processBarePhone();
    int processBracketedPhone();
    int phoneWithoutKeyword();
    bool brandBefore(int n) const;
    int processDate();
    int processYearMonthDay();
    int processMonthDayYear();
    int processTime();
    int processWeek();
    // Currency, addresses, operators and Latin text.
    int processCurrency();
    int processMixText();
    int processURL();
    int processOperator();
    // Annotations.
    int processAnnotation();
    int matchAnnotation(int i) const;
    void addAnnotation(int index);

    ULXLanguageDialect m_codeSet;
    uint32_t m_mode = 0;
    int m_fourDigit = 0;
    std::string m_w;  // working text
    int m_len = 0;
    int m_pos = 0;
    std::vector<unsigned char> m_charStart;
    mutable unsigned long m_reads = 0;  // bytesRead
    std::string *m_out = nullptr;
    bool m_afterNumber = false;
    bool m_pureEnglish = false;
    // End of a dotted digit run already scanned and refused, so that the
    // points inside it are not scanned again.
    int m_dottedRefusedEnd = -1;
};

// Rewrites the length bytes of text. annotationsInText is the instance's
// mode state. Returns true with *out a malloc'ed, NUL-terminated text of
// *outLength bytes that the caller frees; false when the piece is to be
// converted as it is (declined, or no memory).
bool romNormalise(TextProcess *normaliser, const char *text, int length, int annotationsInText,
                  char **out, int *outLength);

#endif
