// Multimedia calls of the stand-in: PlaySound, MCI command strings, RIFF files through mmio.
#pragma once

#include "win_types.h"

// --- Wave formats ----------------------------------------------------------------------------

#define WAVE_FORMAT_PCM 1
#define WAVE_MAPPER 0xFFFFFFFFu

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;
static_assert(sizeof(WAVEFORMATEX) == 18);

// --- PlaySound -------------------------------------------------------------------------------

#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_PURGE 0x0040u
#define SND_APPLICATION 0x0080u
#define SND_NOWAIT 0x00002000u
#define SND_ALIAS 0x00010000u
#define SND_FILENAME 0x00020000u
#define SND_RESOURCE 0x00040004u

// Plays a wave sound: the resource of type "WAVE" named `sound` in `module` (SND_RESOURCE; NULL
// module: the program), a .wav file (SND_FILENAME), or a wave image in memory (SND_MEMORY). One
// sound plays at a time in the process: a new one cuts the one playing (SND_NOSTOP instead
// fails while one plays). Without SND_ASYNC the call returns when the sound has ended;
// SND_LOOP (with SND_ASYNC) repeats it until it is stopped. A NULL `sound` stops what plays;
// SND_PURGE stops what plays (with a name: only that sound). FALSE when nothing could be
// played: there is no default system sound, and no sound aliases.
BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
#define PlaySound PlaySoundA

// --- MCI -------------------------------------------------------------------------------------

typedef DWORD MCIERROR;
typedef UINT MCIDEVICEID;

#define MM_MCINOTIFY 0x03B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_MISSING_STRING_ARGUMENT (MCIERR_BASE + 13)
#define MCIERR_BAD_INTEGER (MCIERR_BASE + 14)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_DUPLICATE_ALIAS (MCIERR_BASE + 33)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_EXTENSION_NOT_FOUND (MCIERR_BASE + 50)
#define MCIERR_MISSING_DEVICE_NAME (MCIERR_BASE + 54)

// Carries out an MCI command string: "open <file> [type sequencer] [alias <name>]", "play <name>
// [from <ms>] [to <ms>]", "stop <name>", "close <name>|all", each optionally with "notify"
// (MM_MCINOTIFY is posted to `callback` when the command completes: for play, when the music
// ends, or with MCI_NOTIFY_ABORTED when it is stopped, closed or played again first) or "wait".
// Names with spaces are written in double quotes. Open answers the device id in `answer`.
// 0 on success, else an MCIERR_ code.
MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR answer, UINT answerSize, HWND callback);
#define mciSendString mciSendStringA

// --- RIFF files (mmio) -----------------------------------------------------------------------

typedef DWORD FOURCC;
#define mmioFOURCC(a, b, c, d) \
  (static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) | \
   (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24))
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_DOS mmioFOURCC('D', 'O', 'S', ' ')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

DECLARE_HANDLE(HMMIO);
typedef UINT MMRESULT;
typedef LONG(CALLBACK* LPMMIOPROC)(LPSTR info, UINT message, LPARAM p1, LPARAM p2);

struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  LPMMIOPROC pIOProc;
  UINT wErrorRet;
  void* htask;
  LONG cchBuffer;
  CHAR* pchBuffer;
  CHAR* pchNext;
  CHAR* pchEndRead;
  CHAR* pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
typedef MMIOINFO* LPMMIOINFO;

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;
static_assert(sizeof(MMCKINFO) == 20);

#define MMIO_READ 0x00000000u
#define MMIO_WRITE 0x00000001u
#define MMIO_READWRITE 0x00000002u
#define MMIO_CREATE 0x00001000u
#define MMIO_ALLOCBUF 0x00010000u
#define MMIO_EXCLUSIVE 0x00000010u
#define MMIO_CREATERIFF 0x0020u
#define MMIO_CREATELIST 0x0040u
#define MMIO_FINDCHUNK 0x0010u
#define MMIO_FINDRIFF 0x0020u
#define MMIO_FINDLIST 0x0040u

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define WAVERR_BADFORMAT 32
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34
#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_ACCESSDENIED (MMIOERR_BASE + 12)

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

