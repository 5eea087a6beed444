// Component objects of the stand-in: the library's start and end per thread, streams over global
// memory blocks, and picture objects (IPicture) loaded from a stream.
#pragma once

#include "windows.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
inline bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         __builtin_memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualIID(a, b) ((a) == (b))

#define E_NOINTERFACE static_cast<HRESULT>(0x80004002)
#define STG_E_INVALIDFUNCTION static_cast<HRESULT>(0x80030001)
#define STG_E_MEDIUMFULL static_cast<HRESULT>(0x80030070)
#define CTL_E_INVALIDPICTURE static_cast<HRESULT>(0x800A01E1)
#define RPC_E_CHANGED_MODE static_cast<HRESULT>(0x80010106)

extern const IID IID_IUnknown;
extern const IID IID_IStream;
extern const IID IID_ISequentialStream;
extern const IID IID_IPicture;

// The root of every interface: reference counted, asked for its other interfaces by id.
struct IUnknown {
  virtual HRESULT WINAPI QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG WINAPI AddRef() = 0;
  virtual ULONG WINAPI Release() = 0;

 protected:
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STGTY_STREAM 2

struct STATSTG {
  LPSTR pwcsName;  // always NULL here: streams on memory have no name
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime, ctime, atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

struct ISequentialStream : IUnknown {
  virtual HRESULT WINAPI Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT WINAPI Write(const void* buffer, ULONG size, ULONG* written) = 0;
};

struct IStream : ISequentialStream {
  virtual HRESULT WINAPI Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT WINAPI SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT WINAPI CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
  virtual HRESULT WINAPI Commit(DWORD flags) = 0;
  virtual HRESULT WINAPI Revert() = 0;
  virtual HRESULT WINAPI LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) = 0;
  virtual HRESULT WINAPI UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) = 0;
  virtual HRESULT WINAPI Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT WINAPI Clone(IStream** clone) = 0;
};
typedef IStream* LPSTREAM;

// Picture handles and sizes. Sizes are in HIMETRIC (0.01 mm), which the screen's 96 pixels an
// inch turn into pixels; a handle is pointer-sized here, as it carries a bitmap handle.
typedef UINT_PTR OLE_HANDLE;
typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;

#define PICTYPE_UNINITIALIZED (-1)
#define PICTYPE_NONE 0
#define PICTYPE_BITMAP 1
#define PICTYPE_ICON 3
#define PICTURE_SCALABLE 0x1
#define PICTURE_TRANSPARENT 0x2

struct IPicture : IUnknown {
  virtual HRESULT WINAPI get_Handle(OLE_HANDLE* handle) = 0;
  virtual HRESULT WINAPI get_hPal(OLE_HANDLE* palette) = 0;
  virtual HRESULT WINAPI get_Type(SHORT* type) = 0;
  virtual HRESULT WINAPI get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
  virtual HRESULT WINAPI get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
  // Draws the source part (HIMETRIC, y upwards from the bottom: a whole upright picture is
  // (0, height, width, -height)) stretched into (x, y, cx, cy) of the DC.
  virtual HRESULT WINAPI Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                LPCRECT bounds) = 0;
  virtual HRESULT WINAPI set_hPal(OLE_HANDLE palette) = 0;
  virtual HRESULT WINAPI get_CurDC(HDC* dc) = 0;
  virtual HRESULT WINAPI SelectPicture(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) = 0;
  virtual HRESULT WINAPI get_KeepOriginalFormat(BOOL* keep) = 0;
  virtual HRESULT WINAPI put_KeepOriginalFormat(BOOL keep) = 0;
  virtual HRESULT WINAPI PictureChanged() = 0;
  virtual HRESULT WINAPI SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) = 0;
  virtual HRESULT WINAPI get_Attributes(DWORD* attributes) = 0;
};
typedef IPicture* LPPICTURE;

// Starts the component library on this thread: S_OK the first time, S_FALSE when it runs already.
// Each successful call is matched by one CoUninitialize.
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize();
// A stream over a global memory block (a new moveable one when NULL); the stream grows it on
// writes and frees it on its last release when deleteOnRelease is set.
HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream);
HRESULT WINAPI GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* memory);
// A picture of `size` bytes of the stream (0: to its end) from its current position, in any
// format the image library reads (BMP, JPEG, GIF, PNG, ICO...). CTL_E_INVALIDPICTURE for data
// that is no picture.
HRESULT WINAPI OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID riid, LPVOID* picture);
