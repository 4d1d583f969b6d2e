// Build-time generator of the conversion tables: writes a C++ source with
// every table computed from its formula, and refuses (exit status 1) when a
// row the tables are known by comes out different.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int failures = 0;

void expect(const char *table, int index, long got, long want) {
    if (got != want) {
        std::fprintf(stderr, "%s[%d] = %ld, expected %ld\n", table, index, got, want);
        ++failures;
    }
}

void expectIncreasing(const char *table, const std::vector<long> &v) {
    for (size_t k = 1; k < v.size(); ++k)
        if (v[k] <= v[k - 1]) expect(table, static_cast<int>(k), v[k], v[k - 1] + 1);
}

void emit(FILE *out, const char *type, const char *name, const std::vector<long> &v) {
    std::fprintf(out,
                 "extern const %s %s[%zu];\nconst %s %s[%zu] = {",
                 type,
                 name,
                 v.size(),
                 type,
                 name,
                 v.size());
    for (size_t i = 0; i < v.size(); ++i)
        std::fprintf(out, "%s%ld", i == 0 ? "\n    " : i % 12 ? ", " : ",\n    ", v[i]);
    std::fprintf(out, "};\n\n");
}

long rnd(double x) {
    return std::lround(x);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.cpp\n", argv[0]);
        return 2;
    }
    std::vector<long> midline(101), wpm(251), st(121), hz(121), ln(265), ex(128), ch0(16), ch1(16),
        ch2(16), speed(151), logt(161), expt(176), mi2hz(226), hz2mi(287);
    for (int v = 0; v <= 100; ++v)
        midline[v] = rnd(10.0 * (std::pow(2.0, 0.06306456 * v) * 4.889761232 + 35.11023877));
    for (int k = 0; k <= 250; ++k) wpm[k] = (long)std::ceil(0.014 * k * k + 1.406 * k + 70.25);
    for (int i = 0; i <= 120; ++i) {
        st[i] = 4800 + 10 * i;
        hz[i] = rnd(44000.0 * std::pow(2.0, (4800.0 + 10 * i - 6900.0) / 1200.0));
    }
    ln[0] = 0;
    for (int k = 1; k < 265; ++k) ln[k] = rnd(2048.0 * std::log(16.0 * k));
    for (int k = 0; k < 128; ++k) ex[k] = rnd(16384.0 * std::exp(-k / 2048.0));
    for (int k = 0; k < 16; ++k) {
        ch0[k] = rnd(16384.0 * std::exp(-k / 2048.0));
        ch1[k] = (long)(16384.0 * std::exp(-k / 128.0));
        ch2[k] = (long)(16384.0 * std::exp(-k / 8.0));
    }
    for (int k = 0; k <= 150; ++k) speed[k] = rnd(100.0 * std::exp((50.0 - k) / 25.0));
    logt[0] = 0;
    for (int k = 1; k <= 160; ++k) logt[k] = rnd(600.0 * std::log(32.0 * k));
    for (int k = 0; k < 176; ++k) expt[k] = rnd(std::exp((2400.0 + 16 * k) / 600.0));
    // The known entries of this table are truncated, not rounded.
    for (int k = 0; k < 226; ++k)
        mi2hz[k] = (long)(4400.0 * std::pow(2.0, (3600.0 + 16 * k - 6900.0) / 1200.0));
    for (int k = 0; k < 287; ++k)
        hz2mi[k] = rnd(6900.0 + 1200.0 * std::log2((656.0 + 16 * k) / 4400.0));

    // Entries known from the reference tables.
    struct Known {
        const char *table;
        const std::vector<long> &values;
        int index;
        long want;
    };
    const Known known[] = {{"MidlineVals", midline, 0, 400},    {"MidlineVals", midline, 10, 427},
                           {"MidlineVals", midline, 25, 497},   {"MidlineVals", midline, 50, 786},
                           {"MidlineVals", midline, 75, 1649},  {"MidlineVals", midline, 90, 2851},
                           {"MidlineVals", midline, 100, 4221}, {"VUK2WPM_Table", wpm, 0, 71},
                           {"VUK2WPM_Table", wpm, 50, 176},     {"VUK2WPM_Table", wpm, 100, 351},
                           {"VUK2WPM_Table", wpm, 150, 597},    {"VUK2WPM_Table", wpm, 200, 912},
                           {"VUK2WPM_Table", wpm, 250, 1297},   {"frequencyInHz", hz, 0, 13081},
                           {"frequencyInHz", hz, 120, 26163},   {"SpeedTable", speed, 0, 739},
                           {"SpeedTable", speed, 50, 100},      {"SpeedTable", speed, 150, 2},
                           {"LogTab", logt, 160, 5125},         {"ExpTab", expt, 0, 55},
                           {"ExpTab", expt, 175, 5806},         {"Mi2HzTable", mi2hz, 0, 654},
                           {"Mi2HzTable", mi2hz, 111, 1824},    {"Mi2HzTable", mi2hz, 195, 3965},
                           {"Mi2HzTable", mi2hz, 225, 5232},    {"Hz2MiTable", hz2mi, 286, 7200}};
    for (const Known &k : known) expect(k.table, k.index, k.values[k.index], k.want);
    expectIncreasing("MidlineVals increasing", midline);
    expectIncreasing("VUK2WPM_Table increasing", wpm);
    if (failures) return 1;

    std::string tmp = std::string(argv[1]) + ".tmp";
    FILE *out = std::fopen(tmp.c_str(), "w");
    if (!out) {
        std::perror(tmp.c_str());
        return 1;
    }
    std::fprintf(
        out,
        "// Generated at build time from the table formulas. Do not edit.\n#include <cstdint>\n\n"
        "namespace klconv {\n\n");
    emit(out, "int16_t", "MidlineVals", midline);
    emit(out, "int16_t", "VUK2WPM_Table", wpm);
    emit(out, "int32_t", "frequencyInST", st);
    emit(out, "int32_t", "frequencyInHz", hz);
    emit(out, "int16_t", "LnTable", ln);
    emit(out, "int16_t", "ExpTable", ex);
    emit(out, "int16_t", "ExpTableCh0", ch0);
    emit(out, "int16_t", "ExpTableCh1", ch1);
    emit(out, "int16_t", "ExpTableCh2", ch2);
    emit(out, "int16_t", "SpeedTable", speed);
    emit(out, "int16_t", "LogTab", logt);
    emit(out, "int16_t", "ExpTab", expt);
    emit(out, "int16_t", "Mi2HzTable", mi2hz);
    emit(out, "int16_t", "Hz2MiTable", hz2mi);
    std::fprintf(out, "}  // namespace klconv\n");
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
