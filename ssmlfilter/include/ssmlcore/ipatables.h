// Converter tables from IPA code points to the engine's phonetic notation,
// one plain table and one pair table per language, sorted by code point
// (checked at compile time in ipaconv.cpp).
//
// How the tables were chosen:
// - Each IPA symbol maps to the notation symbol of the nearest sound the
//   language's phone set has; symbols outside the set (clicks, most
//   diacritics) are absent and therefore dropped from a word.
// - A pair joins a symbol with the code point after it where the notation
//   writes one symbol for both: diphthongs (a+ɪ, o+ʊ), affricates (t+ʃ,
//   d+ʒ), length marks (a+ː), nasal vowels (a+◌̃), syllabic consonants
//   (l+◌̩) and the Korean aspiration and tenseness marks (k+ʰ, k+˭).
// - German pf has no notation symbol of its own: p followed by f gives p
//   and consumes the f.
// - U+032B (combining inverted double arch below) reads as b in the
//   English, French and German tables: an established row that existing
//   pronunciations rely on, kept unchanged.
// - The two English tables differ on purpose: British e, i and the
//   syllabic l, m, n ("E", "X", "L", "xm", "xn") against US "e", "i",
//   "xl", "M", "N".
#ifndef SSMLCORE_IPATABLES_H
#define SSMLCORE_IPATABLES_H

struct IpaPlain {
    unsigned int codePoint;
    const char *symbol;
};

struct IpaPair {
    unsigned int codePoint;
    unsigned int next;
    const char *symbol;
};

