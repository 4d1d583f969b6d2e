// Token sequences read from any text: every read stays within its input,
// leaves the run-time stack as it found it (no value or bottom-restore
// record stays behind, also after a refused read) and the chart sound.
//
// Input: byte 0 picks the stream, byte 1 the reads (sequences into the
// whole chart, sequences right of the left boundary, numbers); the rest is
// the text read.
#include <cstdint>
#include <string>

#include <rulix/rulix_heap.h>
#include <rulix/rulix_io.h>

#include "chart_fuzz_util.h"

namespace {
const size_t kMaxInput = 64 * 1024;
const char *const kTarget = "rulix_io_fuzz";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    const int s = data[0] % stm::kCount;
    const int how = data[1];
    FuzzChart c(kTarget);
    int lf = c.input("tokens", reinterpret_cast<const char *>(data) + 2, size - 2);
    RulixChartState *cs = c.rx->chart;
    unsigned char *top = cs->stack_top;
    void *vbot = getRulixStackVBot(c.rx);
    // Each read takes at least one byte of a line, and a line is its bytes
    // and its end: a bound on the reads.
    for (size_t reads = 0; reads <= 2 * size + 2; reads++) {
        int done = 1;
        RObj L = cs->left_boundary, R = cs->right_boundary;
        try {
            switch ((how >> (2 * (reads % 4))) & 3) {
            case 0:
            case 3:
                c.rx->lpta = PointerRegister{L, static_cast<uint8_t>(s), 0, PR_SYNC};
                c.rx->rpta = PointerRegister{R, static_cast<uint8_t>(s), 0, PR_SYNC};
                done = read_2pt(c.rx, lf, s, 0);
                break;
            case 1:
                c.rx->lpta = PointerRegister{L, static_cast<uint8_t>(s), 0, PR_SYNC};
                done = read_r(c.rx, lf, s, 0);
                break;
            case 2: {
                static const int kinds[] = {VK_SHORT, VK_LONG, VK_DOUBLE};
                VarStruct v{static_cast<int16_t>(kinds[reads % 3]), 0, {0}};
                done = vrd_nvar(c.rx, lf, &v);
                break;
            }
            }
        } catch (const RulixError &) {
            // A rule error of the read: what it left must be gone as well.
        }
        if (cs->stack_top != top) c.fail("read left records on the stack");
        if (getRulixStackVBot(c.rx) != vbot) c.fail("read moved the bottom marker");
        c.check("after a read");
        if (done == 1 && vf_eof(c.rx, lf)) return 0;
    }
    c.fail("reads do not come to the end of the input");
}
