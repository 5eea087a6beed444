// The component library's start per thread, and streams over global memory blocks.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "win_ole.h"

// Gives each thread a start count for the component library and provides an IStream whose data
// lives in a global memory block. CreateStreamOnHGlobal wraps a given or new block in an
// HGlobalStream, and GetHGlobalFromStream hands the block's handle back. Reads and writes share
// one position, lock the block only while copying, and move the position on by what was copied.
// Writing or sizing past the block goes through Grow, which may replace the stored handle, so a
// caller wanting the final block asks for it after the last write.
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

namespace {

// Starts not yet matched by CoUninitialize on this thread; other threads have counts of their own.
thread_local int t_initialised = 0;

// A stream on a moveable block: a position, the used size (the block may be larger), and the
// block's ownership.
class HGlobalStream final : public IStream {
 public:
  // The whole block counts as used from the start, so a stream over a filled block can be read at
  // once from position 0.
  HGlobalStream(HGLOBAL memory, BOOL deleteOnRelease)
      : memory_(memory), size_(GlobalSize(memory)), deleteOnRelease_(deleteOnRelease) {}

  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return ++refs_; }
  ULONG WINAPI Release() override {
    ULONG left = --refs_;
    // The count is kept in a local because the object, and refs_ with it, is gone after the
    // delete.
    if (left == 0) {
      if (deleteOnRelease_) GlobalFree(memory_);
      delete this;
    }
    return left;
  }

  HRESULT WINAPI Read(void* buffer, ULONG size, ULONG* read) override {
    if (!buffer && size) return STG_E_INVALIDFUNCTION;
    // Testing the position first keeps the unsigned subtraction from wrapping, since Seek may
    // leave it past the end. With 10 bytes used and position 8, a request for 5 gives 2; at
    // position 12 it gives 0.
    SIZE_T n = position_ < size_ ? std::min<SIZE_T>(size, size_ - position_) : 0;
    if (n) {
      auto* base = static_cast<const BYTE*>(GlobalLock(memory_));
      if (!base) return E_OUTOFMEMORY;
      std::memcpy(buffer, base + position_, n);
      GlobalUnlock(memory_);
    }
    position_ += n;
    if (read) *read = static_cast<ULONG>(n);
    return S_OK;  // a short read at the end is not an error
  }

  HRESULT WINAPI Write(const void* buffer, ULONG size, ULONG* written) override {
    // Cleared first so that every early return reports nothing written.
    if (written) *written = 0;
    if (!buffer && size) return STG_E_INVALIDFUNCTION;
    if (size == 0) return S_OK;
    SIZE_T end = position_ + size;
    // Overwriting inside the used size needs no growth: with 10 bytes used, 5 bytes written at
    // position 8 end at 13, so the block grows to 13.
    if (end > size_ && !Grow(end)) return STG_E_MEDIUMFULL;
    auto* base = static_cast<BYTE*>(GlobalLock(memory_));
    if (!base) return E_OUTOFMEMORY;
    std::memcpy(base + position_, buffer, size);
    GlobalUnlock(memory_);
    position_ = end;
    if (written) *written = size;
    return S_OK;
  }

  HRESULT WINAPI Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG from = origin == STREAM_SEEK_SET ? 0
                    : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                    : origin == STREAM_SEEK_END ? static_cast<LONGLONG>(size_)
                                                : -1;
    // An unknown origin arrives here as -1 and is refused along with it.
    if (from < 0) return STG_E_INVALIDFUNCTION;
    LONGLONG to = from + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<SIZE_T>(to);
    if (position) position->QuadPart = static_cast<ULONGLONG>(to);
    return S_OK;
  }

  HRESULT WINAPI SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > 0x7FFFFFFFu) return STG_E_MEDIUMFULL;
    auto wanted = static_cast<SIZE_T>(size.QuadPart);
    // Compared with the block, not the used size: shrinking only lowers size_ and keeps the
    // memory, so growing back within the block reallocates nothing. The position stays where it
    // was.
    if (wanted > GlobalSize(memory_) && !Grow(wanted)) return STG_E_MEDIUMFULL;
    size_ = wanted;
    return S_OK;
  }

  HRESULT WINAPI CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
    if (!to) return STG_E_INVALIDFUNCTION;
    // The limit is taken in 64 bits, so a caller may pass a huge size to mean the rest of the
    // stream.
    SIZE_T n = position_ < size_ ? std::min<ULONGLONG>(size.QuadPart, size_ - position_) : 0;
    auto* base = static_cast<const BYTE*>(GlobalLock(memory_));
    ULONG done = 0;
    HRESULT hr = n ? to->Write(base + position_, static_cast<ULONG>(n), &done) : S_OK;
    GlobalUnlock(memory_);
    position_ += n;
    if (read) read->QuadPart = n;
    if (written) written->QuadPart = done;
    return hr;
  }

  HRESULT WINAPI Commit(DWORD) override { return S_OK; }
  HRESULT WINAPI Revert() override { return S_OK; }
  HRESULT WINAPI LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT WINAPI UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT WINAPI Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDFUNCTION;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    // The used size, not the block's; ReadStream subtracts the position from it to find what is
    // left.
    stat->cbSize.QuadPart = size_;
    return S_OK;
  }

  HRESULT WINAPI Clone(IStream** clone) override {
    if (!clone) return STG_E_INVALIDFUNCTION;
    *clone = nullptr;
    return E_NOTIMPL;  // nothing here shares a stream's block between two positions
  }

  HGLOBAL Memory() const { return memory_; }

 private:
  bool Grow(SIZE_T bytes) {
    if (bytes > 0x7FFFFFFFu) return false;
    // A failed reallocation leaves the old block valid, so memory_ is replaced only after success
    // and the contents survive.
    HGLOBAL grown = GlobalReAlloc(memory_, bytes, GMEM_MOVEABLE);
    if (!grown) return false;
    memory_ = grown;
    size_ = bytes;
    return true;
  }

  // Starts at 1: that is the creator's reference, which CreateStreamOnHGlobal passes on without an
  // AddRef.
  std::atomic<ULONG> refs_{1};
  HGLOBAL memory_;
  SIZE_T size_;
  SIZE_T position_ = 0;
  BOOL deleteOnRelease_;
};

}  // namespace

// Only the first start on a thread gives S_OK; nested ones give S_FALSE, which is also a success
// code and needs its own CoUninitialize.
HRESULT WINAPI CoInitialize(LPVOID) { return t_initialised++ == 0 ? S_OK : S_FALSE; }

void WINAPI CoUninitialize() {
  if (t_initialised > 0) --t_initialised;
}

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (!memory) {
    // An empty moveable block that Grow enlarges on the first write. If deleteOnRelease is false,
    // the caller has to fetch this handle and free it.
    memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!memory) return E_OUTOFMEMORY;
  }
  *stream = new HGlobalStream(memory, deleteOnRelease);
  return S_OK;
}

HRESULT WINAPI GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* memory) {
  if (!stream || !memory) return E_INVALIDARG;
  // Only streams made here have a block to give; any other IStream fails the cast and is refused.
  // The stream's ownership of the block does not change.
  auto* own = dynamic_cast<HGlobalStream*>(stream);
  if (!own) return E_INVALIDARG;
  *memory = own->Memory();
  return S_OK;
}
