// The protocol parser over command streams: fed whole and fed in pieces it
// gives the same events; every block start is followed by its data or the
// input ends inside it; a kept block never exceeds the limit; SET blocks
// leave every setting in range and never a voice of no list, and the key
// names never fail for a one-character key and stay bounded.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol.h"

namespace {

void require(bool ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "protocol_fuzz: %s\n", what);
        abort();
    }
}

bool same(const sdulx::Event &a, const sdulx::Event &b) {
    return a.kind == b.kind && a.command == b.command && a.block == b.block && a.text == b.text &&
           a.lines == b.lines && a.truncated == b.truncated;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    const size_t limit = 256;
    sdulx::Parser whole(limit, 64), pieces(limit, 64);
    std::vector<sdulx::Event> a, b;
    whole.feed(bytes, size, a);
    // Pieces of sizes taken from the input itself.
    for (size_t i = 0; i < size;) {
        size_t n = 1 + (data[i] % 7);
        if (n > size - i) n = size - i;
        pieces.feed(bytes + i, n, b);
        i += n;
    }
    require(a.size() == b.size(), "split input gave another number of events");
    for (size_t i = 0; i < a.size(); ++i)
        require(same(a[i], b[i]), "split input gave another event");
    require(whole.midMessage() == pieces.midMessage(), "split input ended in another state");
    bool open = false;
    sdulx::Settings settings;
    const std::vector<std::string> names = {"Adult Male 1", "Child 1"};
    for (const sdulx::Event &e : a) {
        require(e.text.size() <= limit, "a block over the limit was kept");
        require(!e.truncated || e.text.empty(), "a truncated block kept text");
        if (e.kind == sdulx::Event::start) {
            require(!open, "a block started inside a block");
            open = true;
        } else if (e.kind == sdulx::Event::data) {
            require(open, "data without its start");
            open = false;
            if (e.command == "SET") {
                sdulx::applySettings(e.text, names, settings);
                require(settings.synthesisVoice.empty() ||
                            std::any_of(names.begin(),
                                        names.end(),
                                        [&](const std::string &n) {
                                            return strcasecmp(n.c_str(),
                                                              settings.synthesisVoice.c_str()) == 0;
                                        }),
                        "a voice of no list kept");
                require(settings.rate >= -100 && settings.rate <= 100 && settings.voice >= 1 &&
                            settings.voice <= 8,
                        "a setting out of range");
            }
            if (e.command == "KEY" || e.command == "CHAR") {
                sdulx::KeyText key;
                const std::string valid = sdulx::validUtf8(e.text);
                if (!valid.empty() && sdulx::utf8Length(valid, 0) == valid.size())
                    require(sdulx::keyText(valid, sdulx::Reading::chinese, &key),
                            "a one-character key was refused");
                // Any key with something besides joiners and blanks is
                // read (the server waits for every key's end).
                // Only the first kMaxKeyName bytes, in whole characters.
                size_t cut = std::min(valid.size(), sdulx::kMaxKeyName);
                while (cut > 0 && cut < valid.size() &&
                       (static_cast<unsigned char>(valid[cut]) & 0xC0) == 0x80)
                    --cut;
                const std::string head = valid.substr(0, cut);
                bool readable = !valid.empty() && sdulx::utf8Length(valid, 0) == valid.size();
                for (char c : head)
                    readable =
                        readable || (static_cast<unsigned char>(c) > ' ' && c != '_' && c != '-');
                const bool read = sdulx::keyText(valid, sdulx::Reading::english, &key);
                require(read == readable, "a key left unread, or nothing read as a key");
                require(!read || !key.words.empty() || !key.spell.empty(), "a key read as nothing");
                require(key.words.size() + key.spell.size() <= 16 * sdulx::kMaxKeyName,
                        "a long key name read whole");
            }
        } else {
            require(!open, "a command line inside a block");
        }
        // The escaping of any bytes round-trips and holds no LF.
        std::string escaped, back;
        sdulx::escapeAudio(
            reinterpret_cast<const uint8_t *>(e.text.data()), e.text.size(), escaped);
        require(escaped.find('\n') == std::string::npos, "an escaped payload holds LF");
        require(sdulx::unescapeAudio(escaped, back) && back == e.text,
                "escaping did not round-trip");
    }
    require(!open || whole.midMessage(), "an open block without the parser inside it");
    return 0;
}
