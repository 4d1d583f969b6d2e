/*
 * Rewrites say-as forms in one left-to-right pass, with no state kept between calls. englishSayAs
 * finds a backquote, checks the form's name, cuts out its value and hands it to one converter,
 * then carries on after the form. The converters take their words from the constant table kRows
 * through find. A converter that can't parse its value returns it exactly as it came, so a
 * malformed number or date is still read, only without its form.
 */
#include "sayasenglish.h"

#include <string.h>

#include <string>
#include <vector>

namespace romanizer {

namespace {

// One line of the word table, looked up by kind and key together. Suffix, sign, month and bool
// rows are read for words[0] alone; a currency row uses all four words.
struct Row {
    const char *kind;
    const char *key;
    const char *words[4];
};

const Row kRows[] = {
#include "sayas_english.inc"
};

// Linear search in which the first matching row wins, so a duplicate further down has no effect.
// Callers must handle nullptr, which means no row has that kind and key.
const Row *find(const char *kind, const std::string &key) {
    for (const Row &r : kRows)
        if (strcmp(r.kind, kind) == 0 && key == r.key) return &r;
    return nullptr;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool allDigits(const std::string &s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

std::string trimmed(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// 1234567 as 1,234,567: the engine reads four digits alone as a year.
std::string grouped(const std::string &digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: with seven digits that is at i = 1 and i = 4. The i > 0 test keeps 123 from
        // becoming ,123.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Needs at least one digit, since it reads the last one; callers check that first.
std::string ordinalSuffix(const std::string &digits) {
    const size_t n = digits.size();
    // A 1 in the tens place sends 10 to 19 to the "0" row, so 11 and 112 don't take the suffixes
    // of 1 and 2, while 21 looks up "1". Digits without a row of their own also fall back to "0".
    const bool teen = n >= 2 && digits[n - 2] == '1';
    const Row *r = teen ? nullptr : find("suffix", std::string(1, digits[n - 1]));
    if (!r) r = find("suffix", "0");
    return r ? r->words[0] : "";
}

std::string cardinal(const std::string &text) {
    const std::string t = trimmed(text);
    // For an empty t, t[0] is the terminating null, so no sign is seen and the j == i test below
    // returns the text.
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    size_t j = i;
    while (j < t.size() && isDigit(t[j])) ++j;
    if (j == i) return text;
    const std::string whole = t.substr(i, j - i);
    // What follows the whole part must be nothing or a point with digits: -1234.50 gives
    // -1,234.50, while "5." and the already grouped 1,234 come back unchanged.
    const std::string rest = t.substr(j);
    if (!rest.empty() && !(rest[0] == '.' && rest.size() > 1 && allDigits(rest.substr(1))))
        return text;
    return t.substr(0, i) + grouped(whole) + rest;
}

std::string ordinal(const std::string &text) {
    const std::string t = trimmed(text);
    if (!allDigits(t)) return text;
    return grouped(t) + ordinalSuffix(t);
}

// Digit by digit; a run of separators between groups is a short pause.
std::string telephone(const std::string &text) {
    std::string out;
    bool group = false;
    for (char c : text) {
        if (isDigit(c) || isLetter(c)) {
            // Every spoken item leaves a trailing space, which becomes the comma here. Separators
            // before the first item or after the last add no pause, because the comma is written
            // only when another digit or letter follows.
            if (group && !out.empty()) {
                out.back() = ',';  // "5 5 5, 1 2"
                out += ' ';
            }
            group = false;
            out += c;
            out += ' ';
        } else if (const Row *sign = find("sign", std::string(1, c))) {
            out += sign->words[0];
            out += ' ';
        } else if (!out.empty()) {
            group = true;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? text : out;
}

// The fields of a date by its format letters (y, m, d): digit groups with
// separators, or one run of digits four for a year and two for the others.
std::string date(const std::string &format, const std::string &text) {
    const std::string t = trimmed(text);
    std::vector<std::string> groups;
    for (size_t i = 0; i < t.size();) {
        if (!isDigit(t[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < t.size() && isDigit(t[j])) ++j;
        groups.push_back(t.substr(i, j - i));
        i = j;
    }
    std::string order = format;
    // Without a format, a first group of four digits is taken for the year; anything else is read
    // as month, day, year.
    if (order.empty()) order = !groups.empty() && groups[0].size() == 4 ? "ymd" : "mdy";
    if (groups.size() == 1 && order.size() > 1) {
        size_t width = 0;
        for (char c : order) width += c == 'y' ? 4 : 2;
        // The run must fill the format exactly: ymd needs 4 + 2 + 2 = 8 digits, so 20261225 splits
        // into 2026, 12 and 25, and a run of six is left alone.
        if (groups[0].size() != width) return text;
        const std::string run = groups[0];
        groups.clear();
        size_t at = 0;
        for (char c : order) {
            const size_t w = c == 'y' ? 4 : 2;
            groups.push_back(run.substr(at, w));
            at += w;
        }
    }
    if (groups.size() != order.size()) return text;
    std::string year, month, day;
    for (size_t k = 0; k < order.size(); ++k) {
        // Any letter other than y or m lands in day; englishSayAs lets only y, m and d through.
        std::string &field = order[k] == 'y' ? year : order[k] == 'm' ? month : day;
        // Groups are never empty, so a filled field means the format repeats a letter. The
        // four-digit limit also keeps std::stoi below within range.
        if (!field.empty() || groups[k].size() > 4) return text;
        field = groups[k];
    }
    const int m = month.empty() ? 0 : std::stoi(month);
    const int d = day.empty() ? 0 : std::stoi(day);
    if ((!month.empty() && (m < 1 || m > 12)) || (!day.empty() && (d < 1 || d > 31))) return text;
    std::string out;
    if (const Row *r = month.empty() ? nullptr : find("month", std::to_string(m)))
        out = r->words[0];
    if (!day.empty()) {
        // Going through the number drops a leading zero, so 03 is written 3 before its suffix is
        // chosen.
        const std::string n = std::to_string(d);
        out += (out.empty() ? "" : " ") + n + ordinalSuffix(n);
    }
    // The comma belongs only after a day: "December 25th, 2026" but "December 2026". The year is
    // copied as written and not grouped, so the engine can read it as a year.
    if (!year.empty()) out += (out.empty() ? "" : day.empty() ? " " : ", ") + year;
    return out;
}

// hhmm as hh:mm; a time written with its colon stays.
std::string time(const std::string &text) {
    const std::string t = trimmed(text);
    // The length limit keeps both parts non-empty and short enough for std::stoi. A colon fails
    // allDigits, which is how hh:mm passes through.
    if (!allDigits(t) || t.size() < 3 || t.size() > 4) return text;
    const std::string hours = t.substr(0, t.size() - 2), minutes = t.substr(t.size() - 2);
    const int h = std::stoi(hours);
    if (h > 24 || std::stoi(minutes) > 59) return text;
    // The hour loses its leading zero and the minutes keep theirs: 0905 becomes 9:05 and 930
    // becomes 9:30.
    return std::to_string(h) + ":" + minutes;
}

// A code and an amount (USD5.50, 5.50 EUR): the sign before the amount, or
// the amount in units and hundredths with their words.
std::string currency(const std::string &text) {
    const std::string t = trimmed(text);
    size_t i = 0;
    while (i < t.size() && isLetter(t[i])) ++i;
    std::string code = t.substr(0, i), amount = trimmed(t.substr(i));
    // With no letters in front, the code is taken from the end of the amount, as in 5.50 EUR.
    if (code.empty()) {
        size_t j = amount.size();
        while (j > 0 && isLetter(amount[j - 1])) --j;
        code = amount.substr(j);
        amount = trimmed(amount.substr(0, j));
    }
    for (char &c : code) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const size_t point = amount.find('.');
    const std::string units = amount.substr(0, point);
    const std::string cents = point == std::string::npos ? "" : amount.substr(point + 1);
    const Row *r = find("currency", code);
    if (!r || !allDigits(units) || (point != std::string::npos && !allDigits(cents))) return text;
    // An empty words[1] marks a currency written with a sign: words[0] goes in front and the
    // decimals stay as given. Otherwise words[0] and words[1] are the singular and plural of the
    // unit.
    if (!r->words[1][0]) return r->words[0] + grouped(units) + (cents.empty() ? "" : "." + cents);
    std::string out = grouped(units) + " " + (units == "1" ? r->words[0] : r->words[1]);
    // Decimals are cut to two digits, not rounded, and one digit counts as tenths: .5 gives 50,
    // .05 gives 5, .999 gives 99, and .00 shrinks to 0, which isn't spoken.
    std::string hundredths = cents.substr(0, 2);
    if (hundredths.size() == 1) hundredths += '0';
    while (hundredths.size() > 1 && hundredths[0] == '0') hundredths.erase(0, 1);
    // A "-" in words[2] marks a currency whose hundredths are left out.
    if (!hundredths.empty() && hundredths != "0" && strcmp(r->words[2], "-") != 0)
        out += " " + hundredths + " " + (hundredths == "1" ? r->words[2] : r->words[3]);
    return out;
}

std::string truth(const std::string &text) {
    std::string key = trimmed(text);
    for (char &c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const Row *r = find("bool", key);
    return r ? r->words[0] : text;
}

}  // namespace

std::string englishSayAs(const std::string &text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '`') {
            out += text[i++];
            continue;
        }
        // The form's name up to its "[".
        size_t j = i + 1;
        while (j < text.size() && isLetter(text[j])) ++j;
        const std::string name = text.substr(i + 1, j - i - 1);
        // Plain "date" passes too, since the search from position 4 finds nothing; it gives an
        // empty format, and date then picks the order itself.
        const bool dated = name.compare(0, 4, "date") == 0 &&
                           name.find_first_not_of("ymd", 4) == std::string::npos;
        const bool known = name == "ord" || name == "card" || name == "tel" || name == "telpunc" ||
                           name == "time" || name == "cur" || name == "bool" || dated;
        if (!known) {
            // Only the backquote is copied; the letters after it are then scanned again as
            // ordinary text.
            out += text[i++];
            continue;
        }
        if (j >= text.size() || text[j] != '[') {
            if (name != "ord" && name != "card") {
                out += text[i++];
                continue;
            }
            // `card or `ord before a number: the run of text after it.
            size_t a = j;
            while (a < text.size() && text[a] == ' ') ++a;
            size_t b = a;
            while (b < text.size() && static_cast<unsigned char>(text[b]) > ' ' &&
                   static_cast<unsigned char>(text[b]) < 0x7f)
                ++b;
            // With no space after the name, the value must start with a digit, so `card5 is a form
            // but `cardx is plain text. Testing b == a first also keeps text[a] within the string.
            if (b == a || (a == j && !isDigit(text[a]))) {
                out += text[i++];
                continue;
            }
            const std::string value = text.substr(a, b - a);
            out += name == "ord" ? ordinal(value) : cardinal(value);
            i = b;
            continue;
        }
        const size_t close = text.find(']', j + 1);
        if (close == std::string::npos) {
            // Scanning resumes just inside the bracket, so another form in the remaining text is
            // still rewritten.
            i = j + 1;  // the form is dropped, its text read
            continue;
        }
        const std::string value = text.substr(j + 1, close - j - 1);
        // A value with any byte from 0x80 up skips the converters and is copied as it stands.
        bool ascii = true;
        for (char c : value) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        std::string said = value;
        if (ascii) {
            if (name == "ord")
                said = ordinal(value);
            else if (name == "card")
                said = cardinal(value);
            else if (name == "tel" || name == "telpunc")
                said = telephone(value);
            else if (name == "time")
                said = time(value);
            else if (name == "cur")
                said = currency(value);
            else if (name == "bool")
                said = truth(value);
            else
                said = date(name.substr(4), value);
        }
        // Separates the result from a word directly before the form; nothing is added after it.
        if (!out.empty() && out.back() != ' ') out += ' ';
        out += said;
        i = close + 1;
    }
    return out;
}

}  // namespace romanizer
