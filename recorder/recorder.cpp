// Rekkam.dll: the exports, the recorder object's life with the library, the start of a
// recording, its reports and the temporary folder and names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "recorder.h"

using namespace rekkam;

namespace {

constexpr int kProbes = 49;  // the fixed name and 48 drawn ones

CRecorder g_recorder;

// Whether a file of this name can be made now: created exclusively, then deleted again.
bool Probe(const char* path) {
  OFSTRUCT record{};
  HFILE file = OpenFile(path, &record, OF_CREATE | OF_SHARE_EXCLUSIVE | OF_WRITE);
  if (file == HFILE_ERROR) return false;
  _lclose(file);
  DeleteFileA(path);
  return true;
}

}  // namespace

CRecorder::~CRecorder() { Shutdown(); }

void CRecorder::Shutdown() {
  if (m_hThread) {
    m_nState = kStateSilent;
    m_nPause = 0;
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_pSuggested) {
    HGLOBAL block = GlobalHandle(m_pSuggested);
    GlobalUnlock(block);
    GlobalFree(block);
    m_pSuggested = nullptr;
  }
}

void CRecorder::Init() {
  HDC screen = GetDC(nullptr);
  m_nScreenWidth = GetDeviceCaps(screen, HORZRES);
  m_nScreenHeight = GetDeviceCaps(screen, VERTRES);
  m_nScreenDepth = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  m_szFinalPath[0] = m_szTempFolder[0] = 0;
  m_nPause = m_nDrawCursor = m_nSound = 0;
  m_nState = kStateIdle;
  m_nInterleave = 1;
  FindTempFolder();
  m_fccCodec = mmioFOURCC('M', 'S', 'V', 'C');
  m_szTempAvi[0] = m_szTempWav[0] = 0;
  m_uWaveDevice = WAVE_MAPPER;
  m_nCompressedFound = 1;
  m_cbSuggested = 0;
  m_pSuggested = nullptr;
  m_pWaveWriter.reset();
  m_hWaveIn = nullptr;
}

int CRecorder::Start(int left, int top, int right, int bottom, int drawCursor, int recordSound,
                     const char* aviPath, RecordCallback callback, void* userData) {
  m_pCallback = callback;
  m_pUserData = userData;
  // A thread still finishing its file (or merge) owns the object until it ends; one that made
  // its last report is only returning, and is waited for (unless this is that thread).
  if (m_hThread && m_nEnding && GetCurrentThreadId() != m_dwThreadId) WaitForSingleObject(m_hThread, INFINITE);
  const bool finishing = m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
  if (m_nState == kStateRecording || finishing) {
    Notify(kRecordBusy);
    return 0;
  }
  if (m_hThread) {
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  left = left < 0 ? 0 : left;
  top = top < 0 ? 0 : top;
  if (right >= m_nScreenWidth) right = m_nScreenWidth - 1;
  if (bottom >= m_nScreenHeight) bottom = m_nScreenHeight - 1;
  if (right - left < 1 || bottom - top < 1) {
    Notify(kRecordEmptyRect);
    return 0;
  }
  m_rcCapture = RECT{left, top, right, bottom};
  m_nDrawCursor = drawCursor;
  m_nSound = recordSound;
  lstrcpynA(m_szFinalPath, aviPath ? aviPath : "", MAX_PATH);
  // The state is 1 before the thread can first look at it.
  const int before = m_nState;
  m_nState = kStateRecording;
  m_nEnding = 0;
  DWORD id = 0;
  m_hThread = CreateThread(nullptr, 0, &CRecorder::RecordThreadProc, this, 0, &id);
  if (!m_hThread) {
    m_nState = before;
    Notify(kRecordNoThread);
    return 0;
  }
  return 1;
}

int CRecorder::SetPause(int paused) {
  m_nPause = paused;
  return paused;
}

int CRecorder::SetState(int state) {
  if (state >= kStateIdle && state <= kStateSilent) m_nState = state;
  return state;
}

void CRecorder::Notify(int code) {
  if (m_nState == kStateSilent || !m_pCallback) return;
  m_pCallback(m_pUserData, code);
}

void CRecorder::FindTempFolder() {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  char temp[MAX_PATH];
  const bool fits = std::snprintf(temp, sizeof temp, "%s\\temp", windows) < MAX_PATH;
  const DWORD attributes = fits ? GetFileAttributesA(temp) : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    lstrcpynA(m_szTempFolder, temp, MAX_PATH);
    return;
  }
  GetModuleFileNameA(nullptr, m_szTempFolder, MAX_PATH);
  if (char* slash = std::strrchr(m_szTempFolder, '\\')) *slash = 0;
}

// The fixed name, then drawn ones; the generator is seeded once, so that probes within one
// second try different names. When every probe fails the name is one the temporary folder
// makes unique, never a folder outside it.
bool CRecorder::MakeTempName(char* out, const char* first, const char* drawn) {
  static bool seeded = false;
  if (!seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr)) ^ GetCurrentThreadId());
    seeded = true;
  }
  std::snprintf(out, MAX_PATH, "%s%s", m_szTempFolder, first);
  for (int probe = 1; !Probe(out); ++probe) {
    if (probe == kProbes) return GetTempFileNameA(m_szTempFolder, "~tp", 0, out) != 0;
    char name[32];
    std::snprintf(name, sizeof name, drawn, std::rand());
    if (std::snprintf(out, MAX_PATH, "%s%s", m_szTempFolder, name) >= MAX_PATH) probe = kProbes - 1;
  }
  return true;
}

void CRecorder::MakeTempAviName() { MakeTempName(m_szTempAvi, "\\~temp.avi", "\\~temp%d.avi"); }

void CRecorder::MakeTempWavName() { MakeTempName(m_szTempWav, "\\~temp001.wav", "\\~temp%d.wav"); }

DWORD WINAPI CRecorder::RecordThreadProc(LPVOID recorder) {
  static_cast<CRecorder*>(recorder)->CaptureLoop();
  return 0;
}

extern "C" {

// The library's entry point: the recorder reads the screen once, when the library is loaded; a
// recording still running when it is unloaded ends without a report, and is waited for here,
// before the library goes.
__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_recorder.Init();
  else if (reason == DLL_PROCESS_DETACH) g_recorder.Shutdown();
  return TRUE;
}

__attribute__((visibility("default"))) int StartRecord(int left, int top, int right, int bottom, int drawCursor,
                                                      int recordSound, const char* aviPath,
                                                      RecordCallback callback, void* userData) {
  return g_recorder.Start(left, top, right, bottom, drawCursor, recordSound, aviPath, callback, userData);
}

__attribute__((visibility("default"))) int PauseRecord(int paused) { return g_recorder.SetPause(paused); }

__attribute__((visibility("default"))) int StopRecord(int state) { return g_recorder.SetState(state); }

}  // extern "C"
