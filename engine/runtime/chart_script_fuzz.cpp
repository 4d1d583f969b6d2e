// Chart command scripts from any text: a script either runs, leaving a
// sound chart that saves as a script which runs into a fresh instance as
// the same chart (unless its streams order their syncs differently: then
// the save is refused and writes nothing), or is refused with a message,
// the chart still sound. On
// a chart that ran, the context repair after a deletion agrees with the
// context search in every slot.
#include <cstdint>
#include <cstring>
#include <string>

#include "chart_fuzz_util.h"

namespace {
const size_t kMaxInput = 64 * 1024;
const char *const kTarget = "chart_script_fuzz";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    // The script is a C string: it ends at the first NUL.
    std::string script(reinterpret_cast<const char *>(data), size);
    script = script.c_str();

    FuzzChart a(kTarget);
    char err[200];
    int ran = rulixRunChartScript(a.rx, script.c_str(), err, sizeof err);
    a.check(ran ? "after the script" : "after a refused script");
    if (!ran) {
        if (err[0] == '\0') a.fail("refused without a message");
        return 0;
    }
    const std::string listing = a.print();
    const std::string saved = a.script();
    uint32_t pick = 2166136261u;  // FNV-1a of the script: the range to delete
    for (unsigned char c : script) pick = (pick ^ c) * 16777619u;
    if (saved.empty()) {  // streams that disagree: no script says the chart
        a.checkRepair(pick);
        return 0;
    }

    FuzzChart b(kTarget);
    if (rulixRunChartScript(b.rx, saved.c_str(), err, sizeof err) != 1) {
        std::string what = std::string("saved script refused: ") + err;
        b.fail(what.c_str());
    }
    b.check("after the saved script");
    if (b.print() != listing) b.fail("saved script gives another chart");
    if (b.script() != saved) b.fail("saved script saves differently");
    a.checkRepair(pick);
    return 0;
}
