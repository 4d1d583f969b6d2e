// Literals and first-match tables of the rule kit: constants that
// gen_literals.py makes from a rule family's literal file (README.md), so
// that a literal is a named index with its bytes beside it, checked when the
// family builds, never looked up at run time.
#ifndef RULIX_RULEKIT_LIT_H
#define RULIX_RULEKIT_LIT_H

#include <cstdint>

namespace rk {

// The stream of a literal of plain 16-bit numbers (tested or inserted in a
// stream given where it is used).
constexpr int kIntegers = -1;
// The "stream" of an output text: characters a rule writes to a file (type
// byte 0, the characters, a 0 byte), never matched or inserted.
constexpr int kOutputText = -2;
// The stream number of a logical file's name (the pseudo-stream `file`).
constexpr int kLogicalFile = -3;

// Where a literal stands in its family's file, for a report that names the
// literal that decided (the rule trace): its scope, label and text as the
// file writes it.
struct LitName {
    const char *scope;
    const char *label;
    const char *text;
};

// One literal: its index in the family, its stream, how many values it
// holds, the type-coded bytes (a type byte, 199 for 8-bit symbols or 202
// for 16-bit numbers, then the values: one byte each, or two bytes
// sign-magnitude, high byte first), and where its names are (names()).
struct Lit {
    int index;
    int stream;
    int count;
    const uint8_t *typed_bytes;
    int type;
    // The names' distance from typed_bytes in the family's byte array (two
    // bytes back to the scope's name, then label and text, each 0-ended:
    // gen_literals.py's names_record); 0: a literal made in code, without.
    // An offset, not a pointer: the module's thousands of literals add no
    // relocation to load and fill the padding after `type`.
    int names_at = 0;

    constexpr bool symbols() const { return type == 199; }
    // The values without the type byte (test_string_s/_i, insert_2pt_s/_i,
    // ins_tokens_s/_i) and their byte length.
    constexpr const uint8_t *bytes() const { return typed_bytes + 1; }
    constexpr int byte_len() const { return symbols() || text() || file() ? count : 2 * count; }
    // An output text, and its characters (0-terminated).
    constexpr bool text() const { return stream == kOutputText && type == 0; }
    const char *chars() const { return text() ? reinterpret_cast<const char *>(bytes()) : nullptr; }
    // A logical file's name, and its characters (0-terminated).
    constexpr bool file() const { return stream == kLogicalFile && type == 0; }
    const char *name() const { return file() ? reinterpret_cast<const char *>(bytes()) : nullptr; }
    // With the type byte (insert_2pt, insert_l, insert_r, ins_tokens).
    constexpr const uint8_t *typed() const { return typed_bytes; }
    constexpr int typed_len() const { return byte_len() + 1; }
    // Cannot hold at a scan whose next token has the 8-bit key `next`
    // (rulixNextKeyByte; -1: not known): symbols that start with another.
    constexpr bool ruled_out_by(int next) const {
        return next >= 0 && symbols() && count > 0 && bytes()[0] != next;
    }
    // The names (LitName splits them); null for a literal made in code.
    const char *names() const {
        return names_at ? reinterpret_cast<const char *>(typed_bytes + names_at) : nullptr;
    }
    // The i-th value.
    constexpr int value(int i) const {
        if (symbols()) return bytes()[i];
        int mag = ((bytes()[2 * i] & 0x7f) << 8) | bytes()[2 * i + 1];
        return (bytes()[2 * i] & 0x80) ? -mag : mag;
    }
};

// The names a literal's names() holds; all null for none.
LitName litName(const char *names);

// Literals tried in order at the scan; the first that matches gives its
// value.
struct FirstMatch {
    const Lit *entries;
    const int16_t *values;
    int count;
};

}  // namespace rk

#endif
