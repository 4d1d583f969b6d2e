// ulxReadFile and fgetUCS2 over any file (a memory file): every piece
// lies within the buffer and is terminated there; the pieces together
// never hold more than the file.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include <ulx.h>
#include <ulxfuzz.h>

// Turns the fuzz input into a memory file and reads it back in pieces, with the first byte
// choosing the reader and its mode and the second giving the n for fgetUCS2. Each piece is checked
// for place and terminator, and its length is added to a total that must not pass the file's size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    int mode = data[0] % 3;  // 0 multibyte, 1 UCS-2, 2 fgetUCS2 with a small n
    int n = data[1];
    std::vector<uint8_t> file(data + 2, data + size);
    // Keeps data() pointing at a real byte when size is 2; the length given to fmemopen stays 0,
    // so this byte is not counted.
    if (file.empty()) file.push_back(0);
    FILE *fp = fmemopen(file.data(), size - 2, "rb");
    if (!fp) return 0;
    // The non-zero fill keeps a missing terminator from passing for one.
    std::vector<UInt16> buffer(ULX_READ_FILE_SIZE + 1, 0x5555);
    size_t total = 0;
    for (int pieces = 0; pieces < 100000; ++pieces) {
        if (mode == 2) {
            UInt16 *p = fgetUCS2(buffer.data(), n, fp);
            if (!p) break;
            if (p != buffer.data()) ulxfuzz::fail("readfile", "fgetUCS2 moved the buffer");
            int i = 0;
            while (i < n && p[i] != 0) ++i;
            // With n of 0 this fails on any non-null answer, since no unit can hold a terminator.
            if (i >= n) ulxfuzz::fail("readfile", "fgetUCS2 piece not terminated");
            total += static_cast<size_t>(i) * 2;
            // One unit holds only the terminator, so further calls could not advance.
            if (n <= 1) break;
            continue;
        }
        void *piece = ulxReadFile(fp, buffer.data(), mode);
        if (!piece) break;
        const char *start = reinterpret_cast<const char *>(buffer.data());
        const char *p = static_cast<const char *>(piece);
        if (p < start || p >= start + ULX_READ_FILE_SIZE * 2)
            ulxfuzz::fail("readfile", "piece outside the buffer");
        if (mode == 0) {
            size_t len = strnlen(p, ULX_READ_FILE_SIZE);
            if (len >= ULX_READ_FILE_SIZE) ulxfuzz::fail("readfile", "line not terminated");
            total += len;
        } else {
            const UInt16 *u = reinterpret_cast<const UInt16 *>(p);
            // A piece may start past the buffer's first unit, which shortens the room left for its
            // terminator.
            size_t room = ULX_READ_FILE_SIZE - static_cast<size_t>(u - buffer.data());
            size_t i = 0;
            while (i < room && u[i] != 0) ++i;
            if (i >= room) ulxfuzz::fail("readfile", "UCS-2 piece not terminated");
            total += i * 2;
        }
    }
    fclose(fp);
    if (total > size - 2) ulxfuzz::fail("readfile", "pieces longer than the file");
    return 0;
}
