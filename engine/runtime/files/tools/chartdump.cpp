// Debugging aid (not installed): reads a chart script (the insert, project
// and set commands a chart save writes) from a file or standard input,
// builds the chart and prints it.
//
//   rulix_chartdump [-w WIDTH] [-n] [-s] [-t] [-r STREAMS] [FILE]
//     -w  line width (default 80)   -n  show sync numbers
//     -r  the streams to show, by name, separated by commas (default all,
//         with every field); "word,phone.class" adds the field class
//     -s  write the chart's script save instead of the print
//     -t  time rows as sums
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <rulix/chart_print.h>
#include <rulix/chart_text.h>
#include <rulix/rulix_logio.h>

int main(int argc, char **argv) {
    int width = 80, numbers = 0, save = 0, sums = 0;
    const char *path = nullptr;
    std::string rows;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "-w") && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-n"))
            numbers = 1;
        else if (!std::strcmp(argv[i], "-s"))
            save = 1;
        else if (!std::strcmp(argv[i], "-t"))
            sums = 1;
        else if (!std::strcmp(argv[i], "-r") && i + 1 < argc)
            rows = argv[++i];
        else if (argv[i][0] == '-' && argv[i][1]) {
            std::fprintf(
                stderr, "usage: %s [-w WIDTH] [-n] [-s] [-t] [-r STREAMS] [FILE]\n", argv[0]);
            return 2;
        } else
            path = argv[i];
    }
    FILE *in = path && std::strcmp(path, "-") ? std::fopen(path, "r") : stdin;
    if (!in) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], path);
        return 1;
    }
    std::string script;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) script.append(buf, n);
    if (in != stdin) std::fclose(in);

    Rulix_This_Struct *rx = rulixChartInstanceNew(1);
    if (!rx || logio_new(rx) != 0 || !logicalIOInit(rx, 8, logioErrorIgnore)) {
        std::fprintf(stderr, "%s: out of memory\n", argv[0]);
        return 1;
    }
    int lf = addLogicalFile(rx, "out");
    logicalFileAddPhysical(rx, lf, "stdout", &stdTermFileClass_glob, nullptr, LF_MODE_OUTPUT);
    logicalFileOpen(rx, "out", LF_MODE_OUTPUT);
    char err[200];
    int rc = 0;
    if (!rulixRunChartScript(rx, script.c_str(), err, sizeof err)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], err);
        rc = 1;
    } else {
        // The stream list: count, then per stream its number, a field
        // count and the field numbers.
        std::string spec(1, '\0');
        size_t pos = 0;
        while (!rows.empty() && pos <= rows.size()) {
            size_t comma = rows.find(',', pos);
            std::string item =
                rows.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            std::string stream = item.substr(0, item.find('.'));
            int s = 0;
            while (s < stm::kCount && stream != streamName(s)) s++;
            if (s == stm::kCount) {
                std::fprintf(stderr, "%s: no stream %s\n", argv[0], stream.c_str());
                return 2;
            }
            std::string fields;
            for (size_t dot = item.find('.'); dot != std::string::npos;) {
                size_t next = item.find('.', dot + 1);
                std::string name = item.substr(
                    dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
                int f = 0;
                while (f < vstmtbl[s].field_count && name != vstmtbl[s].fields[f].name) f++;
                if (f == vstmtbl[s].field_count) {
                    std::fprintf(
                        stderr, "%s: no field %s in %s\n", argv[0], name.c_str(), stream.c_str());
                    return 2;
                }
                fields += static_cast<char>(f);
                dot = next;
            }
            spec += static_cast<char>(s);
            spec += static_cast<char>(fields.size());
            spec += fields;
            spec[0] = static_cast<char>(spec[0] + 1);
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        const unsigned char nolist[2] = {0, 0};
        if (save) {
            if (!vsvrulix(rx, lf)) rc = 1;
        } else if (!lf_print_rulix(rx,
                                   lf,
                                   rx->chart->left_boundary,
                                   rx->chart->right_boundary,
                                   reinterpret_cast<const unsigned char *>(spec.data()),
                                   numbers,
                                   sums,
                                   nolist,
                                   0,
                                   0,
                                   width))
            rc = 1;
    }
    logio_delete(rx);
    rulixChartInstanceDelete(rx);
    return rc;
}
