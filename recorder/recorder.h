// CRecorder: the recorder library's one object: the exports' state, the capture thread that
// records a screen rectangle into an AVI file, and its sound and merge.
#pragma once

#include <memory>

#include "recorder_api.h"
#include "vfw.h"
#include "wave_file_writer.h"
#include "windows.h"

class CRecorder {
 public:
  CRecorder() = default;
  virtual ~CRecorder();
  CRecorder(const CRecorder&) = delete;
  CRecorder& operator=(const CRecorder&) = delete;

  void Init();
  // Unloading the library while a recording runs ends it without a report and waits for it;
  // the suggested audio format is freed.
  void Shutdown();
  int Start(int left, int top, int right, int bottom, int drawCursor, int recordSound, const char* aviPath,
            rekkam::RecordCallback callback, void* userData);
  int SetPause(int paused);
  int SetState(int state);

  static DWORD WINAPI RecordThreadProc(LPVOID recorder);
  static void CALLBACK WaveInProc(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                  DWORD_PTR param2);

 private:
  // What the capture thread holds open for the AVI file, released at its end.
  struct AviSession {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PAVISTREAM compressed = nullptr;
    AVICOMPRESSOPTIONS options{};
  };

  // The bitmap and DIB a recording grabs into, made at its first frame and kept to its end: a
  // frame's MB and more made and freed eight times a second costs more in fresh pages than the
  // grab itself.
  struct FrameBuffers {
    FrameBuffers() = default;
    FrameBuffers(const FrameBuffers&) = delete;
    FrameBuffers& operator=(const FrameBuffers&) = delete;
    ~FrameBuffers();
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGLOBAL block = nullptr;
    BITMAPINFOHEADER* dib = nullptr;  // the block, locked while it lives
    BITMAPINFOHEADER header{};        // as each frame is asked for
  };

  void CaptureLoop();
  // Opens the AVI file and its compressed video stream for the first frame; 0 or a result code.
  int OpenAvi(AviSession& avi, const BITMAPINFOHEADER* first, const char* path);
  // Writes frames until the state leaves 1; 0 or a result code.
  int RecordFrames(AviSession& avi, FrameBuffers& buffers, DWORD start);
  // Waits out a pause; the milliseconds it lasted.
  DWORD WaitWhilePaused();
  void CloseAvi(AviSession& avi);
  // Ends a successful recording: the merge or the copy to the final path; the final code.
  int FinishFiles(bool toTemporary);
  // The screen rectangle as a DIB of the screen's depth, in the buffers; null when it can't be made.
  BITMAPINFOHEADER* GrabFrame(FrameBuffers& buffers, const RECT& r);
  void DrawCursorInto(HDC dc, int left, int top);
  static BITMAPINFOHEADER* BitmapToDib(FrameBuffers& buffers, int depth);
  void Notify(int code);
  // The thread's last report: after it the thread only returns.
  void NotifyLast(int code);
  void FindTempFolder();
  bool MakeTempName(char* out, const char* first, const char* drawn);
  void MakeTempAviName();

  // Sound and merge.
  void SetupSound();
  void StartWaveIn();
  void StopWaveIn();
  void CloseWaveFile();
  void MakeTempWavName();
  void ChooseAudioFormat();
  void AddWaveBuffer();
  void OnWaveData(LPWAVEHDR header);
  // Carries a failed WAV write out of the device's callback: the device is stopped here.
  void EndFailedSound();
  int MergeAudioVideo(const char* aviPath, const char* wavPath, const char* finalPath, int compressedFound,
                      const void* format, DWORD formatSize, int interleave);

 public:
  // Fields in the order of the recorder's description; the threads that use them are noted
  // where more than the capture thread does.
  rekkam::RecordCallback m_pCallback = nullptr;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  volatile int m_nPause = 0;  // written by the caller's thread
  int m_nDrawCursor = 0;
  int m_nSound = 0;
  char m_szFinalPath[MAX_PATH] = {};
  char m_szTempFolder[MAX_PATH] = {};
  DWORD m_dwThreadId = 0;
  volatile int m_nState = rekkam::kStateIdle;  // written by the caller's thread
  int m_nInterleave = 1;
  void* m_pUserData = nullptr;
  int m_nScreenDepth = 32;
  DWORD m_fccCodec = 0;
  RECT m_rcCapture{};
  char m_szTempAvi[MAX_PATH] = {};
  char m_szTempWav[MAX_PATH] = {};
  volatile LONG m_nQueuedBuffers = 0;  // changed by the wave device's thread
  int m_nSamplesPerBuffer = 1000;
  HWAVEIN m_hWaveIn = nullptr;
  WAVEFORMATEX m_wfxInput{};
  std::unique_ptr<CWaveFileWriter> m_pWaveWriter;
  UINT m_uWaveDevice = WAVE_MAPPER;
  int m_nCompressedFound = 1;
  LPWAVEFORMATEX m_pSuggested = nullptr;
  DWORD m_cbSuggested = 0;

 private:
  HANDLE m_hThread = nullptr;            // the capture thread, joined before the next start
  // Whether the device may still queue its buffers again: a WAV write failed on the device's
  // thread (the capture thread then stops the device), or the sound was stopped.
  enum SoundEnd : LONG { kSoundRunning = 0, kSoundWriteFailed = 1, kSoundStopped = 2 };
  volatile LONG m_nSoundEnded = kSoundRunning;
  volatile LONG m_nEnding = 0;           // the capture thread made its last report
};
