// The message compression library: "compress" and "uncompress" of whole blocks in zlib's stream
// form, with 32-bit sizes as the platform passes them. Each thread keeps its two zlib streams and
// resets them per call: their state is a quarter of a megabyte, too much to build per message.
#include <zlib.h>

#include <cstdint>

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

// The entries keep zlib's names, which zlib's header already declares with other sizes: ours are
// defined under their own C names and exported under those.
TW_EXPORT int RuCompress(unsigned char*, uint32_t*, const unsigned char*, uint32_t) __asm__("compress");
TW_EXPORT int RuUncompress(unsigned char*, uint32_t*, const unsigned char*, uint32_t) __asm__("uncompress");

namespace {

struct Streams {
  z_stream deflater{}, inflater{};
  bool deflating = false, inflating = false;
  ~Streams() {
    if (deflating) deflateEnd(&deflater);
    if (inflating) inflateEnd(&inflater);
  }
};

thread_local Streams t_streams;

}  // namespace

// Compresses `length` bytes of `source` into `target`, whose capacity is *targetSize; on success
// *targetSize is the compressed size. 0 on success, a zlib code otherwise (-5: too small).
int RuCompress(unsigned char* target, uint32_t* targetSize, const unsigned char* source, uint32_t length) {
  if (!target || !targetSize || (!source && length)) return Z_STREAM_ERROR;
  Streams& s = t_streams;
  if (!s.deflating) {
    if (deflateInit(&s.deflater, Z_DEFAULT_COMPRESSION) != Z_OK) return Z_MEM_ERROR;
    s.deflating = true;
  } else {
    deflateReset(&s.deflater);
  }
  s.deflater.next_in = const_cast<unsigned char*>(source);
  s.deflater.avail_in = length;
  s.deflater.next_out = target;
  s.deflater.avail_out = *targetSize;
  int r = deflate(&s.deflater, Z_FINISH);
  if (r != Z_STREAM_END) return r == Z_OK ? Z_BUF_ERROR : r;
  *targetSize = static_cast<uint32_t>(s.deflater.total_out);
  return Z_OK;
}

// Restores `length` bytes of `source` into `target` (capacity *targetSize); on success
// *targetSize is the restored size. 0 on success; damaged data or too small a target fail.
int RuUncompress(unsigned char* target, uint32_t* targetSize, const unsigned char* source, uint32_t length) {
  if (!target || !targetSize || !source) return Z_STREAM_ERROR;
  Streams& s = t_streams;
  if (!s.inflating) {
    if (inflateInit(&s.inflater) != Z_OK) return Z_MEM_ERROR;
    s.inflating = true;
  } else {
    inflateReset(&s.inflater);
  }
  s.inflater.next_in = const_cast<unsigned char*>(source);
  s.inflater.avail_in = length;
  s.inflater.next_out = target;
  s.inflater.avail_out = *targetSize;
  int r = inflate(&s.inflater, Z_FINISH);
  if (r != Z_STREAM_END) return r == Z_OK || r == Z_BUF_ERROR ? Z_DATA_ERROR : r;
  *targetSize = static_cast<uint32_t>(s.inflater.total_out);
  return Z_OK;
}
