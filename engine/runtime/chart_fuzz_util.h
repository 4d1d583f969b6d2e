// Fuzz-target helpers of the rule run time: a chart instance with logical
// files over text buffers, its printed form and its saved script, and the
// soundness check, which also holds every answer of the spine's order
// numbers against a walk of the spine. Without GoogleTest, which the fuzz
// targets do not link.
#ifndef RULIX_CHART_FUZZ_UTIL_H
#define RULIX_CHART_FUZZ_UTIL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rulix/chart_print.h>
#include <rulix/chart_text.h>
#include <rulix/rulix_logio.h>
#include <vukdev/dynabuf.h>

#include <ulxfuzz.h>

struct FuzzChart {
    Rulix_This_Struct *rx;
    std::vector<DynaBuf *> bufs;
    const char *target;

    // Reports of bad input are expected: they are counted, not printed.
    static int quiet(Rulix_This_Struct *, const char *, const char *, ...) { return 7; }

    FuzzChart(const char *targetName, int nonseq = 1)
        : rx(rulixChartInstanceNew(nonseq)), target(targetName) {
        if (!rx || logio_new(rx) != 0 ||
            rulixLogioStart(rx, kRulixProgramFiles, kRulixProgramFileCount, 4) != 1)
            fail("no chart instance");
        rx->chart->verify_order = 1;  // check() reports a spine question answered wrongly
        rxLogio(rx)->error = quiet;
        DynaBuf *sink;
        output("pgmout", &sink);  // where read errors are reported
    }
    ~FuzzChart() {
        logio_delete(rx);
        rulixChartInstanceDelete(rx);
        for (DynaBuf *b : bufs) dynaBufDelete(b);
    }
    FuzzChart(const FuzzChart &) = delete;
    FuzzChart &operator=(const FuzzChart &) = delete;

    [[noreturn]] void fail(const char *what) const { ulxfuzz::fail(target, what); }

    DynaBuf *buffer(const char *data, size_t size) {
        DynaBuf *b = dynaBufNew(64);
        if (!b) fail("no buffer");
        for (size_t i = 0; i < size; i++) dynaBufAddChar(b, data[i], 1);
        bufs.push_back(b);
        return b;
    }
    // A logical file of its own reading the bytes (a file, not a dialog).
    int input(const std::string &name, const char *data, size_t size) {
        DynaBuf *b = buffer(data, size);
        int lf = addLogicalFile(rx, name.c_str());
        if (lf < 0 ||
            logicalFileAddPhysical(
                rx, lf, name.c_str(), &dynaBufFileClass_glob, b, LF_MODE_INPUT) != 1 ||
            logicalFileOpen(rx, name.c_str(), LF_MODE_INPUT) != 1)
            fail("no input file");
        return lf;
    }
    int output(const std::string &name, DynaBuf **out) {
        DynaBuf *b = buffer("", 0);
        int lf = vffind_lf(rx, name.c_str());
        if (lf < 0) lf = addLogicalFile(rx, name.c_str());
        std::string phys = name + ".buf";
        if (lf < 0 ||
            logicalFileAddPhysical(
                rx, lf, phys.c_str(), &dynaBufFileClass_glob, b, LF_MODE_OUTPUT) != 1 ||
            logicalFileOpen(rx, name.c_str(), LF_MODE_OUTPUT) != 1)
            fail("no output file");
        *out = b;
        return lf;
    }

    void check(const char *when) const {
        char msg[256];
        if (!chart_check(rx, msg, sizeof msg)) {
            std::string what = std::string(when) + ": " + msg;
            fail(what.c_str());
        }
        if (rx->chart->order_mismatches) {
            std::string what =
                std::string(when) + ": the order numbers answered otherwise than the spine";
            fail(what.c_str());
        }
    }
    // Every stream with its fields, as the chart listing prints it.
    std::string print() {
        DynaBuf *out;
        int lf = output("listing" + std::to_string(bufs.size()), &out);
        const unsigned char all[1] = {0};
        const unsigned char none[2] = {0, 0};
        if (lf_print_rulix(rx, lf, nullptr, nullptr, all, 0, 0, none, 0, 0, 80) != 1)
            fail("chart does not print");
        return std::string(out->text, out->length);
    }
    // The chart as a command script; empty for a chart the script cannot
    // say (streams that disagree, or a stream's own syncs placed on the
    // spine where the script does not put them), and then nothing may be
    // written.
    std::string script() {
        DynaBuf *out;
        int lf = output("script" + std::to_string(bufs.size()), &out);
        if (vsvrulix(rx, lf) != 1) {
            if (out->length != 0) fail("a refused script was written");
            return "";
        }
        if (!rulixStreamsAgree(rx)) fail("a chart whose streams disagree saved as a script");
        return std::string(out->text, out->length);
    }
    // Every context slot filled from the search, a range of one stream
    // deleted (chosen by pick: the first of the streams from there on whose
    // deletion leaves a slot to repair), the repair pass: every slot of
    // every sync agrees with the search again and no mark is left. Charts of more than
    // kRepairSyncs syncs are skipped (the check costs the square of it).
    void checkRepair(uint32_t pick) {
        const int kRepairSyncs = 300;
        auto slotsAgree = [&](bool fill) {
            int n = mapsyncs(rx, rx->chart->left_boundary);
            if (n < 0) fail("the syncs cannot be numbered");
            std::vector<RObj> all(rx->chart->map_table, rx->chart->map_table + n);
            for (RObj x : all)
                for (int s = 0; s < rxN(rx); s++) {
                    if (rxMember(rx, x, s)) continue;
                    RObj l = vgetsc(rx, 1, 1, x, s), r = vgetsc(rx, 0, 1, x, s);
                    if (fill) {
                        SETCTXL(rx, x, s, l);
                        SETCTXR(rx, x, s, r);
                    } else if (vgetsc(rx, 1, 0, x, s) != l || vgetsc(rx, 0, 0, x, s) != r) {
                        return false;
                    }
                }
            return true;
        };
        if (mapsyncs(rx, rx->chart->left_boundary) > kRepairSyncs) return;
        // From the stream pick names on, the first deletion that leaves a
        // slot to repair.
        bool stale = false;
        for (int k = 0; k < rxN(rx) && !stale; k++) {
            const int s = static_cast<int>((pick + k) % static_cast<uint32_t>(rxN(rx)));
            std::vector<RObj> m;
            for (RObj x = rx->chart->left_boundary; x; x = VRSYNC(rx, x, s)) m.push_back(x);
            if (m.size() < 2) continue;
            slotsAgree(true);
            const size_t a = (pick / 16) % (m.size() - 1);
            const size_t b = a + 1 + (pick / 4096) % std::min<size_t>(3, m.size() - a - 1);
            vdel_2pt(rx, s, m[a], m[b]);
            stale = !slotsAgree(false);
        }
        if (rulixRepairContexts(rx) < 0) fail("the context repair ran out of memory");
        if (!slotsAgree(false)) fail("a context slot differs from the search after the repair");
        rx->chart->check_flag = 1;
        if (chksyncsflags(rx) != 1) fail("the context repair left a mark");
        rx->chart->check_flag = 0;
        vclrctxt(rx);
        check("after the context repair");
    }
    bool empty() const {
        RulixChartState *cs = rx->chart;
        for (int s = 0; s < rxN(rx); s++)
            if (rxRightOf(rx, cs->left_boundary, s) != cs->right_boundary) return false;
        return SPINER(rx, cs->left_boundary) == cs->right_boundary;
    }
};

#endif
