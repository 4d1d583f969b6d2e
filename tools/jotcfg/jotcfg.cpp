// jotcfg: sets or shows the settings of the shared log in the section
// LanguageIndependent of ulx.ini (LogPath, LogLevel, LogFilter, LogComp).
//
// All keys of one run are written in one rewrite of the file: a failed
// write leaves none of them behind.
#include <vukdev/inifile.h>
#include <vukdev/vukstring.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

namespace {

// Used for writing and for display alike, so -d looks in the section the other options write to.
const char kSection[] = "LanguageIndependent";

// Goes to standard output, while the error messages that may come before it go to standard error.
void usage() {
    printf("Usage: jotcfg -d\n");
    printf("       jotcfg [-f <filter>] [-l <level>] [-p <path>] [-c <comps>] [-i <ini>]\n");
    printf("where:\n");
    printf("  -d displays current settings (any other options will be ignored)\n");
    printf("  -f <filter> is the filter mask:\n");
    printf("     D = Data and Time (Default)  |  F = Function/Method name (Default)\n");
    printf("     P = Process ID               |  I = Source file name\n");
    printf("     T = Thread ID                |  L = Source Line number\n");
    printf("     C = Component name (Default) |\n");
    printf("  -l <level> is the logging level:\n");
    printf("     0 = No logging               |  3 = Trace + Warning + Error\n");
    printf("     1 = Error only (Default)     |  4 = Debug + Trace + Warning + Error\n");
    printf("     2 = Warning + Error          |\n");
    printf("  -p <path> fully qualified (absolute) path to the desired location of tts.log.\n");
    printf("  -c <comps> is a list of components and levels to be logged.\n");
    printf("  -i <ini> is the path to ULXINI file (not used on Windows platforms)\n");
    printf("  Examples:\n");
    printf("    jotcfg -p /var/opt/NUV/vorlix/log \n");
    printf("    jotcfg -l 2 -f DCF\n");
    printf("    jotcfg -c ulx:4,cmm:2,zem:2\n");
    printf("  Note: to reset filter (-f) or component (-c) to undefined.  Specify: \"\" \n");
}

// What processParms() found. The pointers refer to the argv strings and own nothing; null means
// the option was not given. Only the filter needs a flag as well, because its missing value is
// reported later, by updateIniFile().
struct Options {
    bool display = false;
    bool hasFilter = false;
    const char *filter = nullptr;  // null with hasFilter: the value is missing
    const char *level = nullptr;
    const char *path = nullptr;
    const char *comps = nullptr;
    const char *ini = nullptr;
};

void invalidPath(const char *path) {
    fprintf(stderr, "Error: invalid path: %s\n", path);
    fprintf(stderr, "Path must be fully qualified (absolute).\n\n");
}

// Reads the command line; the first error is reported on standard error.
bool processParms(int argc, char **argv, Options *o) {
    // Without arguments no error is printed; main() shows the usage and returns -1.
    if (argc < 2) return false;
    // An option given twice overwrites its earlier value, so "-l 1 -l 3" ends with level 3.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] != '-') {
            fprintf(stderr, "ERROR: invalid parameter: %s\n\n", arg);
            return false;
        }
        const char letter = arg[1];
        if (letter == 'd') {
            if (arg[2] != '\0') {
                fprintf(stderr, "ERROR: invalid character after -d.n");
                return false;
            }
            // Parsing goes on after -d, so a malformed option behind it still fails the run: "-d
            // -l x" reports the level and displays nothing.
            o->display = true;
            continue;
        }
        // The test for a lone "-" must come first: strchr() also finds the terminating zero of
        // "flpci" and would accept it as a letter.
        if (letter == '\0' || !strchr("flpci", letter)) {
            fprintf(stderr, "ERROR: invalid parameter: -%s\n\n", arg + 1);
            return false;
        }
        // The value follows the letter, or is the next argument.
        const char *value = nullptr;
        // "-l2" and "-l 2" both give "2". A separate argument is taken whatever it holds, even an
        // empty one, which is how -f "" and -c "" pass an empty value. The value stays null only
        // when the option ends the command line.
        if (arg[2] != '\0')
            value = arg + 2;
        else if (i + 1 < argc)
            value = argv[++i];
        switch (letter) {
        // A missing value is no error yet, so "-d -f" still displays the settings.
        case 'f':
            o->hasFilter = true;
            o->filter = value;
            break;
        case 'c':
            if (!value) {
                fprintf(stderr, "Error: missing parameter after -c.\n");
                return false;
            }
            // Only the presence of a colon is checked: "ulx:4" passes and "ulx" does not. Values
            // of up to one character skip the check, which lets the empty string through to reset
            // the list.
            if (strlen(value) > 1 && !strchr(value, ':')) {
                fprintf(stderr, "Error: invalid components list: %s\n", value);
                return false;
            }
            o->comps = value;
            break;
        case 'i':
            if (!value) {
                fprintf(stderr, "Error: missing parameter after -i.\n");
                return false;
            }
            if (!isAbsPath(value)) {
                invalidPath(value);
                return false;
            }
            o->ini = value;
            break;
        case 'l':
            if (!value) {
                fprintf(stderr, "Error: missing parameter after -l.\n");
                return false;
            }
            // Exactly one digit: "2" passes, while "12", "-1" and the empty string are refused.
            // The text itself is kept, as the file stores strings.
            if (strlen(value) != 1 || value[0] < '0' || value[0] > '9') {
                fprintf(stderr, "Error: invalid level: %s\n", value);
                return false;
            }
            o->level = value;
            break;
        case 'p':
            if (!value) {
                fprintf(stderr, "Error: missing parameter after -p.\n");
                return false;
            }
            if (!isAbsPath(value)) {
                invalidPath(value);
                return false;
            }
            o->path = value;
            break;
        }
    }
    return true;
}

