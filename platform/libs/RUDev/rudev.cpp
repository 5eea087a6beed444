// The message compression library: "compress" and "uncompress" of whole blocks in zlib's stream
// form, with 32-bit sizes as the platform passes them.
#include <zlib.h>

#include <cstdint>

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

// The entries keep zlib's names, which zlib's header already declares with other sizes: ours are
// defined under their own C names and exported under those.
TW_EXPORT int RuCompress(unsigned char*, uint32_t*, const unsigned char*, uint32_t) __asm__("compress");
TW_EXPORT int RuUncompress(unsigned char*, uint32_t*, const unsigned char*, uint32_t) __asm__("uncompress");

// Compresses `length` bytes of `source` into `target`, whose capacity is *targetSize; on success
// *targetSize is the compressed size. 0 on success, a zlib code otherwise (-5: too small).
int RuCompress(unsigned char* target, uint32_t* targetSize, const unsigned char* source,
                       uint32_t length) {
  if (!target || !targetSize || (!source && length)) return Z_STREAM_ERROR;
  uLongf out = *targetSize;
  int r = compress2(target, &out, source, length, Z_DEFAULT_COMPRESSION);
  if (r == Z_OK) *targetSize = static_cast<uint32_t>(out);
  return r;
}

// Restores `length` bytes of `source` into `target` (capacity *targetSize); on success
// *targetSize is the restored size. 0 on success; damaged data or too small a target fail.
int RuUncompress(unsigned char* target, uint32_t* targetSize, const unsigned char* source,
                         uint32_t length) {
  if (!target || !targetSize || !source) return Z_STREAM_ERROR;
  uLongf out = *targetSize;
  uLong in = length;
  int r = uncompress2(target, &out, source, &in);
  if (r == Z_OK) *targetSize = static_cast<uint32_t>(out);
  return r;
}
