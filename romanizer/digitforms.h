// Digit strings read digit by digit whatever stands around them: telephone
// numbers written without a keyword and the numbers of brand names. The
// normaliser (annotations in text on) and the word list (off) ask the same
// questions here, so both modes read a number alike.
#ifndef ROM_DIGITFORMS_H
#define ROM_DIGITFORMS_H

namespace digitforms {

// Words after which a number is a telephone number: 号码, 电话, 手机, 呼机,
// 热线, 传真 (GB18030).
enum { PhoneWordCount = 6, PhoneWordWindow = 20 };
extern const char *const kPhoneWords[PhoneWordCount];

// The bytes of a telephone word at p (avail bytes readable there), or 0.
int phoneWordAt(const char *p, int avail);

// Words after which a number is a date, an amount or a count, never a
// telephone number, however near a telephone word it stands: 年, 月, 日,
// 号; 元, 块, 角, 毛; 个, 次, 岁, 人 (电话费100元 is a sum of money).
enum { NoPhoneAfterCount = 12 };
extern const char *const kNoPhoneAfter[NoPhoneAfterCount];
// One of them at p (avail bytes readable there).
bool noPhoneAfter(const char *p, int avail);

// A byte that may end a number: the date and telephone readers' terminator
// (non-ASCII, white space, ; , . ? ! ( ) [ ] < >); 0 is none.
bool endsNumber(int c);

// s[0, n) is a telephone number without any keyword: digits only, 11 of
// them, 1 and then 3 to 9 (a mobile number); or groups of digits joined by
// single hyphens, three of them (but a year-month-day date), or two of
// which one begins with 0 and a digit (an area code).
bool isBarePhone(const char *s, int n);

// area[0, an) and local[0, ln) are a telephone number written with its area
// code in brackets, (021)87654321: 0 and 2 or 3 digits, then 7 or 8 digits,
// which a hyphen may split ((0571)8888-6666).
bool isBracketedPhone(const char *area, int an, const char *local, int ln);

// p[0, n) is a bracket that opens (or closes) an area code: half or full
// width (GB18030).
bool isAreaBracket(const char *p, int n, bool opening);

// word (4 GB18030 bytes) is a brand name whose number digits[0, n) are.
bool isBrandNumber(const char *word, const char *digits, int n);

}  // namespace digitforms

#endif
