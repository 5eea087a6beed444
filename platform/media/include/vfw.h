// Video for Windows as the recorder calls it: AVI files and their streams, compressed and
// editable streams, AVISaveV, and the Audio Compression Manager's format suggestion. AVI files are
// written and read through FFmpeg's libavformat; the "MSVC" (Video 1) codec is libavcodec's.
#pragma once

#include "mmsystem.h"

struct GUID;
typedef GUID CLSID;

// The calls have C linkage, as on the platform: the video library that holds them is loaded at run
// time and its calls are found by name.
extern "C" {

// --- Video for Windows -----------------------------------------------------------------------

// The version in its high word (major, minor byte): 0x010A for 1.10.
DWORD WINAPI VideoForWindowsVersion();

typedef struct AviFileObject* PAVIFILE;
typedef struct AviStreamObject* PAVISTREAM;

#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define streamtypeAUDIO mmioFOURCC('a', 'u', 'd', 's')

struct AVISTREAMINFOA {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  CHAR szName[64];
};
typedef AVISTREAMINFOA AVISTREAMINFO;
typedef AVISTREAMINFOA* LPAVISTREAMINFOA;

#define AVICOMPRESSF_INTERLEAVE 0x00000001u
#define AVICOMPRESSF_DATARATE 0x00000002u
#define AVICOMPRESSF_KEYFRAMES 0x00000004u
#define AVICOMPRESSF_VALID 0x00000008u

struct AVICOMPRESSOPTIONS {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwKeyFrameEvery;
  DWORD dwQuality;
  DWORD dwBytesPerSecond;
  DWORD dwFlags;
  LPVOID lpFormat;
  DWORD cbFormat;
  LPVOID lpParms;
  DWORD cbParms;
  DWORD dwInterleaveEvery;
};
typedef AVICOMPRESSOPTIONS* LPAVICOMPRESSOPTIONS;

#define AVIIF_KEYFRAME 0x00000010u

#define MAKE_AVIERR(error) static_cast<HRESULT>(0x80044000u + (error))
#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_INTERNAL MAKE_AVIERR(104)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_BADSIZE MAKE_AVIERR(107)
#define AVIERR_BADHANDLE MAKE_AVIERR(108)
#define AVIERR_FILEREAD MAKE_AVIERR(109)
#define AVIERR_FILEWRITE MAKE_AVIERR(110)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_COMPRESSOR MAKE_AVIERR(112)
#define AVIERR_NOCOMPRESSOR MAKE_AVIERR(113)
#define AVIERR_READONLY MAKE_AVIERR(114)
#define AVIERR_NODATA MAKE_AVIERR(115)

// Counts the library's users; the objects of a user that exits stay valid until released.
void WINAPI AVIFileInit();
void WINAPI AVIFileExit();

// Opens an AVI file: for reading (OF_READ, with OF_SHARE_* modes), or created anew for writing
// (OF_WRITE | OF_CREATE; an existing file is replaced). `handler` must be null.
HRESULT WINAPI AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, const CLSID* handler);
#define AVIFileOpen AVIFileOpenA
// Releases a reference; the file is finished (written out) when its last stream is released too.
ULONG WINAPI AVIFileRelease(PAVIFILE file);
// A new stream of a file opened for writing; its format is set before its first sample.
HRESULT WINAPI AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, LPAVISTREAMINFOA info);
#define AVIFileCreateStream AVIFileCreateStreamA
// The `index`-th stream of type `type` (0: any type) of a file opened for reading.
HRESULT WINAPI AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index);
// AVIFileOpen, AVIFileGetStream and AVIFileRelease in one: also reads WAV files (one "auds" stream).
HRESULT WINAPI AVIStreamOpenFromFileA(PAVISTREAM* stream, LPCSTR path, DWORD type, LONG index, UINT mode,
                                      const CLSID* handler);
#define AVIStreamOpenFromFile AVIStreamOpenFromFileA

ULONG WINAPI AVIStreamAddRef(PAVISTREAM stream);
ULONG WINAPI AVIStreamRelease(PAVISTREAM stream);
HRESULT WINAPI AVIStreamInfoA(PAVISTREAM stream, LPAVISTREAMINFOA info, LONG size);
#define AVIStreamInfo AVIStreamInfoA
// The stream's format at `position`: with a null `format` only its size into *size.
HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* size);
// Sets the format (BITMAPINFOHEADER and colour table, or WAVEFORMATEX) before the first sample.
HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size);
// Writes `samples` samples at `start`. A video stream holds one frame a sample; a start beyond
// the stream's end leaves the frames between empty (the picture before them stays).
HRESULT WINAPI AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size,
                              DWORD flags, LONG* samplesWritten, LONG* bytesWritten);

// A video stream over `source` that compresses each frame written to it: options->fccHandler
// names the codec ("MSVC": Video 1, from 8, 16, 24 or 32-bit DIBs), dwKeyFrameEvery its key-frame
// interval, dwQuality (0 to 10000) its quality. AVIERR_NOCOMPRESSOR for another codec.
HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, LPAVICOMPRESSOPTIONS options,
                                       const CLSID* handler);
// Frees the formats and parameters that options hold (GlobalAlloc blocks) and clears them.
LONG WINAPI AVISaveOptionsFree(int count, LPAVICOMPRESSOPTIONS* options);

// An editable copy of a stream read from a file: it outlives the stream and file it came from.
HRESULT WINAPI CreateEditableStream(PAVISTREAM* editable, PAVISTREAM source);

typedef BOOL(CALLBACK* AVISAVECALLBACK)(int percent);
// Writes the streams into a new AVI file: video as it is (fccHandler 0), audio in
// options->lpFormat (PCM as it is, or compressed: MPEG Layer-3, Microsoft ADPCM), one audio chunk
// every dwInterleaveEvery video frames when AVICOMPRESSF_INTERLEAVE is set.
HRESULT WINAPI AVISaveVA(LPCSTR path, const CLSID* handler, AVISAVECALLBACK callback, int count,
                         PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);
#define AVISaveV AVISaveVA

// --- Audio Compression Manager ---------------------------------------------------------------

DECLARE_HANDLE(HACMOBJ);
DECLARE_HANDLE(HACMDRIVER);

#define ACM_METRIC_MAX_SIZE_FORMAT 50
#define ACM_FORMATSUGGESTF_WFORMATTAG 0x00010000u
#define ACMERR_BASE 512
#define ACMERR_NOTPOSSIBLE (ACMERR_BASE + 0)

#define WAVE_FORMAT_ADPCM 0x0002
#define WAVE_FORMAT_MPEGLAYER3 0x0055

// ACM_METRIC_MAX_SIZE_FORMAT: the largest format structure of the formats offered (a DWORD).
MMRESULT WINAPI acmMetrics(HACMOBJ object, UINT metric, LPVOID value);
// Fills `dest` (of `destSize` bytes) with a format of dest->wFormatTag (with
// ACM_FORMATSUGGESTF_WFORMATTAG) that `source` converts to; ACMERR_NOTPOSSIBLE when no codec of
// that tag is there.
MMRESULT WINAPI acmFormatSuggest(HACMDRIVER driver, LPWAVEFORMATEX source, LPWAVEFORMATEX dest, DWORD destSize,
                                 DWORD flags);

}  // extern "C"
