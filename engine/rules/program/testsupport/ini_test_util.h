// A temporary folder for a registration's ulx.ini, and the phoneme records
// the registration wrote into its section [6.0].
#ifndef UNIVERSAL_INI_TEST_UTIL_H
#define UNIVERSAL_INI_TEST_UTIL_H

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace univ_test {

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/ulx_ini_XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "";
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

// The Phoneme keys of section [6.0] with their values.
inline std::map<std::string, std::string> phonemeKeys(const std::string &dir) {
    std::ifstream in(dir + "/ulx.ini");
    std::map<std::string, std::string> out;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inSection = line == "[6.0]";
        if (inSection && line.rfind("Phoneme", 0) == 0) {
            size_t eq = line.find('=');
            out[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return out;
}

}  // namespace univ_test

#endif