// stat() follows symbolic links, so a link to a directory counts as one. A path that cannot be
// examined gives false.
bool isDir(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory of the configuration: the location itself when it is a
// directory, else the part before its last "/" when that is one.
bool nullTermPath(const std::string &location, std::string *directory) {
    if (isDir(location)) {
        *directory = location;
        return true;
    }
    // For "/etc/x/ulx.ini" this tries "/etc/x"; the file need not exist, and its name is dropped.
    // A location directly under the root needs its own case, because the part before its slash is
    // empty. On failure *directory is left as it was.
    size_t slash = location.rfind('/');
    if (slash == std::string::npos) return false;
    std::string head = slash == 0 ? "/" : location.substr(0, slash);
    if (!isDir(head)) return false;
    *directory = head;
    return true;
}

void writeStringError(const std::string &directory) {
    fprintf(stderr, "Error: unable to update TTS configuration file.\n");
    fprintf(stderr, "       Check permissions of file %s/ulx.ini.\n", directory.c_str());
}

// Chooses the directory, gathers the given keys in one batch and commits them together at the end.
// Every error return before that point skips commit().
bool updateIniFile(const Options &o) {
    std::string location;
    struct stat st;
    const char *env = getenv("ULXINI");
    // The -i path wins without a check that it exists. ULXINI counts only when it names something
    // that exists; otherwise the built-in directory is used. This differs from dbgcfg, which takes
    // a non-empty ULXINI untested.
    if (o.ini)
        location = o.ini;
    else if (env && stat(env, &st) == 0)
        location = env;
    else
        location = ULX_CONFIG_DIR;
    std::string directory;
    // No directory was found here, so the message has to name the location itself.
    if (!nullTermPath(location, &directory)) {
        writeStringError(location);
        return false;
    }

    IniFileBatch batch(directory.c_str());
    if (o.path) {
        // A missing log path only earns a warning; LogPath is written all the same, so the
        // directory can be created afterwards.
        if (stat(o.path, &st) != 0) {
            fprintf(stderr, "Warning: directory and/or file '%s' does not exist.\n", o.path);
            fprintf(stderr, "Create the directory before using or respecify.\n");
        }
        batch.writeString(kSection, "LogPath", o.path);
    }
    if (o.level) batch.writeString(kSection, "LogLevel", o.level);
    if (o.hasFilter) {
        // Null means -f came last with nothing after it. An empty string is a real value and is
        // written, which resets the filter.
        if (!o.filter) {
            fprintf(stderr, "Error: no filter value specified.\n");
            usage();
            return false;
        }
        batch.writeString(kSection, "LogFilter", o.filter);
    }
    if (o.comps) batch.writeString(kSection, "LogComp", o.comps);
    if (!batch.commit()) {
        writeStringError(directory);
        return false;
    }
    return true;
}

// What the library's log reads: the file found by the reader's own search.
void displayIniFile() {
    // The reader is given no path, so a -i on the same command line does not change which file is
    // shown.
    IniFileReader reader;
    const char *keys[] = {"LogPath", "LogLevel", "LogFilter", "LogComp"};
    for (const char *key : keys) {
        // Only a null result prints as "Not defined."; an empty string would show as a blank after
        // the colon.
        const char *value = reader.getString(kSection, key);
        printf("%s \t: %s\n", key, value ? value : "Not defined.");
    }
}

}  // namespace

int main(int argc, char **argv) {
    Options o;
    if (!processParms(argc, argv, &o)) {
        usage();
        return -1;
    }
    // Checked before updateIniFile(), so a run with -d writes nothing, whatever other options it
    // carries.
    if (o.display) {
        displayIniFile();
        return 0;
    }
    return updateIniFile(o) ? 0 : -1;
}
