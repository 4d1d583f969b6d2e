// Conversion of voice parameters between the system's own scale and
// real-world units (pitch baseline in Hz, speed in words per minute,
// volume as linear gain), and semitone/hertz conversion.
#ifndef VUKDEV_UNITS_H
#define VUKDEV_UNITS_H

#include <vukdev/vukexport.h>

#ifndef ULX_VOICE_PARAM_DEFINED
#define ULX_VOICE_PARAM_DEFINED
enum ULXVoiceParam {
    ulxGender = 0,
    ulxHeadSize = 1,
    ulxPitchBaseline = 2,
    ulxPitchFluctuation = 3,
    ulxRoughness = 4,
    ulxBreathiness = 5,
    ulxSpeed = 6,
    ulxVolume = 7
};
#endif

// units 1: clamp value to the parameter's range and convert pitch, speed
// and volume; other parameters give the clamped value. Any other units
// flag: value unchanged.
VUK_EXPORT int ulx2RealWorld(int units, ULXVoiceParam param, int value);

// units 1 and pitch, speed or volume: the scale value in low..high (first
// narrowed to the parameter's range) whose real-world value is nearest to
// realWorld, lower one on a tie. Otherwise realWorld unchanged.
VUK_EXPORT int realWorld2ulx(int units, ULXVoiceParam param, int realWorld, int low, int high);

// Semitones and hertz through a one-octave table in steps of 10 cents.
class VUK_EXPORT Hz2ST {
public:
    Hz2ST();
    ~Hz2ST();
    // Note number (69 is 440 Hz) to hundredths of a hertz.
    int convert2Hertz(int semitones) const;
    // Whole hertz to hundredths of a semitone; 0 when out of reach.
    int convert2ST(int hertz) const;

    enum { TableSize = 121 };

private:
    int m_semitones[TableSize];  // 4800 .. 6000
    int m_hertz[TableSize];      // 13081 .. 26163
};

#endif
