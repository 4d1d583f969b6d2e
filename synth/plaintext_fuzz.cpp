// Application text through the path without a romanizer.  Byte 0 chooses
// annotations (bit 0), a corpora version (bit 1) and a stop (bit 2) at the
// character given by byte 1; the rest is the text.  What must hold: the
// room countAdditionSpace gives is exactly what the walk writes; a stop
// leaves an empty piece; without a corpora version no control byte but
// line feed survives conversion and none at all the walk; every character
// the engine would read as a command is escaped; the manager hands out the
// same piece as the bare walk.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <ulxfuzz.h>
#include <ulxsynth/romanizermanager.h>

namespace {

const char kTarget[] = "plaintext_fuzz";

struct StopAt {
    int position;
    static int probe(void *data, int position) {
        return position == static_cast<StopAt *>(data)->position;
    }
};

bool endsWith(const std::string &s, size_t at, const char *suffix) {
    size_t n = strlen(suffix);
    return at >= n && s.compare(at - n, n, suffix) == 0;
}

void checkEscapes(const std::string &out, int annotations) {
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == '|' && !endsWith(out, i, "\\")) ulxfuzz::fail(kTarget, "bar not escaped");
        if (c == '^' && !endsWith(out, i, "\\\\")) ulxfuzz::fail(kTarget, "caret not escaped");
        if (c == '`') {
            bool command = !annotations ||
                           (i + 1 < out.size() && (out[i + 1] == 'g' || out[i + 1] == 'i')) ||
                           (i + 2 < out.size() && out[i + 1] == 'u' && out[i + 2] == 'i');
            if (command && !endsWith(out, i, "\\\\")) ulxfuzz::fail(kTarget, "backquote");
        }
        if (c == '\n') ulxfuzz::fail(kTarget, "a line feed reached the engine");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int annotations = data[0] & 1;
    const uint32_t corpora = (data[0] & 2) ? 0x01000000u : 0;
    const bool stop = (data[0] & 4) != 0;
    StopAt at = {data[1]};
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    text.resize(strlen(text.c_str()));  // the walk reads up to the NUL

    std::vector<char> converted(text.begin(), text.end());
    converted.push_back(0);
    PlainTextPath::convertText(reinterpret_cast<unsigned char *>(converted.data()), corpora);
    if (!corpora)
        for (char ch : converted)
            if (ch != 0 && ch != '\n' && static_cast<unsigned char>(ch) < 0x20)
                ulxfuzz::fail(kTarget, "a control byte survived conversion");
    const int length = static_cast<int>(text.size());
    int extra = PlainTextPath::countAdditionSpace(
        reinterpret_cast<const unsigned char *>(converted.data()), annotations);
    if (length + extra < 0) ulxfuzz::fail(kTarget, "negative room");
    // One byte of slack, checked, so that an overrun is a finding of its own.
    std::vector<char> room(static_cast<size_t>(length + extra) + 2, '\x5a');
    std::vector<char> walked = converted;
    int written = PlainTextPath::walk(
        walked.data(), length, annotations, room.data(), stop ? StopAt::probe : nullptr, &at);
    if (room.back() != '\x5a') ulxfuzz::fail(kTarget, "the walk wrote past its room");
    if (stop && at.position < length) {
        if (written != -1 || room[0] != 0) ulxfuzz::fail(kTarget, "a stop left text");
        return 0;
    }
    if (written != length + extra) ulxfuzz::fail(kTarget, "room and walk disagree");
    if (static_cast<int>(strlen(room.data())) != written) ulxfuzz::fail(kTarget, "length");
    checkEscapes(std::string(room.data(), static_cast<size_t>(written)), annotations);

    if (!corpora) {
        // The manager, fed the same text, hands out the same piece once.
        RomanizerManager manager(nullptr);
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        manager.setParam(0, annotations);
        manager.addText(copy.data(), length, annotations);
        char *piece = nullptr;
        int n = manager.processSentence(&piece, 0);
        if (length == 0) {
            if (n != 0) ulxfuzz::fail(kTarget, "a piece from nothing");
        } else if (n != written || memcmp(piece, room.data(), static_cast<size_t>(n)) != 0) {
            ulxfuzz::fail(kTarget, "the manager's piece differs");
        }
        if (manager.processSentence(&piece, 0) != 0) ulxfuzz::fail(kTarget, "a piece twice");
    }
    return 0;
}
