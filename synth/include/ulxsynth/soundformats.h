// The file formats of the sound-file library (RIFF wave, Sun/NeXT audio,
// raw A-law, raw mu-law) and the byte-order helpers they use.
#ifndef ULXSYNTH_SOUNDFORMATS_H
#define ULXSYNTH_SOUNDFORMATS_H

#include <stdint.h>
#include <stdio.h>

#include <ulxsynth/soundfile.h>

extern SoundFormatStruct waveSoundFormat;     // "wav"
extern SoundFormatStruct sunSoundFormat;      // "au"
extern SoundFormatStruct nextSoundFormat;     // "snd"
extern SoundFormatStruct rawALawSoundFormat;  // "ral"
extern SoundFormatStruct rawmuSoundFormat;    // "rau"

// Sun encodings of the au/snd header.
enum { SUN_MULAW_8 = 1, SUN_LINEAR_8 = 2, SUN_LINEAR_16 = 3 };
// Data size of a Sun file whose length is left open.
const uint32_t SUN_SIZE_OPEN = 0xFFFFFFFFu;

// One value each, in a fixed byte order whatever the host's; 1 done, 0 failed.
int writeLittleEnd16(FILE *stream, int value);
int writeLittleEnd32(FILE *stream, uint32_t value);
int writeLittleEndFloat32(FILE *stream, float value);
int readLittleEnd16(FILE *stream, int16_t *value);
int readLittleEnd16U(FILE *stream, uint16_t *value);
int readLittleEnd32(FILE *stream, int32_t *value);
int readLittleEnd32U(FILE *stream, uint32_t *value);
int readLittleEndFloat32(FILE *stream, float *value);
int writeBigEnd16(FILE *stream, int value);
int readBigEnd16(FILE *stream, int16_t *value);
int writeBigEnd32(FILE *stream, uint32_t value);
int readBigEnd32U(FILE *stream, uint32_t *value);

// Moves the stream to its end and answers that position (-1 on failure).
long getFileLength(FILE *stream);

#endif
