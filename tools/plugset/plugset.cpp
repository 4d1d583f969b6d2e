// plugset: registers a text filter for one language (or for all of them)
// in ulx.ini, removes such a registration, or shows it.
//
// All changes of one run are made in one rewrite of the file, so a failed
// write leaves ulx.ini as it was before the run.
#include <vukdev/inifile.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "configdir.h"

namespace {

const char kAllLanguages[] = "LanguageIndependent";

void usage() {
    printf("Usage:\n\n");
    printf(
        "plugset [-ul] /filter:[filterNum] /path:[filterPath] /autoload:[y/n] /lang:[lang] "
        "/name:[filterDescription] /ULXINI:[IniPath] \n");
    printf("\n");
    printf("\t-u\t\tDisable specified filter\n");
    printf("\t-l\t\tDisplay statistics about specified filter\n");
    printf("\tfilter\t\tFilter number\n");
    printf("\tpath\t\tFully qualified filename of filter\n");
    printf("\tautoload\tFilter is automatically loaded when language selected\n");
    printf("\t\t\tValid values are:\n");
    printf("\t\t\t\tn   Filter is not automatically loaded\n");
    printf("\t\t\t\ty   Filter is automatically loaded\n");
    printf("\tlang\t\tLanguage/Dialect for the filter\n");
    printf("\tname\t\tMeaningful description of filter\n");
    printf("\tULXINI\t\tPath to ULXINI file (not used on Windows platforms)\n");
    printf("\t\t\tULXINI environment variable used on other platforms \n");
    printf("\t\t\tif ommitted\n");
    printf("\n");
    printf("NOTE: If -u is specified, only the language, filter and INI file may be specified\n");
    printf("Specify /lang:all to register a language independent filter\n");
}

struct Options {
    bool display = false;
    bool disable = false;
    const char *filter = nullptr;
    const char *path = nullptr;
    const char *autoload = nullptr;
    const char *lang = nullptr;
    const char *name = nullptr;
    const char *ini = nullptr;
};

// The value of an option recognised by its prefix: everything after the
// argument's first ":".
bool optionValue(const char *arg, const char *prefix, const char **value) {
    size_t n = strlen(prefix);
    if (strncmp(arg, prefix, n) != 0) return false;
    *value = strchr(arg, ':') + 1;
    return true;
}

bool readArgument(const char *arg, Options *o) {
    if (strcmp(arg, "-u") == 0) {
        o->disable = true;
    } else if (strcmp(arg, "-l") == 0) {
        o->display = true;
    } else if (strcmp(arg, "-ul") == 0 || strcmp(arg, "-lu") == 0) {
        o->disable = o->display = true;
    } else if (!optionValue(arg, "/filter:", &o->filter) && !optionValue(arg, "/path:", &o->path) &&
               !optionValue(arg, "/autoload:", &o->autoload) &&
               !optionValue(arg, "/lang:", &o->lang) && !optionValue(arg, "/name:", &o->name) &&
               !optionValue(arg, "/ULXINI:", &o->ini)) {
        return false;
    }
    return true;
}

// One language number of a section name: decimal, below 256, written as
// the library writes it (no leading zero).
bool languagePart(const char *s, size_t n) {
    if (n == 0 || n > 3 || (n > 1 && s[0] == '0')) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    return v < 256;
}

// "all" or a section the library reads for a language: "language.dialect".
bool validLanguage(const char *lang) {
    if (strcmp(lang, "all") == 0) return true;
    const char *dot = strchr(lang, '.');
    if (!dot) return false;
    return languagePart(lang, static_cast<size_t>(dot - lang)) &&
           languagePart(dot + 1, strlen(dot + 1));
}

// Filter numbers are used as written in the key names: digits only.
bool validFilter(const char *filter) {
    if (filter[0] == '\0') return false;
    for (const char *p = filter; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

bool isFile(const char *path) {
    struct stat st;
    return path && stat(path, &st) == 0;
}

// A decimal integer as atoi reads it (leading blanks, a sign, digits),
// saturating instead of overflowing.
long long readNumber(const char *s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (v < 100000000000000000LL) v = v * 10 + (*s - '0');
    }
    return negative ? -v : v;
}

void display(const std::string &file, const char *section, const char *n) {
    IniFileReader reader(IniFilePath{file.c_str()});
    std::string pathKey = std::string("Path_Filter") + n;
    std::string descKey = std::string("Desc_Filter") + n;
    const char *path = reader.getString(section, pathKey.c_str());
    if (path)
        printf("Filter:\t%s\nPath:\t%s\n", n, path);
    else
        printf("Filter:\t%s\nPath:\tnot installed\n", n);
    const char *desc = reader.getString(section, descKey.c_str());
    if (desc) printf("Filter:\t%s\nName:\t%s\n", n, desc);
    const char *autoload = reader.getString(section, "autoLoadFilter");
    if (!autoload)
        printf("Filter is not auto-loaded.\n");
    else if (readNumber(autoload) == readNumber(n))
        printf("Filter is auto-loaded.");
    else
        printf("Filter is not auto-loaded.");
}

// Makes the run's changes in one batch; false when the file could not be
// written (it is then as before).
bool update(const Options &o, const char *configFile) {
    const char *section = strcmp(o.lang, "all") == 0 ? kAllLanguages : o.lang;
    const char *n = o.filter ? o.filter : "0";
    std::string pathKey = std::string("Path_Filter") + n;
    std::string descKey = std::string("Desc_Filter") + n;
    // The writer works on ulx.ini in the configuration file's directory,
    // whatever the file's own name.
    std::string directory = tools::configDirectory(configFile);
    std::string file = directory + "/" + ULX_CONFIG_NAME;

    IniFileBatch batch(directory.c_str());
    if (o.disable) {
        // Deleting keys of a missing section would create it, holding only
        // empty keys; there is nothing to disable there.
        IniFileReader current(IniFilePath{file.c_str()});
        if (current.hasSection(section)) {
            batch.deleteKeyFromSection(section, pathKey.c_str());
            batch.deleteKeyFromSection(section, "autoLoadFilter");
            batch.deleteKeyFromSection(section, descKey.c_str());
        }
    } else {
        if (o.autoload && strcmp(o.autoload, "y") == 0)
            batch.writeString(section, "autoLoadFilter", n);
        else if (o.autoload)
            batch.deleteKeyFromSection(section, "autoLoadFilter");
        if (o.name) batch.writeString(section, descKey.c_str(), o.name);
        if (o.path) batch.writeString(section, pathKey.c_str(), o.path);
    }
    if (!batch.commit()) return false;
    if (o.display) display(file, section, n);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 1) {
        usage();
        return 0;
    }
    if (argc > 7) {
        usage();
        return -1;
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!readArgument(argv[i], &o)) {
            usage();
            return -1;
        }
    }
    if (!o.lang || !validLanguage(o.lang)) {
        printf("Error:  A language/dialect must be specified.\n");
        usage();
        return -1;
    }
    if (o.filter && !validFilter(o.filter)) {
        usage();
        return -1;
    }
    if (o.filter && !o.path && !o.display && !o.disable) {
        printf("Error: A filter path must be specified.\n");
        usage();
        return -1;
    }
    if (o.path && !o.filter) printf("Warning: The filter number will default to 0.\n");
    if (o.autoload) {
        if (strcmp(o.autoload, "y") != 0 && strcmp(o.autoload, "n") != 0) {
            printf("Error: szAutoLoad can have values of 'y' or 'n' only.\n");
            usage();
            return -1;
        }
        if (!o.filter) {
            printf("Error: A filter number must be provided if autoload specified.\n");
            usage();
            return -1;
        }
    }

    const char *configFile = o.ini;
    const char *env = getenv("ULXINI");
    if (!configFile && isFile(env)) configFile = env;
    if (!configFile && isFile(ULX_CONFIG_DIR ULX_CONFIG_NAME))
        configFile = ULX_CONFIG_DIR ULX_CONFIG_NAME;
    if (!configFile) {
        fflush(stdout);
        fprintf(stderr, "Error: the configuration file, %s, was not found.\n", ULX_CONFIG_NAME);
        return -1;
    }
    if (!update(o, configFile)) {
        fflush(stdout);
        fprintf(stderr, "Error: unable to update TTS configuration file.\n");
        return -1;
    }
    return 0;
}
