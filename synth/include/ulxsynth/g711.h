// G.711 mu-law and A-law encoders and decoders.
#ifndef ULXSYNTH_G711_H
#define ULXSYNTH_G711_H

// Code bytes are answered as 0..255; linear samples are 16-bit values
// (only the low 16 bits of the argument count) or signed 8-bit values.
int lin16ToMu(int sample);
int muToLin16(int code);
int lin8ToMu(int sample);
int muToLin8(int code);
int lin16ToALaw(int sample);
int aLawToLin16(int code);
int lin8ToALaw(int sample);
int aLawToLin8(int code);

#endif
