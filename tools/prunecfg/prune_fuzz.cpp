// Fuzz target for prunecfg's text pass. The first byte chooses the module:
// odd for the concatenative library, else the bytes up to the first line
// feed name it; the rest is the file's text.
//
// What must hold: the output is the input less whole lines (sections as a
// whole, holding the module's Path line; or Path_Cat lines), lines before
// the first header stay, and a second pass changes nothing.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include <ulxfuzz.h>

#include "prune.h"

namespace {

void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail("prune", what);
}

bool isHeader(const std::string &line) {
    return !line.empty() && line[0] == '[';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string module, text;
    if (data[0] & 1) {
        module = prune::kConcatLibrary;
        text = input;
    } else {
        size_t nl = input.find('\n');
        module = input.substr(0, nl);
        text = nl == std::string::npos ? std::string() : input.substr(nl + 1);
    }

    const std::vector<std::string> lines = prune::splitLines(text);
    std::string joined;
    for (const std::string &l : lines) joined += l;
    check(joined == text, "the lines do not make up the text");
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        check(lines[i].back() == '\n', "a line before the last one lacks its line feed");

    const std::vector<bool> keep = prune::keptLines(lines, module);
    check(keep.size() == lines.size(), "one keep flag per line");
    const std::string out = prune::pruneText(text, module);
    std::string kept;
    for (size_t i = 0; i < lines.size(); ++i)
        if (keep[i]) kept += lines[i];
    check(out == kept, "the output is not the kept lines");

    if (module == prune::kConcatLibrary) {
        for (size_t i = 0; i < lines.size(); ++i)
            check(keep[i] != (lines[i].compare(0, 8, "Path_Cat") == 0),
                  "a line dropped or kept against its Path_Cat prefix");
    } else {
        const std::string pattern = std::string("Path=") + prune::kModuleDir + module + "\n";
        size_t i = 0;
        for (; i < lines.size() && !isHeader(lines[i]); ++i)
            check(keep[i], "a line before the first header was dropped");
        while (i < lines.size()) {
            size_t end = i + 1;
            bool holds = false;
            while (end < lines.size() && !isHeader(lines[end])) {
                holds = holds || lines[end] == pattern;
                ++end;
            }
            for (size_t k = i; k < end; ++k)
                check(keep[k] == !holds, "a section not kept or dropped whole by its Path line");
            i = end;
        }
    }
    check(prune::pruneText(out, module) == out, "a second pass changed the text");
    return 0;
}
