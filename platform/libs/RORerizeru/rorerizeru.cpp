// The compression library's two entries: whole-block deflate and inflate in zlib's stream form.
#include <zlib.h>

#include <climits>

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

// Compresses length bytes of source into target (capacity bytes) at level (-1 = default, 0..9).
// Returns the compressed length, 0 on failure (bad arguments, level, or too small a target).
TW_EXPORT unsigned int TW_ZIPCompress(unsigned char* target, unsigned int capacity,
                                      const unsigned char* source, unsigned int length, int level) {
  if (!target || !source || capacity == 0) return 0;
  uLongf out = capacity;
  if (compress2(target, &out, source, length, level) != Z_OK) return 0;
  return static_cast<unsigned int>(out);
}

// Decompresses length bytes of source into target (capacity bytes).
// Returns the decompressed length, 0 on failure (damaged data or too small a target).
TW_EXPORT unsigned int TW_ZIPUncompress(unsigned char* target, unsigned int capacity,
                                        const unsigned char* source, unsigned int length) {
  if (!target || !source || capacity == 0 || length == 0) return 0;
  uLongf out = capacity;
  if (uncompress(target, &out, source, length) != Z_OK) return 0;
  return static_cast<unsigned int>(out);
}
