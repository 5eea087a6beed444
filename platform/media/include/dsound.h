// Sound buffers of the platform's DirectSound: a device object and the buffers made on it.
#pragma once

#include "mmsystem.h"
#include "win_types.h"

#define DS_OK S_OK
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078)
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032)
#define DSERR_PRIOLEVELNEEDED static_cast<HRESULT>(0x88780046)

#define DSSCL_NORMAL 0x00000001u
#define DSSCL_PRIORITY 0x00000002u

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u

#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

#define DSBPLAY_LOOPING 0x00000001u
#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_LOOPING 0x00000004u
#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

// A buffer of PCM sound. Playing is timed by the one clock; what a buffer plays is what it held
// when Play was called.
struct IDirectSoundBuffer {
  virtual ULONG AddRef() = 0;
  // Stops and frees the buffer when the last reference goes.
  virtual ULONG Release() = 0;
  // DSBSTATUS_PLAYING (and DSBSTATUS_LOOPING) while it plays.
  virtual HRESULT GetStatus(LPDWORD status) = 0;
  // The byte the play cursor is at, and where writing is safe (the same here).
  virtual HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) = 0;
  // Gives up to two pieces of the buffer (the second when the range wraps past its end).
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                       LPDWORD bytes2, DWORD flags) = 0;
  virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
  // Plays from the current position (once, or DSBPLAY_LOOPING for ever); nothing when it plays.
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  // Stops where it is; the position stays.
  virtual HRESULT Stop() = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;

 protected:
  ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // A secondary buffer of dwBufferBytes in *lpwfxFormat (PCM); primary buffers are not offered.
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) = 0;
  // A second buffer over the same sound bytes, with its own position and state.
  virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* copy) = 0;
  // Buffers of the device play only once a window of this process is given here.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

 protected:
  ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// The default device (`device` must be NULL). DSERR_NODRIVER when there is no audio output at all.
HRESULT WINAPI DirectSoundCreate(const void* device, LPDIRECTSOUND* sound, void* outer);
