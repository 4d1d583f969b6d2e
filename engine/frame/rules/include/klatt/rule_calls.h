// Rule-callable forms of the back end: each takes the engine instance and
// one rule variable per argument and returns 0 for success (any other
// result makes the calling rule test fail). The synthesizer state is the
// instance's `synth` sub-state.
#ifndef ENGINE_FRAME_RULE_CALLS_H
#define ENGINE_FRAME_RULE_CALLS_H

#include <rulix/rulix.h>

// Pointers are all this header needs, so a rule file can include it without the synthesizer's own
// definitions.
struct DlangState;

DlangState *dlangOf(Rulix_This_Struct *self);

// Parameter tracks.
int initStreamArrays(Rulix_This_Struct *self);
// The time is truncated to a whole number and must not fall before the track's last point: after
// 12.9 is stored as 12, 11.99 becomes 11 and returns 1.
int addStreamArrayPtValC(Rulix_This_Struct *self, VarStruct *track, VarStruct *value,
                         VarStruct *time);
// Both times are truncated as well. A span from 20.5 to 40.2 leaves the track's last offset at 40.
int addStreamArraySsValC(Rulix_This_Struct *self, VarStruct *track, VarStruct *value,
                         VarStruct *start, VarStruct *end);
int resetStreamArrayC(Rulix_This_Struct *self);
// Puts the track's last offset back to 0, so points can be appended from the beginning again.
int resetStreamArrayStreamC(Rulix_This_Struct *self, VarStruct *track);
int deleteStreamArray(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int deleteStreamArrayStream(Rulix_This_Struct *self, VarStruct *track, VarStruct *start,
                            VarStruct *end);
int printStreamArrays();
int printAllStreamArrays();

// Synthesis. The argument list closes with a parameter number 0.
int callSynthesizeArray(Rulix_This_Struct *self, ...);
// An overload taking DlangState has the same name, so the pointer type alone decides which one a
// call reaches.
int turnLazyWriteOn(Rulix_This_Struct *self);
int turnLazyWriteOff(Rulix_This_Struct *self);
int callPlayFile(Rulix_This_Struct *self, VarStruct *n);

// Conversions.
int calcMidline(Rulix_This_Struct *self, VarStruct *unit, VarStruct *result);
int calcHZ2VUK(Rulix_This_Struct *self, VarStruct *value, VarStruct *result);
int calcST2HZ(Rulix_This_Struct *self, VarStruct *semitones, VarStruct *result);
// Zero hertz is accepted and gives 0.
int calcHZ2ST(Rulix_This_Struct *self, VarStruct *hertz, VarStruct *result);
int calcVUK2WPM(Rulix_This_Struct *self, VarStruct *unit, VarStruct *result);
int calcWPM2VUK(Rulix_This_Struct *self, VarStruct *rate, VarStruct *result);
int f0_stepi(Rulix_This_Struct *self, VarStruct *divisor, VarStruct *start, VarStruct *step,
             VarStruct *count, VarStruct *result);
int calcIntoni(Rulix_This_Struct *self, VarStruct *value, VarStruct *x, VarStruct *y,
               VarStruct *result);
int calcIntoniCh(Rulix_This_Struct *self, VarStruct *value, VarStruct *x, VarStruct *y,
                 VarStruct *result);
// Takes no engine instance, and value is both input and output. The minimum wins over a smaller
// maximum: 45 between 50 and 40 at 100 percent becomes 50.
int scaleValue100i(VarStruct *minimum, VarStruct *maximum, VarStruct *percent, VarStruct *value);
int calcSpeedFactori(Rulix_This_Struct *self, VarStruct *unit, VarStruct *result);
int calcWPM2VUKi(Rulix_This_Struct *self, VarStruct *factor, VarStruct *result);
// Rewrites a in place and leaves level alone: at level 5, an a of 100 becomes 425.
int modulate_pwindi(Rulix_This_Struct *self, VarStruct *level, VarStruct *a, VarStruct *b);
// The result has the dividend's sign, and INT_MIN by -1 gives 0. A zero divisor returns success, a
// null argument returns 1.
int modulo(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *result);
int IntLog(Rulix_This_Struct *self, VarStruct *value, VarStruct *result);
int IntExp(Rulix_This_Struct *self, VarStruct *value, VarStruct *result);
int Mi2Hz(Rulix_This_Struct *self, VarStruct *cents, VarStruct *result);
int Hz2Mi(Rulix_This_Struct *self, VarStruct *tenthsHz, VarStruct *result);

#endif
