// The GB18030 conversion blocks, generated at build time from
// data/romanizer/gb18030_bmp.tsv by gen_codepage.py (which documents the
// block forms).
#ifndef ROM_CODEPAGE_TABLE_H
#define ROM_CODEPAGE_TABLE_H

#include <stdint.h>

namespace romcp {
extern const uint32_t kBlockData[];
extern const unsigned kBlockWords;
extern const uint16_t kUcsIndex[2048];    // UCS-2 code / 32
extern const uint16_t kDoubleIndex[756];  // ((lead - 0x81) * 192 + trail - 0x40) / 32
extern const uint16_t kFourIndex[700];    // four-byte linear number / 72
}  // namespace romcp

#endif
