// The text pass of prunecfg (see prune.h). Lines are whole, of any length.
#include "prune.h"

namespace prune {

const char kModuleDir[] = "/opt/NUV/vorlix/lib/";
const char kConcatLibrary[] = "libzembrel.so";

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // The line feed stays with its line, so joining the lines gives the text back: "a\nb"
        // yields "a\n" and "b", and empty text yields no lines.
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::vector<bool> keptLines(const std::vector<std::string> &lines, const std::string &module) {
    std::vector<bool> keep(lines.size(), true);
    if (module == kConcatLibrary) {
        // A line shorter than eight characters compares unequal, and a longer key such as
        // Path_Catalog matches too.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, 8, "Path_Cat") == 0) keep[i] = false;
        return keep;
    }
    // With the line feed in the pattern, a Path line that ends in CR LF, or ends the file without
    // a line feed, matches nothing and its section stays.
    const std::string pattern = std::string("Path=") + kModuleDir + module + "\n";
    size_t i = 0;
    while (i < lines.size() && (lines[i].empty() || lines[i][0] != '[')) ++i;
    while (i < lines.size()) {
        size_t end = i + 1;
        bool drop = false;
        while (end < lines.size() && lines[end][0] != '[') {
            if (lines[end] == pattern) drop = true;
            ++end;
        }
        // The Path line may follow others, so the flags change only once the whole section has
        // been scanned.
        if (drop)
            for (size_t k = i; k < end; ++k) keep[k] = false;
        i = end;
    }
    return keep;
}

std::string pruneText(const std::string &text, const std::string &module) {
    std::vector<std::string> lines = splitLines(text);
    std::vector<bool> keep = keptLines(lines, module);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (keep[i]) out += lines[i];
    return out;
}

}  // namespace prune
