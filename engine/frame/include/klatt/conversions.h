// Integer pitch, rate and level conversions callable from the rules. These
// are the value forms; the rule-callable wrappers read and write the rule
// variables around them. All arithmetic is integer, results are the low 16
// bits unless the result is a 32-bit variable.
#ifndef ENGINE_FRAME_CONVERSIONS_H
#define ENGINE_FRAME_CONVERSIONS_H

#include <cstdint>

namespace klconv {

extern const int16_t MidlineVals[101];
extern const int16_t VUK2WPM_Table[251];
extern const int32_t frequencyInST[121];
extern const int32_t frequencyInHz[121];
extern const int16_t LnTable[265];
extern const int16_t ExpTable[128];
extern const int16_t ExpTableCh0[16];
extern const int16_t ExpTableCh1[16];
extern const int16_t ExpTableCh2[16];
extern const int16_t SpeedTable[151];
extern const int16_t PwindModTable[10];
extern const int16_t LogTab[161];
extern const int16_t ExpTab[176];
extern const int16_t Mi2HzTable[226];
extern const int16_t Hz2MiTable[287];

int16_t calcMidline(int16_t unit);
int16_t calcHZ2VUK(int16_t value);
int16_t calcST2HZ(int16_t semitones);
// 0 Hz or less has no pitch: the result is 0.
int16_t calcHZ2ST(int16_t hertz);
int16_t calcVUK2WPM(int16_t unit);
int16_t calcWPM2VUK(int16_t rate);
// A divisor of 0 gives 0.
int16_t f0_stepi(int16_t divisor, int16_t start, int16_t step, int16_t count);
int16_t calcIntoni(int16_t value, int16_t x, int16_t y);
int16_t calcIntoniCh(int16_t value, int16_t x, int16_t y);
int16_t scaleValue100i(int16_t minimum, int16_t maximum, int16_t percent, int16_t value);
int32_t calcSpeedFactori(int16_t unit);
int32_t calcWPM2VUKi(int16_t factor);
void modulate_pwindi(int16_t level, int16_t &a, int16_t &b);
// Remainder with the sign of a. b = 0 gives a (nothing is taken away);
// (-2147483648, -1) gives 0.
int32_t modulo(int32_t a, int32_t b);
int16_t IntLog(int16_t value);
int16_t IntExp(int16_t value);
int16_t Mi2Hz(int16_t cents);
int16_t Hz2Mi(int16_t tenthsHz);

}  // namespace klconv

#endif
