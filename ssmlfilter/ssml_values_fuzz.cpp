// Attribute values from a document fed to the value mapping and the IPA
// conversion. Input: one byte choosing the language, four bytes of the
// current volume (little endian), then the value. Each function's result
// must agree with the text it wrote, and decoding then encoding the IPA
// must give back the bytes it accepted.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ssmlcore/ipaconv.h>
#include <ssmlcore/ssmlmap.h>

namespace {

// A failed check prints its label and aborts the process, so the fuzzer keeps the input that
// caused it. Nothing after a failed check runs, so later checks may rely on earlier ones.
void require(bool ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "ssml_values: %s\n", what);
        abort();
    }
}

bool startsWith(const char *s, const char *prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

// " `TAG<int> " style texts: the number after prefix, or false.
bool numberAfter(const char *s, const char *prefix, long *value, const char *suffix) {
    if (!startsWith(s, prefix)) return false;
    char *end;
    *value = strtol(s + strlen(prefix), &end, 10);
    // The first test rejects a prefix with no digits after it, the second anything but the exact
    // suffix. strtol also takes a leading sign, so "+20" passes as 20 and callers that care must
    // look at the character themselves.
    return end != s + strlen(prefix) && strcmp(end, suffix) == 0;
}

const int kLanguages[] = {0x10000,
                          0x10001,
                          0x30000,
                          0x30001,
                          0x40000,
                          0x50000,
                          0x60000,
                          0x70000,
                          0x80000,
                          0x80800,
                          0x90000,
                          0xa0000,
                          0x20000,
                          0xb0001};

// A buffer of exactly the size the handlers give (the value plus 50), so
// that the sanitizer sees any write past it.
struct Out {
    explicit Out(size_t n) : size(n), text(static_cast<char *>(malloc(n))) {
        // The fill leaves no terminator in the buffer: a function that writes nothing is caught
        // when its text is read, instead of passing as an empty string.
        memset(text, 'Z', size);
    }
    ~Out() { free(text); }
    size_t size;
    char *text;
};

void checkMapping(const char *value, int length, int current) {
    const size_t size = static_cast<size_t>(length) + 50;
    char sign;
    int consumed;
    int n = getNumber(value, &sign, &consumed);
    require(n >= -1, "getNumber below -1");
    require(consumed >= 0 && consumed <= length, "getNumber consumed");
    // -1 stands for no number; any other result must have used at least one character of the
    // value.
    require(n == -1 || consumed > 0, "getNumber value without characters");

    {
        Out out(size);
        mapToNUVtime(value, out.text, out.size);
        long ms;
        require(out.text[0] == '\0' ||
                    (numberAfter(out.text, " `p", &ms, "") && ms >= 0 && ms <= 300000),
                "mapToNUVtime text");
    }
    {
        Out out(size + 5);
        mapToNUVph(value, out.text, out.size);
        // The exact length, four characters more than the value, rules out both truncation and
        // dropped characters.
        require(strlen(out.text) == strlen(value) + 4, "mapToNUVph length");
    }
    {
        Out out(size);
        if (mapToNUVlevel(value, out.text, out.size) == 0)
            require(startsWith(out.text, " `"), "mapToNUVlevel text");
    }
    {
        Out out(size);
        if (mapToNUVvukPitch(value, out.text, out.size) == 0) {
            long hz;
            require(startsWith(out.text, " `vb"), "pitch text");
            // The prefix is six characters long, so text[6] is the first character of the number.
            // A signed number such as "+20" is exempt from the 40 to 422 bounds.
            if (numberAfter(out.text, " `vbhz", &hz, " ") && out.text[6] != '+' &&
                out.text[6] != '-')
                require(hz >= 40 && hz <= 422, "pitch bounds");
        }
    }
    {
        Out out(size);
        if (mapToNUVvukRange(value, out.text, out.size) == 0)
            require(startsWith(out.text, " `vf"), "range text");
    }
    {
        Out out(size);
        if (mapToNUVvukSpeed(value, out.text, out.size) == 0) {
            long speed;
            require(startsWith(out.text, " `vs"), "speed text");
            // Unlike the pitch check, a signed number is not exempt here: " `vs-10 " parses as -10
            // and fails. Text that is not a plain number has passed with its prefix alone.
            if (numberAfter(out.text, " `vs", &speed, " "))
                require(speed >= 0 && speed <= 250, "speed bounds");
        }
    }
    {
        Out out(size);
        int volume = mapToNUVvukVolume(value, out.text, out.size, current);
        long written;
        if (volume != -1)
            require(numberAfter(out.text, " `vv", &written, " ") && written == volume,
                    "volume text and result");
    }
    int gender = mapToNUVgender(value);
    require(gender >= -1 && gender <= 1, "gender");
    int age = mapToNUVage(value, gender);
    require(age == -1 || (age >= 1 && age <= 8), "age voice");
    // The remainder keeps the sign of current, so voice runs from -9 to 9. A current of -1 or -11
    // gives -1, the one voice for which no variant may be found.
    int voice = current % 10;
    int variant = mapToNUVvariant(value, voice);
    require(voice == -1 ? variant == -1 : (variant == voice || (variant >= 1 && variant <= 6)),
            "variant voice");
    {
        // This buffer has a fixed size, so the date text must fit in 128 bytes however long the
        // value is.
        Out out(128);
        if (mapToNUVdate(value, out.text, out.size) == 0)
            require(startsWith(out.text, " `date"), "date text");
    }
    {
        Out out(size);
        int r = mapToNUVvxmldate(value, out.text, length, out.size);
        require(r >= -1 && r <= 1, "vxml date result");
        if (r == 0) require(startsWith(out.text, " `datem"), "vxml date text");
        if (r == 1) require(strlen(out.text) == 2, "vxml date month");
    }
    {
        // The say-as work buffer: four times the text plus one.
        Out out(4 * static_cast<size_t>(length) + 1);
        int r = mapToNUVroman(value, out.text, length, out.size);
        require(r >= -1 && r <= 1, "roman result");
        // An empty value is exempt, since it has no digits to give.
        if ((r == 1 || r == 0) && length > 0) {
            require(out.text[0] != '\0', "roman empty number");
            for (const char *p = out.text; *p; ++p) require(*p >= '0' && *p <= '9', "roman digits");
        }
        if (r == -1) require(strcmp(out.text, value) == 0, "roman copy");
    }
    {
        int kept = length;
        const char *p = stripspaces(value, &kept);
        // The result must be a stretch inside the value itself, not a copy: kept goes in as the
        // full length and comes back as the length of that stretch.
        require(p >= value && kept >= 0 && p + kept <= value + length, "stripspaces bounds");
    }
    {
        int lang = mapToNUVlang(value, length);
        // Bits 8 to 15 must be clear in a result other than 0. 0x80800 from the language table,
        // for one, would fail, as it leaves 0x0800.
        require(lang == 0 || (lang & 0xFF00) == 0, "lang value has no code set");
    }
    {
        Out out(static_cast<size_t>(length) + 1);
        require(tolowerstr(value, out.text, length, out.size) == 0, "tolowerstr result");
        for (int i = 0; i < length; ++i)
            require(!(out.text[i] >= 'A' && out.text[i] <= 'Z'), "tolowerstr");
    }
}

// The ipa bytes have no terminator and may contain NULs, so length alone bounds them.
void checkIpa(const char *ipa, int length, int language, unsigned smallCapacity) {
    // Round trip through the decoder and the encoder.
    unsigned int *units = static_cast<unsigned int *>(malloc((length + 1) * sizeof(unsigned)));
    // count goes in as the room in units and comes back as the units written; no input may decode
    // to more units than it has bytes.
    unsigned int count = static_cast<unsigned>(length);
    int decoded = ConvertUTF8toUCS32(ipa, length, units, &count);
    require(count <= static_cast<unsigned>(length), "decoder count");
    unsigned int *points = static_cast<unsigned int *>(malloc((count + 1) * sizeof(unsigned)));
    int n = 0;
    for (unsigned i = 0; i < count; ++i) {
        unsigned u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            require(i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF,
                    "lone high surrogate");
            // Joins a surrogate pair into one code point for the encoder: 0xD83D and 0xDE00 give
            // 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment then steps over the low
            // half.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else {
            require(u < 0xDC00 || u > 0xDFFF, "lone low surrogate");
        }
        points[n++] = u;
    }
    char *bytes = static_cast<char *>(malloc(length + 1));
    unsigned int size = static_cast<unsigned>(length);
    require(ConvertUCS32toUTF8(points, n, bytes, &size) == 0, "encoder room");
    // When decoding stopped early, size covers just the accepted bytes, so this compares a prefix.
    // Full length is required only when the decoder reported success.
    require(memcmp(bytes, ipa, size) == 0, "round trip bytes");
    if (decoded == 0) require(size == static_cast<unsigned>(length), "round trip length");
    free(bytes);
    free(points);
    free(units);

    // One capacity grows with the input, the other is 0 to 15 from the caller, to reach the paths
    // where the notation does not fit.
    const unsigned capacities[] = {static_cast<unsigned>(length) + 6, smallCapacity};
    for (unsigned capacity : capacities) {
        // malloc(0) may return null, so at least one byte is allocated, while IPAToSPR is still
        // told the true capacity of 0.
        char *spr = static_cast<char *>(malloc(capacity ? capacity : 1));
        unsigned int need = capacity;
        int r = IPAToSPR(ipa, length, spr, &need, language);
        if (decoded != 0) {
            require(r == decoded, "IPAToSPR decoding result");
        } else if (r == 0) {
            // need must stay below the capacity, not equal it, because the terminator takes a byte
            // too.
            require(need < capacity && strlen(spr) == need, "IPAToSPR fitted notation");
        } else {
            require(r == -3 && need >= capacity, "IPAToSPR full");
            // With a capacity of 0 not even a terminator can be written, so the text must not be
            // read.
            if (capacity > 0) require(strlen(spr) < capacity, "IPAToSPR partial notation");
        }
        if (r == 0 || (r == -3 && capacity > 0))
            for (const char *p = spr; *p; ++p) require(*p > ' ' && *p < 0x7F, "notation ASCII");
        free(spr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5 || size > 4096) return 0;
    const int language = kLanguages[data[0] % (sizeof kLanguages / sizeof kLanguages[0])];
    // Each byte is widened before its shift so that the top one never shifts into the sign bit of
    // an int. Bytes 01 00 00 80 give 0x80000001, a negative volume.
    const int current = static_cast<int>(
        static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
        static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24);
    const int length = static_cast<int>(size - 5);
    // Attribute values reach the functions as NUL-terminated texts.
    char *value = static_cast<char *>(malloc(size - 4));
    memcpy(value, data + 5, length);
    value[length] = '\0';
    // A NUL among the input bytes ends the value early, so this can be less than length. The
    // mapping checks use the shorter length, the IPA check all the bytes.
    const int textLength = static_cast<int>(strlen(value));
    checkMapping(value, textLength, current);
    if (length > 0)
        checkIpa(reinterpret_cast<const char *>(data + 5), length, language, data[0] >> 4);
    free(value);
    return 0;
}