// Opens a file for reading (MMIO_READ, with or without MMIO_ALLOCBUF), a new file for writing
// (MMIO_CREATE | MMIO_WRITE: created or truncated; MMIO_EXCLUSIVE: refused while another mmio
// handle of the process writes it), or, when `info`
// names FOURCC_MEM, the memory block info->pchBuffer of info->cchBuffer bytes (the file name is
// then NULL). NULL on failure, with the cause in info->wErrorRet when `info` is given.
HMMIO WINAPI mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags);
#define mmioOpen mmioOpenA
MMRESULT WINAPI mmioClose(HMMIO file, UINT flags);
// Reads up to `size` bytes; the count read (0 at the end), -1 on an error.
LONG WINAPI mmioRead(HMMIO file, CHAR* buffer, LONG size);
// The new position, or -1.
LONG WINAPI mmioSeek(HMMIO file, LONG offset, int origin);
// Finds the next chunk (within `parent`, when given): any chunk, the chunk of id chunk->ckid
// (MMIO_FINDCHUNK), or the RIFF / LIST chunk of form chunk->fccType. Leaves the position at the
// chunk's data (after the form type for RIFF and LIST). MMIOERR_CHUNKNOTFOUND when none is left.
MMRESULT WINAPI mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Moves past the end of a chunk that mmioDescend entered (and its pad byte).
MMRESULT WINAPI mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// Writes `size` bytes at the position (files opened for writing); the count written, or -1.
LONG WINAPI mmioWrite(HMMIO file, const CHAR* buffer, LONG size);
// Starts a chunk at the position (writing): its id (or "RIFF"/"LIST" with MMIO_CREATERIFF /
// MMIO_CREATELIST and chunk->fccType), and a size that mmioAscend corrects when it differs.
MMRESULT WINAPI mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags);

// --- Wave input ------------------------------------------------------------------------------

DECLARE_HANDLE(HWAVEIN);
typedef HWAVEIN* LPHWAVEIN;

#define WAVE_FORMAT_1M08 0x00000001u
#define WAVE_FORMAT_1S08 0x00000002u
#define WAVE_FORMAT_1M16 0x00000004u
#define WAVE_FORMAT_1S16 0x00000008u
#define WAVE_FORMAT_2M08 0x00000010u
#define WAVE_FORMAT_2S08 0x00000020u
#define WAVE_FORMAT_2M16 0x00000040u
#define WAVE_FORMAT_2S16 0x00000080u
#define WAVE_FORMAT_4M08 0x00000100u
#define WAVE_FORMAT_4S08 0x00000200u
#define WAVE_FORMAT_4M16 0x00000400u
#define WAVE_FORMAT_4S16 0x00000800u

struct WAVEINCAPSA {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  CHAR szPname[32];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
};
typedef WAVEINCAPSA* LPWAVEINCAPSA;

struct WAVEHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};
typedef WAVEHDR* LPWAVEHDR;

#define WHDR_DONE 0x00000001u
#define WHDR_PREPARED 0x00000002u
#define WHDR_INQUEUE 0x00000010u

#define CALLBACK_NULL 0x00000000u
#define CALLBACK_FUNCTION 0x00030000u
#define WIM_OPEN 0x3BE
#define WIM_CLOSE 0x3BF
#define WIM_DATA 0x3C0

typedef void(CALLBACK* LPWAVEINPROC)(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                     DWORD_PTR param2);

// The wave-input devices: the test device when tests installed one, else the machine's capture
// device when SDL2 finds one, else none.
UINT WINAPI waveInGetNumDevs();
// Capabilities of device `id` (WAVE_MAPPER: the first); dwFormats lists the WAVE_FORMAT_ bits.
MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR id, LPWAVEINCAPSA caps, UINT size);
#define waveInGetDevCaps waveInGetDevCapsA
// Opens the device for PCM input in `format`. With CALLBACK_FUNCTION, `callback` (an
// LPWAVEINPROC) gets WIM_OPEN, WIM_DATA (param1: the filled WAVEHDR) and WIM_CLOSE with
// `instance`, on a thread of the device's own. The callback must not call the waveIn functions.
MMRESULT WINAPI waveInOpen(LPHWAVEIN device, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback,
                           DWORD_PTR instance, DWORD flags);
MMRESULT WINAPI waveInClose(HWAVEIN device);
MMRESULT WINAPI waveInPrepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size);
MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size);
// Queues a prepared buffer; the device fills buffers in the order they were added.
MMRESULT WINAPI waveInAddBuffer(HWAVEIN device, LPWAVEHDR header, UINT size);
MMRESULT WINAPI waveInStart(HWAVEIN device);
MMRESULT WINAPI waveInStop(HWAVEIN device);
// Stops input and returns every queued buffer (WIM_DATA) with what it holds.
MMRESULT WINAPI waveInReset(HWAVEIN device);
