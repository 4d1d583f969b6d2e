/* Compiled as C99 and as C++17 by the header check: the public header on
 * its own, twice, and the layout of the record it hands to callbacks. */
#include <stddef.h>

#include <ulx.h>

typedef char phoneme_index_data_is_24_bytes[sizeof(PhonemeIndexData) == 24 ? 1 : -1];
typedef char name_at_0[offsetof(PhonemeIndexData, name) == 0 ? 1 : -1];
typedef char language_at_12[offsetof(PhonemeIndexData, language) == 12 ? 1 : -1];
typedef char values_at_16[offsetof(PhonemeIndexData, values) == 16 ? 1 : -1];
typedef char audio_format_layout[offsetof(ULXaudioFormat, numDeviceBlocks) ==
                                         3 * sizeof(int32_t) + sizeof(const char *) +
                                             (sizeof(const char *) == 8 ? 4 : 0)
                                     ? 1
                                     : -1];

typedef char voice_attrib_is_two_words[sizeof(ULXVoiceAttrib) == 8 ? 1 : -1];
typedef char description_room[ULX_FILTER_DESCRIPTION_SIZE == 256 ? 1 : -1];

int headercheck(void);
int headercheck(void) {
    phoneme_index_data_is_24_bytes a;
    name_at_0 b;
    language_at_12 c;
    values_at_16 d;
    audio_format_layout e;
    voice_attrib_is_two_words f;
    description_room g;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)e;
    (void)f;
    (void)g;
    return (int)sizeof(ULXHand);
}
