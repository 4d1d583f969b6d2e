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

    const int mr[] = {0, 10, 25, 50, 75, 90, 100};
    const long mv[] = {400, 427, 497, 786, 1649, 2851, 4221};
    for (int i = 0; i < 7; ++i) expect("MidlineVals", mr[i], midline[mr[i]], mv[i]);
    const int wr[] = {0, 50, 100, 150, 200, 250};
    const long wv[] = {71, 176, 351, 597, 912, 1297};
    for (int i = 0; i < 6; ++i) expect("VUK2WPM_Table", wr[i], wpm[wr[i]], wv[i]);
    expect("frequencyInHz", 0, hz[0], 13081);
    expect("frequencyInHz", 120, hz[120], 26163);
    expect("SpeedTable", 0, speed[0], 739);
    expect("SpeedTable", 50, speed[50], 100);
    expect("SpeedTable", 150, speed[150], 2);
    expect("LogTab", 160, logt[160], 5125);
    expect("ExpTab", 0, expt[0], 55);
    expect("ExpTab", 175, expt[175], 5806);
    expect("Mi2HzTable", 0, mi2hz[0], 654);
    expect("Mi2HzTable", 111, mi2hz[111], 1824);
    expect("Mi2HzTable", 195, mi2hz[195], 3965);
    expect("Mi2HzTable", 225, mi2hz[225], 5232);
    expect("Hz2MiTable", 286, hz2mi[286], 7200);
    for (int v = 1; v <= 100; ++v)
        if (midline[v] <= midline[v - 1])
            expect("MidlineVals increasing", v, midline[v], midline[v - 1] + 1);
    for (int k = 1; k <= 250; ++k)
        if (wpm[k] <= wpm[k - 1]) expect("VUK2WPM_Table increasing", k, wpm[k], wpm[k - 1] + 1);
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
