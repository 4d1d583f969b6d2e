// Frame generation over a time range and the incremental duration measure.
#include <rulix/chart_gen.h>

#include <cstdio>
#include <string>
#include <vector>

#include <rulix/rulix_logio.h>

namespace {

PointerRegister plainAt(RObj sync, int t) {
    return PointerRegister{sync, static_cast<uint8_t>(t), 0, PR_TIME};
}

struct Group {
    int stream;
    std::vector<int> fields;
};

bool readFieldList(Rulix_This_Struct *self, const DynaBuf *buf, std::vector<Group> *groups) {
    if (!buf || buf->length == 0) return false;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(buf->text);
    const unsigned char *end = p + buf->length;
    int count = *p++;
    for (int g = 0; g < count; g++) {
        if (end - p < 2) return false;
        Group grp;
        grp.stream = *p++;
        int n = *p++;
        if (grp.stream >= rxN(self) || end - p < n) return false;
        for (int k = 0; k < n; k++) {
            int f = *p++;
            if (f >= vstmtbl[grp.stream].field_count) return false;
            grp.fields.push_back(f);
        }
        groups->push_back(grp);
    }
    return true;
}

}  // namespace

int32_t durcalc(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b, int t,
                RulixDurRecord *rec, int direct) {
    if (direct || !rec || !rec->start || !rec->end) return vdur(self, a, b, t);
    PointerRegister end = plainAt(rec->end, t), start = plainAt(rec->start, t);
    int32_t to_b = vdur(self, &end, b, t);
    int32_t to_a = vdur(self, &start, a, t);
    int32_t d;
    if (to_b == RULIX_UNDEF_LONG || to_a == RULIX_UNDEF_LONG || rec->duration == RULIX_UNDEF_LONG) {
        d = vdur(self, a, b, t);  // the record does not reach: measure afresh
    } else {
        d = to_b + rec->duration - to_a;
    }
    if (d != RULIX_UNDEF_LONG) {
        int32_t ao = (a->mode & PR_SYNC) ? 0 : a->offset;
        int32_t bo = (b->mode & PR_SYNC) ? 0 : b->offset;
        rec->start = a->sync;
        rec->end = b->sync;
        rec->duration = d + ao - bo;
    }
    return d;
}

int vgen(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b,
         const RulixGenSettings *s, int lf) {
    if (!s || !a || !b || !a->sync || !b->sync) return 0;
    if ((s->flags & 7) != 7) return 0;
    // A step of 0 or less would never reach the end of the range.
    if (s->frame_step <= 0) return 0;
    const int t = s->time_stream;
    if (t >= rxN(self) || !vstmtbl[t].time_stream) return 0;
    std::vector<Group> groups;
    if (!readFieldList(self, s->fields, &groups)) return 0;
    RObj start = rxMember(self, a->sync, t) ? a->sync : vgetsc(self, 1, 1, a->sync, t);
    RObj stop = rxMember(self, b->sync, t) ? b->sync : vgetsc(self, 0, 1, b->sync, t);
    if (!start || !stop) return 0;
    PointerRegister A = plainAt(start, t);
    PointerRegister B = plainAt(stop, t);

    // Every sync of a value stream around the range must lie in the time
    // stream, or its values have no time.
    int columns = 0;
    for (const Group &g : groups) {
        int v = g.stream;
        RObj l = vgetsc(self, 1, 1, A.sync, v), r = vgetsc(self, 0, 1, B.sync, v);
        if (!l || !r) return 0;
        l = vmovel(self, l, v);
        r = vmover(self, r, v);
        for (RObj x = l; x; x = VRSYNC(self, x, v)) {
            if (!rxMember(self, x, t)) return 0;
            if (x == r) break;
        }
        columns += static_cast<int>(g.fields.size());
    }
    columns += 1;

    RulixDurRecord rec{self->chart->left_boundary, self->chart->left_boundary, 0};
    int32_t remaining = durcalc(self, &A, &B, t, &rec, 1);
    if (remaining == RULIX_UNDEF_LONG) return 0;
    if (remaining < 1) return 1;
    // Each frame asks every column's value afresh at its own position
    // (val_expr2 interpolates between the tokens around it) and takes its
    // step off the one duration worked out above. Arrays of interpolation
    // state, a per-column cache and durations summed frame by frame would
    // give the same numbers for less work per frame; nothing on the
    // speaking path lists frames, so the plain form stays.
    std::string line;
    bool first = true;
    while (remaining > 0) {
        if (checkInterrupt(self)) return 1;
        int cls = vnormalize(self, &A);
        if (cls == TV_CLASS_NONE || cls == TV_OUT) return 0;
        int32_t step = s->frame_step < remaining ? s->frame_step : remaining;
        line.clear();
        int col = 0;
        char num[24];
        auto timeColumn = [&]() {
            if (col == s->column) {
                std::snprintf(num, sizeof num, "%d ", step);
                line += num;
                col++;
            }
        };
        int mode = first ? vstmtbl[t].interp_default : 0;
        for (const Group &g : groups) {
            for (int f : g.fields) {
                timeColumn();
                int vcls = 0, interp = 0;
                int32_t value = val_expr2(self, &A, g.stream, f, mode, &vcls, &interp);
                if (value == RULIX_UNDEF_LONG) return 0;
                std::snprintf(num, sizeof num, "%d ", value);
                line += num;
                col++;
            }
        }
        timeColumn();
        if (col == s->column || s->column >= columns) {
            // A time column beyond the fields goes last.
            if (s->column >= columns) {
                std::snprintf(num, sizeof num, "%d ", step);
                line += num;
            }
        }
        line += '\n';
        if (!vf_puts(self, lf, line.c_str(), 1)) return 0;
        A.offset += step;
        remaining -= step;
        first = false;
    }
    return 1;
}
