// The text pass of prunecfg: which lines of ulx.ini stay when a module's
// entries are removed.
#ifndef TOOLS_PRUNECFG_PRUNE_H
#define TOOLS_PRUNECFG_PRUNE_H

#include <string>
#include <vector>

namespace prune {

// Directory of the installed modules, as the engine's Path entries name it.
extern const char kModuleDir[];
// The concatenative synthesis library: its argument removes Path_Cat lines.
extern const char kConcatLibrary[];

// The file's lines, each with its line feed; a last line without one is a
// line too.
std::vector<std::string> splitLines(const std::string &text);

// For each line, whether it stays. With kConcatLibrary every line that
// begins with "Path_Cat" goes; with any other module every section (a
// line beginning with "[" up to the next such line) holding the line
// "Path=" kModuleDir module, line feed included, goes whole. Lines before
// the first section header stay.
std::vector<bool> keptLines(const std::vector<std::string> &lines, const std::string &module);

// The text with the module's entries removed.
std::string pruneText(const std::string &text, const std::string &module);

}  // namespace prune

#endif
