// Chart images from any bytes: an image is either refused, leaving an
// empty and sound chart, or restores a sound chart that saves as an image
// which restores into a fresh instance as the same chart. Each input is
// tried in both modes (the image header names the one it was saved in).
#include <cstdint>
#include <string>

#include "chart_fuzz_util.h"

namespace {
const size_t kMaxInput = 64 * 1024;
const char *const kTarget = "chart_image_fuzz";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    const std::string in = ulxfuzz::scratchFile("chart.img");
    const std::string again = ulxfuzz::scratchFile("again.img");
    if (!ulxfuzz::writeFile(in, data, size)) ulxfuzz::fail(kTarget, "cannot write the input");
    for (int nonseq = 0; nonseq <= 1; nonseq++) {
        FuzzChart a(kTarget, nonseq);
        if (vrsrulix2(a.rx, in.c_str()) != 1) {
            a.check("after a refused image");
            if (!a.empty()) a.fail("refused image left a chart");
            continue;
        }
        a.check("after the restore");
        const std::string listing = a.print();
        if (vsv2rulix(a.rx, again.c_str()) != 1) a.fail("restored chart does not save");
        FuzzChart b(kTarget, nonseq);
        if (vrsrulix2(b.rx, again.c_str()) != 1) b.fail("saved image refused");
        b.check("after restoring the saved image");
        if (b.print() != listing) b.fail("saved image gives another chart");
    }
    return 0;
}
