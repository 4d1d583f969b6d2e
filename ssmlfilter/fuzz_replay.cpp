// Runs a fuzz target once over every file given (or every file of the
// directories given), so that CTest replays the seed corpora in every build.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

// Each argument is either a file or a directory whose entries are read one level deep; each input
// is loaded whole and passed to the linked-in fuzz target. The target's return value is ignored,
// so a bad input shows only by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool runFile(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    // An empty file still counts as an input: size is 0 and the pointer may be null.
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (!runFile(argv[i])) return 1;
            ++files;
            continue;
        }
        DIR *dir = opendir(argv[i]);
        if (!dir) return 1;
        while (struct dirent *e = readdir(dir)) {
            // Skips "." and "..", and with them any hidden file.
            if (e->d_name[0] == '.') continue;
            if (!runFile(std::string(argv[i]) + "/" + e->d_name)) {
                closedir(dir);
                return 1;
            }
            ++files;
        }
        closedir(dir);
    }
    printf("%d inputs replayed\n", files);
    // No arguments or an empty corpus directory gives 1, so a test that replayed nothing cannot
    // pass.
    return files > 0 ? 0 : 1;
}