constexpr IpaPlain kUsEnPlain[] = {
    {0x002E, "."},      // .
    {0x0061, "a"},      // a
    {0x0062, "b"},      // b
    {0x0063, "k"},      // c
    {0x0064, "d"},      // d
    {0x0065, "e"},      // e
    {0x0066, "f"},      // f
    {0x0067, "g"},      // g
    {0x0068, "h"},      // h
    {0x0069, "i"},      // i
    {0x006A, "y"},      // j
    {0x006B, "k"},      // k
    {0x006C, "l"},      // l
    {0x006D, "m"},      // m
    {0x006E, "n"},      // n
    {0x006F, "o"},      // o
    {0x0070, "p"},      // p
    {0x0072, "r"},      // r
    {0x0073, "s"},      // s
    {0x0074, "t"},      // t
    {0x0075, "u"},      // u
    {0x0076, "v"},      // v
    {0x0077, "w"},      // w
    {0x0078, "h"},      // x
    {0x0079, "wi"},     // y
    {0x007A, "z"},      // z
    {0x00E6, "A"},      // æ latin small letter ae
    {0x00F0, "D"},      // ð latin small letter eth
    {0x00F8, "we"},     // ø latin small letter o with stroke
    {0x0131, "X"},      // ı latin small letter dotless i
    {0x014B, "G"},      // ŋ latin small letter eng
    {0x0153, "wE"},     // œ latin small ligature oe
    {0x0250, "a"},      // ɐ latin small letter turned a
    {0x0251, "a"},      // ɑ latin small letter alpha
    {0x0252, "c"},      // ɒ latin small letter turned alpha
    {0x0254, "c"},      // ɔ latin small letter open o
    {0x0255, "s"},      // ɕ latin small letter c with curl
    {0x0258, "x"},      // ɘ latin small letter reversed e
    {0x0259, "x"},      // ə latin small letter schwa
    {0x025A, "R"},      // ɚ latin small letter schwa with hook
    {0x025B, "E"},      // ɛ latin small letter open e
    {0x025C, "R"},      // ɜ latin small letter reversed open e
    {0x025D, "R"},      // ɝ latin small letter reversed open e with hook
    {0x025E, "x"},      // ɞ latin small letter closed reversed open e
    {0x025F, "g"},      // ɟ latin small letter dotless j with stroke
    {0x0261, "g"},      // ɡ latin small letter script g
    {0x0263, "g"},      // ɣ latin small letter gamma
    {0x0264, "o"},      // ɤ latin small letter rams horn
    {0x0266, "h"},      // ɦ latin small letter h with hook
    {0x0268, "X"},      // ɨ latin small letter i with stroke
    {0x0269, "I"},      // ɩ latin small letter iota
    {0x026A, "I"},      // ɪ latin letter small capital i
    {0x026F, "U"},      // ɯ latin small letter turned m
    {0x0271, "m"},      // ɱ latin small letter m with hook
    {0x0272, "ny"},     // ɲ latin small letter n with left hook
    {0x0275, "x"},      // ɵ latin small letter barred o
    {0x0276, "wA"},     // ɶ latin letter small capital oe
    {0x0277, "U"},      // ɷ latin small letter closed omega
    {0x0279, "r"},      // ɹ latin small letter turned r
    {0x027E, "F"},      // ɾ latin small letter r with fishhook
    {0x0280, "r"},      // ʀ latin letter small capital r
    {0x0281, "r"},      // ʁ latin letter small capital inverted r
    {0x0282, "rs"},     // ʂ latin small letter s with hook
    {0x0283, "S"},      // ʃ latin small letter esh
    {0x0289, "u"},      // ʉ latin small letter u bar
    {0x028A, "U"},      // ʊ latin small letter upsilon
    {0x028B, "w"},      // ʋ latin small letter v with hook
    {0x028C, "H"},      // ʌ latin small letter turned v
    {0x028E, "y"},      // ʎ latin small letter turned y
    {0x028F, "wI"},     // ʏ latin letter small capital y
    {0x0290, "rz"},     // ʐ latin small letter z with retroflex hook
    {0x0292, "Z"},      // ʒ latin small letter ezh
    {0x0294, "?"},      // ʔ latin letter glottal stop
    {0x029A, "x"},      // ʚ latin small letter closed open e
    {0x029D, "y"},      // ʝ latin small letter j with crossed-tail
    {0x02A4, "J"},      // ʤ latin small letter dezh digraph
    {0x02A6, "ts"},     // ʦ latin small letter ts digraph
    {0x02A7, "C"},      // ʧ latin small letter tesh digraph
    {0x02B2, "y"},      // ʲ modifier letter small j
    {0x02B7, "w"},      // ʷ modifier letter small w
    {0x02C8, "1"},      // ˈ modifier letter vertical line
    {0x02CC, "2"},      // ˌ modifier letter low vertical line
    {0x032B, "b"},      // combining inverted double arch below
    {0x03B8, "T"},      // θ greek small letter theta
    {0x03C7, "h"},      // χ greek small letter chi
    {0x2016, "`p150"},  // ‖ double vertical line
};
constexpr IpaPair kUsEnPairs[] = {
    {0x0061, 0x026A, "Y"},   // a + ɪ latin letter small capital i
    {0x0061, 0x028A, "W"},   // a + ʊ latin small letter upsilon
    {0x0061, 0x02D0, "a"},   // a + ː modifier letter triangular colon
    {0x0064, 0x0292, "J"},   // d + ʒ latin small letter ezh
    {0x0065, 0x026A, "e"},   // e + ɪ latin letter small capital i
    {0x0069, 0x02D0, "i"},   // i + ː modifier letter triangular colon
    {0x006C, 0x0329, "xl"},  // l + combining vertical line below
    {0x006D, 0x0329, "M"},   // m + combining vertical line below
    {0x006E, 0x0329, "N"},   // n + combining vertical line below
    {0x006F, 0x028A, "o"},   // o + ʊ latin small letter upsilon
    {0x0074, 0x0283, "C"},   // t + ʃ latin small letter esh
    {0x0075, 0x02D0, "u"},   // u + ː modifier letter triangular colon
    {0x0251, 0x02D0, "a"},   // ɑ latin small letter alpha + ː modifier letter triangular colon
    {0x0254, 0x026A, "O"},   // ɔ latin small letter open o + ɪ latin letter small capital i
    {0x0254, 0x02D0, "c"},   // ɔ latin small letter open o + ː modifier letter triangular colon
    {0x0259, 0x02DE, "R"},   // ə latin small letter schwa + ˞ modifier letter rhotic hook
    {0x025C,
     0x02D0,
     "R"},  // ɜ latin small letter reversed open e + ː modifier letter triangular colon
    {0x025C, 0x02DE, "R"},  // ɜ latin small letter reversed open e + ˞ modifier letter rhotic hook
};
constexpr IpaPlain kUkEnPlain[] = {
    {0x002E, "."},      // .
    {0x0061, "a"},      // a
    {0x0062, "b"},      // b
    {0x0063, "k"},      // c
    {0x0064, "d"},      // d
    {0x0065, "E"},      // e
    {0x0066, "f"},      // f
    {0x0067, "g"},      // g
    {0x0068, "h"},      // h
    {0x0069, "X"},      // i
    {0x006A, "y"},      // j
    {0x006B, "k"},      // k
    {0x006C, "l"},      // l
    {0x006D, "m"},      // m
    {0x006E, "n"},      // n
    {0x006F, "o"},      // o
    {0x0070, "p"},      // p
    {0x0072, "r"},      // r
    {0x0073, "s"},      // s
    {0x0074, "t"},      // t
    {0x0075, "u"},      // u
    {0x0076, "v"},      // v
    {0x0077, "w"},      // w
    {0x0078, "h"},      // x
    {0x0079, "wi"},     // y
    {0x007A, "z"},      // z
    {0x00E6, "A"},      // æ latin small letter ae
    {0x00F0, "D"},      // ð latin small letter eth
    {0x00F8, "we"},     // ø latin small letter o with stroke
    {0x0131, "X"},      // ı latin small letter dotless i
    {0x014B, "G"},      // ŋ latin small letter eng
    {0x0153, "wE"},     // œ latin small ligature oe
    {0x01C0, "t"},      // ǀ latin letter dental click
    {0x01C1, "t"},      // ǁ latin letter lateral click
    {0x01C3, "t"},      // ǃ latin letter retroflex click
    {0x0250, "a"},      // ɐ latin small letter turned a
    {0x0251, "a"},      // ɑ latin small letter alpha
    {0x0252, "@"},      // ɒ latin small letter turned alpha
    {0x0254, "c"},      // ɔ latin small letter open o
    {0x0255, "s"},      // ɕ latin small letter c with curl
    {0x0258, "x"},      // ɘ latin small letter reversed e
    {0x0259, "x"},      // ə latin small letter schwa
    {0x025A, "R"},      // ɚ latin small letter schwa with hook
    {0x025B, "E"},      // ɛ latin small letter open e
    {0x025C, "R"},      // ɜ latin small letter reversed open e
    {0x025D, "R"},      // ɝ latin small letter reversed open e with hook
    {0x025E, "R"},      // ɞ latin small letter closed reversed open e
    {0x025F, "g"},      // ɟ latin small letter dotless j with stroke
    {0x0261, "g"},      // ɡ latin small letter script g
    {0x0263, "g"},      // ɣ latin small letter gamma
    {0x0264, "o"},      // ɤ latin small letter rams horn
    {0x0266, "h"},      // ɦ latin small letter h with hook
    {0x0268, "X"},      // ɨ latin small letter i with stroke
    {0x0269, "I"},      // ɩ latin small letter iota
    {0x026A, "I"},      // ɪ latin letter small capital i
    {0x026C, "sl"},     // ɬ latin small letter l with belt
    {0x026E, "zl"},     // ɮ latin small letter lezh
    {0x026F, "U"},      // ɯ latin small letter turned m
    {0x0271, "m"},      // ɱ latin small letter m with hook
    {0x0272, "ny"},     // ɲ latin small letter n with left hook
    {0x0275, "x"},      // ɵ latin small letter barred o
    {0x0276, "wA"},     // ɶ latin letter small capital oe
    {0x0277, "U"},      // ɷ latin small letter closed omega
    {0x0279, "r"},      // ɹ latin small letter turned r
    {0x027E, "r"},      // ɾ latin small letter r with fishhook
    {0x0280, "r"},      // ʀ latin letter small capital r
    {0x0281, "r"},      // ʁ latin letter small capital inverted r
    {0x0282, "rs"},     // ʂ latin small letter s with hook
    {0x0283, "S"},      // ʃ latin small letter esh
    {0x0289, "u"},      // ʉ latin small letter u bar
    {0x028A, "U"},      // ʊ latin small letter upsilon
    {0x028B, "w"},      // ʋ latin small letter v with hook
    {0x028C, "H"},      // ʌ latin small letter turned v
    {0x028E, "y"},      // ʎ latin small letter turned y
    {0x028F, "wI"},     // ʏ latin letter small capital y
    {0x0290, "rz"},     // ʐ latin small letter z with retroflex hook
    {0x0292, "Z"},      // ʒ latin small letter ezh
    {0x0294, "?"},      // ʔ latin letter glottal stop
    {0x029A, "R"},      // ʚ latin small letter closed open e
    {0x029D, "y"},      // ʝ latin small letter j with crossed-tail
    {0x02A4, "J"},      // ʤ latin small letter dezh digraph
    {0x02A6, "ts"},     // ʦ latin small letter ts digraph
    {0x02A7, "C"},      // ʧ latin small letter tesh digraph
    {0x02B2, "y"},      // ʲ modifier letter small j
    {0x02B7, "w"},      // ʷ modifier letter small w
    {0x02C8, "1"},      // ˈ modifier letter vertical line
    {0x02CC, "2"},      // ˌ modifier letter low vertical line
    {0x032B, "b"},      // combining inverted double arch below
    {0x03B8, "T"},      // θ greek small letter theta
    {0x03C7, "h"},      // χ greek small letter chi
    {0x2016, "`p150"},  // ‖ double vertical line
};
constexpr IpaPair kUkEnPairs[] = {
    {0x0061, 0x026A, "Y"},   // a + ɪ latin letter small capital i
    {0x0061, 0x028A, "W"},   // a + ʊ latin small letter upsilon
    {0x0061, 0x02D0, "a"},   // a + ː modifier letter triangular colon
    {0x0064, 0x0292, "J"},   // d + ʒ latin small letter ezh
    {0x0065, 0x026A, "e"},   // e + ɪ latin letter small capital i
    {0x0069, 0x02D0, "i"},   // i + ː modifier letter triangular colon
    {0x006C, 0x0329, "L"},   // l + combining vertical line below
    {0x006D, 0x0329, "xm"},  // m + combining vertical line below
    {0x006E, 0x0329, "xn"},  // n + combining vertical line below
    {0x006F, 0x028A, "o"},   // o + ʊ latin small letter upsilon
    {0x0074, 0x0283, "C"},   // t + ʃ latin small letter esh
    {0x0075, 0x02D0, "u"},   // u + ː modifier letter triangular colon
    {0x0251, 0x02D0, "a"},   // ɑ latin small letter alpha + ː modifier letter triangular colon
    {0x0254, 0x026A, "O"},   // ɔ latin small letter open o + ɪ latin letter small capital i
    {0x0254, 0x02D0, "c"},   // ɔ latin small letter open o + ː modifier letter triangular colon
    {0x0259, 0x028A, "o"},   // ə latin small letter schwa + ʊ latin small letter upsilon
    {0x025C,
     0x02D0,
     "R"},  // ɜ latin small letter reversed open e + ː modifier letter triangular colon
};
constexpr IpaPlain kFrFrPlain[] = {
    {0x002E, "."},      // .
    {0x0061, "a"},      // a
    {0x0062, "b"},      // b
    {0x0063, "k"},      // c
    {0x0064, "d"},      // d
    {0x0065, "e"},      // e
    {0x0066, "f"},      // f
    {0x0067, "g"},      // g
    {0x0069, "i"},      // i
    {0x006A, "j"},      // j
    {0x006B, "k"},      // k
    {0x006C, "l"},      // l
    {0x006D, "m"},      // m
    {0x006E, "n"},      // n
    {0x006F, "o"},      // o
    {0x0070, "p"},      // p
    {0x0072, "r"},      // r
    {0x0073, "s"},      // s
    {0x0074, "t"},      // t
    {0x0075, "u"},      // u
    {0x0076, "v"},      // v
    {0x0077, "w"},      // w
    {0x0078, "r"},      // x
    {0x0079, "y"},      // y
    {0x007A, "z"},      // z
    {0x00E6, "E"},      // æ latin small letter ae
    {0x00F0, "d"},      // ð latin small letter eth
    {0x00F8, "'eu'"},   // ø latin small letter o with stroke
    {0x0131, "i"},      // ı latin small letter dotless i
    {0x014B, "ng"},     // ŋ latin small letter eng
    {0x0153, "'oe'"},   // œ latin small ligature oe
    {0x0250, "a"},      // ɐ latin small letter turned a
    {0x0251, "a"},      // ɑ latin small letter alpha
    {0x0252, "c"},      // ɒ latin small letter turned alpha
    {0x0254, "c"},      // ɔ latin small letter open o
    {0x0255, "s"},      // ɕ latin small letter c with curl
    {0x0258, "e"},      // ɘ latin small letter reversed e
    {0x0259, "x"},      // ə latin small letter schwa
    {0x025A, "Er"},     // ɚ latin small letter schwa with hook
    {0x025B, "E"},      // ɛ latin small letter open e
    {0x025C, "E"},      // ɜ latin small letter reversed open e
    {0x025D, "Er"},     // ɝ latin small letter reversed open e with hook
    {0x025E, "'oe'"},   // ɞ latin small letter closed reversed open e
    {0x025F, "g"},      // ɟ latin small letter dotless j with stroke
    {0x0261, "g"},      // ɡ latin small letter script g
    {0x0263, "g"},      // ɣ latin small letter gamma
    {0x0264, "o"},      // ɤ latin small letter rams horn
    {0x0265, "H"},      // ɥ latin small letter turned h
    {0x0268, "i"},      // ɨ latin small letter i with stroke
    {0x0269, "i"},      // ɩ latin small letter iota
    {0x026A, "i"},      // ɪ latin letter small capital i
    {0x026F, "u"},      // ɯ latin small letter turned m
    {0x0271, "m"},      // ɱ latin small letter m with hook
    {0x0272, "nj"},     // ɲ latin small letter n with left hook
    {0x0275, "'eu'"},   // ɵ latin small letter barred o
    {0x0276, "'oe'"},   // ɶ latin letter small capital oe
    {0x0277, "u"},      // ɷ latin small letter closed omega
    {0x0279, "r"},      // ɹ latin small letter turned r
    {0x027E, "r"},      // ɾ latin small letter r with fishhook
    {0x0280, "r"},      // ʀ latin letter small capital r
    {0x0281, "r"},      // ʁ latin letter small capital inverted r
    {0x0282, "rs"},     // ʂ latin small letter s with hook
    {0x0283, "S"},      // ʃ latin small letter esh
    {0x0289, "u"},      // ʉ latin small letter u bar
    {0x028A, "u"},      // ʊ latin small letter upsilon
    {0x028B, "w"},      // ʋ latin small letter v with hook
    {0x028C, "a"},      // ʌ latin small letter turned v
    {0x028E, "j"},      // ʎ latin small letter turned y
    {0x028F, "y"},      // ʏ latin letter small capital y
    {0x0290, "rz"},     // ʐ latin small letter z with retroflex hook
    {0x0292, "Z"},      // ʒ latin small letter ezh
    {0x029A, "'oe'"},   // ʚ latin small letter closed open e
    {0x029D, "j"},      // ʝ latin small letter j with crossed-tail
    {0x02A4, "dZ"},     // ʤ latin small letter dezh digraph
    {0x02A6, "ts"},     // ʦ latin small letter ts digraph
    {0x02A7, "tS"},     // ʧ latin small letter tesh digraph
    {0x02B2, "j"},      // ʲ modifier letter small j
    {0x02B7, "w"},      // ʷ modifier letter small w
    {0x032B, "b"},      // combining inverted double arch below
    {0x03B8, "s"},      // θ greek small letter theta
    {0x03C7, "r"},      // χ greek small letter chi
    {0x2016, "`p150"},  // ‖ double vertical line
};
constexpr IpaPair kFrFrPairs[] = {
    {0x0061, 0x0303, "'a~'"},   // a + combining tilde
    {0x0065, 0x0303, "'E~'"},   // e + combining tilde
    {0x006F, 0x0303, "'o~'"},   // o + combining tilde
    {0x0153, 0x0303, "'oe~'"},  // œ latin small ligature oe + combining tilde
    {0x0251, 0x0303, "'a~'"},   // ɑ latin small letter alpha + combining tilde
    {0x0254, 0x0303, "'o~'"},   // ɔ latin small letter open o + combining tilde
    {0x025B, 0x0303, "'E~'"},   // ɛ latin small letter open e + combining tilde
};
constexpr IpaPlain kGrGrPlain[] = {
    {0x002E, "."},      // .
    {0x0061, "A"},      // a
    {0x0062, "b"},      // b
    {0x0063, "k"},      // c
    {0x0064, "d"},      // d
    {0x0065, "e"},      // e
    {0x0066, "f"},      // f
    {0x0067, "g"},      // g
    {0x0068, "h"},      // h
    {0x0069, "i"},      // i
    {0x006A, "j"},      // j
    {0x006B, "k"},      // k
    {0x006C, "l"},      // l
    {0x006D, "m"},      // m
    {0x006E, "n"},      // n
    {0x006F, "o"},      // o
    {0x0070, "p"},      // p
    {0x0072, "r"},      // r
    {0x0073, "s"},      // s
    {0x0074, "t"},      // t
    {0x0075, "u"},      // u
    {0x0076, "v"},      // v
    {0x0077, "w"},      // w
    {0x0078, "x"},      // x
    {0x0079, "y"},      // y
    {0x007A, "z"},      // z
    {0x00E6, "E"},      // æ latin small letter ae
    {0x00E7, "X"},      // ç latin small letter c with cedilla
    {0x00F0, "d"},      // ð latin small letter eth
    {0x00F8, "'oe'"},   // ø latin small letter o with stroke
    {0x0131, "i"},      // ı latin small letter dotless i
    {0x014B, "G"},      // ŋ latin small letter eng
    {0x0153, "'OE'"},   // œ latin small ligature oe
    {0x0250, "R"},      // ɐ latin small letter turned a
    {0x0251, "A"},      // ɑ latin small letter alpha
    {0x0252, "O"},      // ɒ latin small letter turned alpha
    {0x0254, "O"},      // ɔ latin small letter open o
    {0x0255, "s"},      // ɕ latin small letter c with curl
    {0x0258, "@"},      // ɘ latin small letter reversed e
    {0x0259, "@"},      // ə latin small letter schwa
    {0x025A, "R"},      // ɚ latin small letter schwa with hook
    {0x025B, "E"},      // ɛ latin small letter open e
    {0x025C, "E"},      // ɜ latin small letter reversed open e
    {0x025D, "R"},      // ɝ latin small letter reversed open e with hook
    {0x025E, "R"},      // ɞ latin small letter closed reversed open e
    {0x025F, "g"},      // ɟ latin small letter dotless j with stroke
    {0x0261, "g"},      // ɡ latin small letter script g
    {0x0263, "g"},      // ɣ latin small letter gamma
    {0x0264, "o"},      // ɤ latin small letter rams horn
    {0x0266, "h"},      // ɦ latin small letter h with hook
    {0x0268, "i"},      // ɨ latin small letter i with stroke
    {0x0269, "I"},      // ɩ latin small letter iota
    {0x026A, "I"},      // ɪ latin letter small capital i
    {0x026F, "U"},      // ɯ latin small letter turned m
    {0x0271, "m"},      // ɱ latin small letter m with hook
    {0x0272, "nj"},     // ɲ latin small letter n with left hook
    {0x0275, "@"},      // ɵ latin small letter barred o
    {0x0276, "'OE'"},   // ɶ latin letter small capital oe
    {0x0277, "U"},      // ɷ latin small letter closed omega
    {0x0279, "r"},      // ɹ latin small letter turned r
    {0x027E, "r"},      // ɾ latin small letter r with fishhook
    {0x0280, "r"},      // ʀ latin letter small capital r
    {0x0281, "r"},      // ʁ latin letter small capital inverted r
    {0x0282, "rs"},     // ʂ latin small letter s with hook
    {0x0283, "S"},      // ʃ latin small letter esh
    {0x0289, "u"},      // ʉ latin small letter u bar
    {0x028A, "U"},      // ʊ latin small letter upsilon
    {0x028B, "w"},      // ʋ latin small letter v with hook
    {0x028C, "R"},      // ʌ latin small letter turned v
    {0x028E, "j"},      // ʎ latin small letter turned y
    {0x028F, "Y"},      // ʏ latin letter small capital y
    {0x0290, "rz"},     // ʐ latin small letter z with retroflex hook
    {0x0292, "Z"},      // ʒ latin small letter ezh
    {0x029A, "R"},      // ʚ latin small letter closed open e
    {0x029D, "j"},      // ʝ latin small letter j with crossed-tail
    {0x02A4, "J"},      // ʤ latin small letter dezh digraph
    {0x02A6, "T"},      // ʦ latin small letter ts digraph
    {0x02A7, "C"},      // ʧ latin small letter tesh digraph
    {0x02B2, "j"},      // ʲ modifier letter small j
    {0x02B7, "w"},      // ʷ modifier letter small w
    {0x02C8, "1"},      // ˈ modifier letter vertical line
    {0x02CC, "2"},      // ˌ modifier letter low vertical line
    {0x032B, "b"},      // combining inverted double arch below
    {0x03B8, "T"},      // θ greek small letter theta
    {0x03C7, "x"},      // χ greek small letter chi
    {0x2016, "`p150"},  // ‖ double vertical line
};
constexpr IpaPair kGrGrPairs[] = {
    {0x0061, 0x0069, "'aj'"},  // a + i
    {0x0061, 0x0075, "'aw'"},  // a + u
    {0x0061, 0x026A, "'aj'"},  // a + ɪ latin letter small capital i
    {0x0061, 0x028A, "'aw'"},  // a + ʊ latin small letter upsilon
    {0x0061, 0x02D0, "a"},     // a + ː modifier letter triangular colon
    {0x0061, 0x0303, "'a~'"},  // a + combining tilde
    {0x0064, 0x0292, "J"},     // d + ʒ latin small letter ezh
    {0x0065, 0x02D0, "e"},     // e + ː modifier letter triangular colon
    {0x0065, 0x0303, "'E~'"},  // e + combining tilde
    {0x0069, 0x02D0, "i"},     // i + ː modifier letter triangular colon
    {0x006C, 0x0329, "@l"},    // l + combining vertical line below
    {0x006D, 0x0329, "@m"},    // m + combining vertical line below
    {0x006E, 0x0329, "@n"},    // n + combining vertical line below
    {0x006F, 0x02D0, "o"},     // o + ː modifier letter triangular colon
    {0x006F, 0x0303, "'o~'"},  // o + combining tilde
    {0x0070, 0x0066, "p"},     // p + f: pf has no symbol of its own, read as p
    {0x0074, 0x0073, "T"},     // t + s
    {0x0074, 0x0283, "C"},     // t + ʃ latin small letter esh
    {0x0075, 0x02D0, "u"},     // u + ː modifier letter triangular colon
    {0x0079, 0x02D0, "y"},     // y + ː modifier letter triangular colon
    {0x00F8,
     0x02D0,
     "'oe'"},  // ø latin small letter o with stroke + ː modifier letter triangular colon
    {0x00F8, 0x0303, "'oe~'"},  // ø latin small letter o with stroke + combining tilde
    {0x0153, 0x0303, "'oe~'"},  // œ latin small ligature oe + combining tilde
    {0x0250, 0x0303, "'a~'"},   // ɐ latin small letter turned a + combining tilde
    {0x0254, 0x0069, "'oj'"},   // ɔ latin small letter open o + i
    {0x0254, 0x0079, "'oj'"},   // ɔ latin small letter open o + y
    {0x0254, 0x026A, "'oj'"},   // ɔ latin small letter open o + ɪ latin letter small capital i
    {0x0254, 0x028F, "'oj'"},   // ɔ latin small letter open o + ʏ latin letter small capital y
    {0x0254, 0x0303, "'o~'"},   // ɔ latin small letter open o + combining tilde
    {0x025B, 0x02D0, "'E:'"},  // ɛ latin small letter open e + ː modifier letter triangular colon
    {0x025B, 0x0303, "'E~'"},  // ɛ latin small letter open e + combining tilde
};
constexpr IpaPlain kJpJpPlain[] = {
    {0x002E, "."},      // .
    {0x0061, "a"},      // a
    {0x0062, "b"},      // b
    {0x0064, "d"},      // d
    {0x0065, "e"},      // e
    {0x0066, "f"},      // f
    {0x0067, "g"},      // g
    {0x0068, "h"},      // h
    {0x0069, "i"},      // i
    {0x006A, "y"},      // j
    {0x006B, "k"},      // k
    {0x006C, "r"},      // l
    {0x006D, "m"},      // m
    {0x006E, "n"},      // n
    {0x006F, "o"},      // o
    {0x0070, "p"},      // p
    {0x0072, "r"},      // r
    {0x0073, "s"},      // s
    {0x0074, "t"},      // t
    {0x0075, "u"},      // u
    {0x0076, "b"},      // v
    {0x0077, "w"},      // w
    {0x0079, "wi"},     // y
    {0x007A, "z"},      // z
    {0x00E6, "e"},      // æ latin small letter ae
    {0x00F8, "we"},     // ø latin small letter o with stroke
    {0x0131, "i"},      // ı latin small letter dotless i
    {0x014B, "g"},      // ŋ latin small letter eng
    {0x0153, "we"},     // œ latin small ligature oe
    {0x0250, "a"},      // ɐ latin small letter turned a
    {0x0251, "a"},      // ɑ latin small letter alpha
    {0x0252, "o"},      // ɒ latin small letter turned alpha
    {0x0254, "o"},      // ɔ latin small letter open o
    {0x0258, "e"},      // ɘ latin small letter reversed e
    {0x0259, "e"},      // ə latin small letter schwa
    {0x025A, "er"},     // ɚ latin small letter schwa with hook
    {0x025B, "e"},      // ɛ latin small letter open e
    {0x025C, "a"},      // ɜ latin small letter reversed open e
    {0x025D, "er"},     // ɝ latin small letter reversed open e with hook
    {0x025E, "a"},      // ɞ latin small letter closed reversed open e
    {0x0261, "g"},      // ɡ latin small letter script g
    {0x0264, "o"},      // ɤ latin small letter rams horn
    {0x0268, "i"},      // ɨ latin small letter i with stroke
    {0x0269, "i"},      // ɩ latin small letter iota
    {0x026A, "i"},      // ɪ latin letter small capital i
    {0x026F, "u"},      // ɯ latin small letter turned m
    {0x0272, "ny"},     // ɲ latin small letter n with left hook
    {0x0274, "N"},      // ɴ latin letter small capital n
    {0x0275, "e"},      // ɵ latin small letter barred o
    {0x0276, "we"},     // ɶ latin letter small capital oe
    {0x0277, "u"},      // ɷ latin small letter closed omega
    {0x0278, "f"},      // ɸ latin small letter phi
    {0x0279, "r"},      // ɹ latin small letter turned r
    {0x027E, "r"},      // ɾ latin small letter r with fishhook
    {0x0280, "r"},      // ʀ latin letter small capital r
    {0x0281, "r"},      // ʁ latin letter small capital inverted r
    {0x0283, "S"},      // ʃ latin small letter esh
    {0x0289, "u"},      // ʉ latin small letter u bar
    {0x028A, "u"},      // ʊ latin small letter upsilon
    {0x028C, "a"},      // ʌ latin small letter turned v
    {0x028F, "wi"},     // ʏ latin letter small capital y
    {0x029A, "a"},      // ʚ latin small letter closed open e
    {0x02A4, "'dZ'"},   // ʤ latin small letter dezh digraph
    {0x02A6, "'ts'"},   // ʦ latin small letter ts digraph
    {0x02A7, "'tS'"},   // ʧ latin small letter tesh digraph
    {0x02C8, "1"},      // ˈ modifier letter vertical line
    {0x02CC, "0"},      // ˌ modifier letter low vertical line
    {0x03B2, "b"},      // β greek small letter beta
    {0x2016, "`p150"},  // ‖ double vertical line
};
constexpr IpaPair kJpJpPairs[] = {
    {0x0061, 0x02D0, "A"},     // a + ː modifier letter triangular colon
    {0x0064, 0x0292, "'dZ'"},  // d + ʒ latin small letter ezh
    {0x0065, 0x02D0, "E"},     // e + ː modifier letter triangular colon
    {0x0069, 0x02D0, "I"},     // i + ː modifier letter triangular colon
    {0x006B, 0x02B7, "ku"},    // k + ʷ modifier letter small w
    {0x006F, 0x02D0, "O"},     // o + ː modifier letter triangular colon
    {0x0074, 0x0073, "'ts'"},  // t + s
    {0x0074, 0x0283, "'tS'"},  // t + ʃ latin small letter esh
    {0x0075, 0x02D0, "U"},     // u + ː modifier letter triangular colon
    {0x026F, 0x02D0, "U"},  // ɯ latin small letter turned m + ː modifier letter triangular colon
};
constexpr IpaPlain kKoKoPlain[] = {
    {0x002E, "."},      // .
    {0x0061, "a"},      // a
    {0x0062, "p"},      // b
    {0x0063, "cc"},     // c
    {0x0064, "t"},      // d
    {0x0065, "e"},      // e
    {0x0066, "ph"},     // f
    {0x0067, "k"},      // g
    {0x0068, "h"},      // h
    {0x0069, "i"},      // i
    {0x006A, "y"},      // j
    {0x006B, "kk"},     // k
    {0x006C, "l"},      // l
    {0x006D, "m"},      // m
    {0x006E, "n"},      // n
    {0x006F, "o"},      // o
    {0x0070, "pp"},     // p
    {0x0072, "r"},      // r
    {0x0073, "ss"},     // s
    {0x0074, "tt"},     // t
    {0x0075, "u"},      // u
    {0x0076, "p"},      // v
    {0x0077, "w"},      // w
    {0x0079, "wi"},     // y
    {0x007A, "s"},      // z
    {0x00E6, "A"},      // æ latin small letter ae
    {0x00F8, "O"},      // ø latin small letter o with stroke
    {0x0131, "i"},      // ı latin small letter dotless i
    {0x014B, "ng"},     // ŋ latin small letter eng
    {0x0153, "O"},      // œ latin small ligature oe
    {0x0250, "a"},      // ɐ latin small letter turned a
    {0x0251, "a"},      // ɑ latin small letter alpha
    {0x0252, "o"},      // ɒ latin small letter turned alpha
    {0x0254, "o"},      // ɔ latin small letter open o
    {0x0258, "E"},      // ɘ latin small letter reversed e
    {0x0259, "E"},      // ə latin small letter schwa
    {0x025A, "Ar"},     // ɚ latin small letter schwa with hook
    {0x025B, "A"},      // ɛ latin small letter open e
    {0x025C, "A"},      // ɜ latin small letter reversed open e
    {0x025D, "Ar"},     // ɝ latin small letter reversed open e with hook
    {0x025E, "a"},      // ɞ latin small letter closed reversed open e
    {0x025F, "c"},      // ɟ latin small letter dotless j with stroke
    {0x0261, "k"},      // ɡ latin small letter script g
    {0x0264, "o"},      // ɤ latin small letter rams horn
    {0x0266, "h"},      // ɦ latin small letter h with hook
    {0x0268, "i"},      // ɨ latin small letter i with stroke
    {0x0269, "i"},      // ɩ latin small letter iota
    {0x026A, "i"},      // ɪ latin letter small capital i
    {0x026F, "U"},      // ɯ latin small letter turned m
    {0x0275, "E"},      // ɵ latin small letter barred o
    {0x0276, "O"},      // ɶ latin letter small capital oe
    {0x0277, "u"},      // ɷ latin small letter closed omega
    {0x0279, "r"},      // ɹ latin small letter turned r
    {0x027E, "r"},      // ɾ latin small letter r with fishhook
    {0x0280, "r"},      // ʀ latin letter small capital r
    {0x0281, "r"},      // ʁ latin letter small capital inverted r
    {0x0289, "u"},      // ʉ latin small letter u bar
    {0x028A, "u"},      // ʊ latin small letter upsilon
    {0x028C, "E"},      // ʌ latin small letter turned v
    {0x028F, "O"},      // ʏ latin letter small capital y
    {0x029A, "a"},      // ʚ latin small letter closed open e
    {0x02A3, "c"},      // ʣ latin small letter dz digraph
    {0x02A4, "c"},      // ʤ latin small letter dezh digraph
    {0x02A5, "c"},      // ʥ latin small letter dz digraph with curl
    {0x02A6, "ch"},     // ʦ latin small letter ts digraph
    {0x02A7, "ch"},     // ʧ latin small letter tesh digraph
    {0x02A8, "ch"},     // ʨ latin small letter tc digraph with curl
    {0x02C8, "1"},      // ˈ modifier letter vertical line
    {0x02CC, "2"},      // ˌ modifier letter low vertical line
    {0x2016, "`p150"},  // ‖ double vertical line
};
constexpr IpaPair kKoKoPairs[] = {
    {0x0061, 0x0325, "a"},   // a + combining ring below
    {0x0062, 0x0325, "p"},   // b + combining ring below
    {0x0063, 0x02B0, "ch"},  // c + ʰ modifier letter small h
    {0x0063, 0x02ED, "cc"},  // c + ˭ modifier letter unaspirated
    {0x0064, 0x0325, "t"},   // d + combining ring below
    {0x0067, 0x0325, "k"},   // g + combining ring below
    {0x006B, 0x02B0, "kh"},  // k + ʰ modifier letter small h
    {0x006B, 0x02ED, "kk"},  // k + ˭ modifier letter unaspirated
    {0x0070, 0x02B0, "ph"},  // p + ʰ modifier letter small h
    {0x0070, 0x02ED, "pp"},  // p + ˭ modifier letter unaspirated
    {0x0073, 0x02ED, "ss"},  // s + ˭ modifier letter unaspirated
    {0x0074, 0x02B0, "th"},  // t + ʰ modifier letter small h
    {0x0074, 0x02ED, "tt"},  // t + ˭ modifier letter unaspirated
    {0x025F, 0x0325, "c"},   // ɟ latin small letter dotless j with stroke + combining ring below
    {0x026F, 0x0069, "I"},   // ɯ latin small letter turned m + i
    {0x02A3, 0x0325, "c"},   // ʣ latin small letter dz digraph + combining ring below
    {0x02A4, 0x0325, "c"},   // ʤ latin small letter dezh digraph + combining ring below
    {0x02A5, 0x0325, "c"},   // ʥ latin small letter dz digraph with curl + combining ring below
    {0x02A6, 0x02ED, "cc"},  // ʦ latin small letter ts digraph + ˭ modifier letter unaspirated
    {0x02A7, 0x02ED, "cc"},  // ʧ latin small letter tesh digraph + ˭ modifier letter unaspirated
    {0x02A8,
     0x02ED,
     "cc"},  // ʨ latin small letter tc digraph with curl + ˭ modifier letter unaspirated
};

#endif
