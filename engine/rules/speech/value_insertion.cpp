// Acoustic value insertion: the writers of particular parameters (AV, AF,
// FNP, FNZ), the filtered writer, the frication and nasal modulations and
// one segment's values. Every writer ends in addStreamArrayPtVal or
// addStreamArraySsVal and always succeeds: a refused value is dropped.
#include <klatt/rule_calls.h>

#include "speech_passes2.h"

using namespace univ;
using namespace rk;

namespace univ {

int writeFiltered(Rulix_This_Struct *self, V *track, V *value, V *start, V *end) {
    VarStruct v{};  // a copy as a Short local would be
    get_parm(self, &v, value, VK_SHORT);
    filterValue(self, track, &v);
    return writeStretch(self, track, &v, start, end);
}

}  // namespace univ

int add_filtered_val(Rulix_This_Struct *self, V *track, V *value, V *start, V *end, V *from,
                     V *to) {
    (void)from;  // the positions do not change what is stored
    (void)to;
    Proc p(self, {});
    return p.run(action(filtered_ss(track, value, start, end), succeed()));
}

namespace univ {

int writeVoicing(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1) {
    (void)p1;  // the sync of the point does not change what is stored
    RuleGlobals &g = G(self);
    // A fully breathy voice has no voicing.
    if (klattField(g, fld::klatt::breathi) == 100) return 0;
    if (dv(g.voicing_end_time) == 0) return writeStretch(self, &g.track_AV, value, t1, t2);
    (void)addStreamArrayPtValC(self, &g.track_AV, value, t1);
    return 0;
}

int writeFrication(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2) {
    RuleGlobals &g = G(self);
    // Both positions at the segment's end: one point there. The caller's
    // comparison result stays, as a procedure's frame would keep it.
    int8_t &comparison = self->ccode->comparison;
    const int8_t kept = comparison;
    const bool atEnd = testeq_tvars(self, p1, p2) == 0 && testeq_tvars(self, p1, &g.seg_end) == 0;
    comparison = kept;
    if (atEnd) return writeStretch(self, &g.track_AF, value, &g.time_ref_ms, &g.time_ref_ms);
    return writeStretch(self, &g.track_AF, value, t1, t2);
}

int writeFricationAmps(Rulix_This_Struct *self, V *a1, V *a2, V *a3, V *a4, V *a5, V *ab, V *af,
                       V *t1, V *t2, V *p1, V *p2) {
    RuleGlobals &g = G(self);
    writeStretch(self, &g.track_A1F, a1, t1, t2);
    writeStretch(self, &g.track_A2F, a2, t1, t2);
    writeStretch(self, &g.track_A3F, a3, t1, t2);
    writeStretch(self, &g.track_A4F, a4, t1, t2);
    writeStretch(self, &g.track_A5F, a5, t1, t2);
    writeStretch(self, &g.track_AB, ab, t1, t2);
    return writeFrication(self, af, t1, t2, p1, p2);
}

}  // namespace univ

int doAV(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2) {
    (void)p2;
    Proc p(self, {});
    return p.run(action(voicing_ss(value, t1, t2, p1), succeed()));
}

int doAF(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2) {
    Proc p(self, {});
    return p.run(action(frication_ss(value, t1, t2, p1, p2), succeed()));
}

int doFNP(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2) {
    (void)p1;
    (void)p2;
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(filtered_ss(&g.track_FNP, value, t1, t2), succeed()));
}

int doFNZ(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2) {
    (void)p1;
    (void)p2;
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(filtered_ss(&g.track_FNZ, value, t1, t2), succeed()));
}

int insert_acoustic_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms;
    VarStruct *a = &g.seg_start;
    return p.run_through(
        test(formant_ss(&g.track_F1, &g.seg_F1_start, &g.seg_F1_end)),
        test(formant_ss(&g.track_F2, &g.seg_F2_start, &g.seg_F2_end)),
        test(formant_ss(&g.track_F3, &g.seg_F3_start, &g.seg_F3_end)),
        test(formant_ss(&g.track_F4, &g.seg_F4_start, &g.seg_F4_end)),
        test(formant_ss(&g.track_F5, &g.seg_F5_start, &g.seg_F5_end)),
        test(filtered_ss(&g.track_B1, &g.seg_B1, sst, trm)),
        test(filtered_ss(&g.track_B2, &g.seg_B2, sst, trm)),
        test(filtered_ss(&g.track_B3, &g.seg_B3, sst, trm)),
        test(filtered_ss(&g.track_B4, &g.seg_B4, sst, trm)),
        test(filtered_ss(&g.track_B5, &g.seg_B5, sst, trm)),
        test(call(do_FTZ_FTP)),
        // An obstruent (a phone that is not a sonorant) or a sonorant.
        test(alt(seq(scan_from(a, stm::phone),
                     no(field_is(stm::phone, fld::phone::sonority, val::phone_sonority::son)),
                     pass_token(),
                     call(do_non_son_amps)),
                 call(do_son_amps))),
        test(call(do_release)));
}

int modulate_noise(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Double mid(p);
    Short low(p), high(p);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms, *t1 = sst, *t2 = trm;
    return p.run_through(
        action(run([&] {
            setDouble(*mid.v(), dv(g.seg_start_time) + 0.5 * dv(g.seg_dur));
            setShort(*low.v(), sv(g.fric_AF) - 5);
            setShort(*high.v(), sv(g.fric_AF) + 5);
        })),
        // 5 dB below the segment's frication at its ends, 5 dB above in its middle.
        test(frication_ss(low, sst, sst, &g.seg_start, &g.seg_start)),
        test(frication_ss(high, mid, mid, &g.null_ptr, &g.null_ptr)),
        test(frication_ss(low, trm, trm, &g.seg_end, &g.seg_end)),
        test(track_ss(&g.track_AB, &g.fric_AB, t1, t2)),
        test(track_ss(&g.track_A1F, &g.fric_A1F, t1, t2)),
        test(track_ss(&g.track_A2F, &g.fric_A2F, t1, t2)),
        test(track_ss(&g.track_A3F, &g.fric_A3F, t1, t2)),
        test(track_ss(&g.track_A4F, &g.fric_A4F, t1, t2)),
        test(track_ss(&g.track_A5F, &g.fric_A5F, t1, t2)),
        action(put_i(&g.noise_flag, 1)));
}

int modulate_nas_AV(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Double t(p);
    // One voicing point at 80 % of the nasal.
    return p.run_through(
        test(is_eq(&g.nasal_flag, 0),
             run([&] { setDouble(*t.v(), dv(g.seg_start_time) + 0.8 * dv(g.seg_dur)); }),
             voicing_ss(&g.con_AV, t, t, &g.null_ptr),
             put_i(&g.nasal_flag, 1)));
}

int extend_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
