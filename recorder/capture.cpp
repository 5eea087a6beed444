// The capture thread: the AVI file and its compressed video stream, frames grabbed at most 8 a
// second on a timeline of the time recorded, pauses, and the end of a recording.
#include <cstring>

#include "dib_layout.h"
#include "recorder.h"

using namespace rekkam;

namespace {

// Major version in the high byte, minor in the low one: 0x01 and 0x0A make 1.10.
constexpr DWORD kMinimumVersion = 0x010A;  // 1.10
constexpr DWORD kRate = 8;                 // frames a second
constexpr DWORD kKeyFrameEvery = 25;
constexpr DWORD kQuality = 5800;
// Two steps of 50 ms and a last one of 25 make 125 ms, the time of one frame at 8 a second; the
// steps are short so that a stop is noticed between them.
constexpr DWORD kStepMs = 50;
constexpr DWORD kLastStepMs = 25;

}  // namespace

// The first frame is grabbed before the file is opened, because its header gives the stream its
// size and format. Failures up to that point return directly; once AVIFileInit has run, CloseAvi
// must run too.
void CRecorder::CaptureLoop() {
  // Set before the first grab, since DrawCursorInto compares it with the thread that owns the
  // window under the cursor.
  m_dwThreadId = GetCurrentThreadId();
  InterlockedExchange(&m_nSoundEnded, kSoundRunning);
  int result = 0;
  if (HIWORD(VideoForWindowsVersion()) < kMinimumVersion) {
    NotifyLast(kRecordOldVfw);
    return;
  }
  const DWORD start = timeGetTime();
  FrameBuffers buffers;
  const BITMAPINFOHEADER* first = GrabFrame(buffers, m_rcCapture);
  if (!first) {
    NotifyLast(kRecordGrabFailed);
    return;
  }
  AVIFileInit();
  // Decided once, before the sound is set up: SetupSound and StartWaveIn clear m_nSound when the
  // sound is dropped, yet the video still lies in the temporary file and FinishFiles must bring it
  // to the final path.
  const bool toTemporary = m_nSound != 0;
  if (toTemporary) MakeTempAviName();
  AviSession avi;
  result = OpenAvi(avi, first, toTemporary ? m_szTempAvi : m_szFinalPath);
  if (result == 0) {
    if (m_nSound) SetupSound();
    StartWaveIn();
    result = RecordFrames(avi, buffers, start);
  }
  // Also closes what a failed open left, and comes before FinishFiles, which reads the temporary
  // files.
  CloseAvi(avi);
  if (result != 0) {
    NotifyLast(result);
    return;
  }
  const int code = FinishFiles(toTemporary);
  // Raised before the report, so that a Start from another thread after it waits for this thread
  // instead of refusing as busy.
  m_nEnding = 1;
  Notify(code);
}

// A failed recording reports, then returns the state to 0 so that the next start is accepted.
void CRecorder::NotifyLast(int code) {
  m_nEnding = 1;
  Notify(code);
  // Notify keeps quiet on kStateSilent, so the state may be reset only after it.
  m_nState = kStateIdle;
}

// A failure returns at once and leaves the handles made so far in the session, for CloseAvi to
// release.
int CRecorder::OpenAvi(AviSession& avi, const BITMAPINFOHEADER* first, const char* path) {
  if (AVIFileOpenA(&avi.file, path, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) return kRecordOpenFailed;
  AVISTREAMINFOA info{};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = kRate;
  info.dwSuggestedBufferSize = first->biSizeImage;
  SetRect(&info.rcFrame, 0, 0, first->biWidth, first->biHeight);
  if (AVIFileCreateStreamA(avi.file, &avi.stream, &info) != AVIERR_OK) return kRecordStreamFailed;
  avi.options.fccType = streamtypeVIDEO;
  avi.options.fccHandler = m_fccCodec;
  avi.options.dwKeyFrameEvery = kKeyFrameEvery;
  avi.options.dwQuality = kQuality;
  avi.options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
  if (AVIMakeCompressedStream(&avi.compressed, avi.stream, &avi.options, nullptr) != AVIERR_OK)
    return kRecordCompressFailed;
  // The format is the header with its colour table: 40 + 256 * 4 = 1064 bytes at 8 bits a pixel,
  // 40 at 32 bits.
  const LONG formatSize = static_cast<LONG>(first->biSize + first->biClrUsed * sizeof(RGBQUAD));
  if (AVIStreamSetFormat(avi.compressed, 0, const_cast<BITMAPINFOHEADER*>(first), formatSize) != AVIERR_OK)
    return kRecordFormatFailed;
  return 0;
}

int CRecorder::RecordFrames(AviSession& avi, FrameBuffers& buffers, DWORD start) {
  bool firstPass = true;
  LONG last = 0;
  while (m_nState == kStateRecording) {
    if (m_nSoundEnded == kSoundWriteFailed) EndFailedSound();
    const DWORD elapsed = firstPass ? 0 : timeGetTime() - start;
    BITMAPINFOHEADER* frame = GrabFrame(buffers, m_rcCapture);
    if (!frame) return kRecordGrabFailed;
    // Positions count eighths of a second, rounded down: 1300 ms gives 10. A slow grab or write
    // therefore skips positions, and the playing time stays right.
    const LONG position = firstPass ? 0 : static_cast<LONG>(elapsed * 0.001 * kRate);
    // Only the first frame goes at 0: after a pause within the first frame's time the timeline
    // is back at 0, and a stream takes no frame at a position it already has.
    if (firstPass || static_cast<DWORD>(position) > static_cast<DWORD>(last)) {
      BYTE* bits = reinterpret_cast<BYTE*>(frame) + frame->biSize + frame->biClrUsed * sizeof(RGBQUAD);
      const HRESULT hr = AVIStreamWrite(avi.compressed, position, 1, bits, static_cast<LONG>(frame->biSizeImage), 0,
                                        nullptr, nullptr);
      if (hr != AVIERR_OK) return kRecordWriteFailed;
      last = position;
    }
    firstPass = false;
    // Moving the start by the length of the pause takes it off the timeline: after 5000 ms with
    // 3000 paused, elapsed is 2000 and the position 16.
    if (m_nPause) {
      start += WaitWhilePaused();
      continue;
    }
    for (int step = 0; step < 2 && m_nState == kStateRecording; ++step) Sleep(kStepMs);
    if (m_nState != kStateRecording) break;
    Sleep(kLastStepMs);
  }
  return 0;
}

// The state is not looked at while paused: a stop takes effect once the pause is lifted.
DWORD CRecorder::WaitWhilePaused() {
  // The unsigned difference stays right when the millisecond counter wraps to 0.
  const DWORD before = timeGetTime();
  while (m_nPause) Sleep(kStepMs);
  return timeGetTime() - before;
}

void CRecorder::CloseAvi(AviSession& avi) {
  AVICOMPRESSOPTIONS* options[] = {&avi.options};
  AVISaveOptionsFree(1, options);
  // The device is stopped before the writer goes, because its callback writes through that writer;
  // both are done before the merge opens the WAV file.
  StopWaveIn();
  CloseWaveFile();
  if (avi.file) AVIFileRelease(avi.file);
  if (avi.stream) AVIStreamRelease(avi.stream);
  if (avi.compressed) AVIStreamRelease(avi.compressed);
  AVIFileExit();
}

int CRecorder::FinishFiles(bool toTemporary) {
  int code = kRecordSaved;
  if (!toTemporary) return code;
  if (m_nSound) {
    // A result above 0 is a failed merge: the video alone is then copied, replacing whatever
    // stands at the final path.
    const int merged = MergeAudioVideo(m_szTempAvi, m_szTempWav, m_szFinalPath, m_nCompressedFound, m_pSuggested,
                                       m_cbSuggested, m_nInterleave);
    if (merged > 0) {
      CopyFileA(m_szTempAvi, m_szFinalPath, FALSE);
      code = kRecordMergeFailed;
    }
  } else {
    CopyFileA(m_szTempAvi, m_szFinalPath, FALSE);
  }
  DeleteFileA(m_szTempAvi);
  DeleteFileA(m_szTempWav);
  return code;
}

CRecorder::FrameBuffers::~FrameBuffers() {
  if (block) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
}

BITMAPINFOHEADER* CRecorder::GrabFrame(FrameBuffers& buffers, const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  if (!buffers.bitmap) {
    buffers.memory = CreateCompatibleDC(screen);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    buffers.bitmap = CreateCompatibleBitmap(screen, width, height);
  }
  if (!buffers.bitmap) {
    ReleaseDC(nullptr, screen);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(buffers.memory, buffers.bitmap);
  BitBlt(buffers.memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  if (m_nDrawCursor) DrawCursorInto(buffers.memory, r.left, r.top);
  // GetDIBits needs the bitmap selected out of any DC, so this comes before BitmapToDib.
  SelectObject(buffers.memory, old);
  ReleaseDC(nullptr, screen);
  return BitmapToDib(buffers, m_nScreenDepth);
}

// The cursor of the thread whose window is under it, read with that thread's input attached.
void CRecorder::DrawCursorInto(HDC dc, int left, int top) {
  POINT at{};
  GetCursorPos(&at);
  const DWORD owner = GetWindowThreadProcessId(WindowFromPoint(at), nullptr);
  HCURSOR cursor = nullptr;
  // GetCursor sees only the cursor of the calling thread's input, so the inputs are joined just
  // for the call.
  if (owner != m_dwThreadId && AttachThreadInput(m_dwThreadId, owner, TRUE)) {
    cursor = GetCursor();
    AttachThreadInput(m_dwThreadId, owner, FALSE);
  } else {
    cursor = GetCursor();
  }
  int x = at.x - left, y = at.y - top;
  ICONINFO info{};
  if (cursor && GetIconInfo(cursor, &info)) {
    // The hot spot is what lies at the mouse position: at x 300, with the rectangle's left at 100
    // and a hot spot of 8, drawing starts at 192.
    x -= static_cast<int>(info.xHotspot);
    y -= static_cast<int>(info.yHotspot);
    // GetIconInfo makes new bitmaps on each call; kept, they would pile up with every frame.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  if (cursor) DrawIcon(dc, x, y, cursor);
}

BITMAPINFOHEADER* CRecorder::BitmapToDib(FrameBuffers& buffers, int depth) {
  BITMAPINFOHEADER& header = buffers.header;
  if (!buffers.block) {
    BITMAP bm{};
    GetObjectA(buffers.bitmap, sizeof bm, &bm);
    header.biSize = sizeof header;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth);
    header.biCompression = BI_RGB;
    header.biSizeImage = DibImageSize(bm.bmWidth, bm.bmHeight, depth);
    header.biClrUsed = DibColours(depth);
    // Header, colour table and pixels lie in one block, in the order by which OpenAvi and
    // RecordFrames find them.
    buffers.block = GlobalAlloc(GHND, header.biSize + header.biClrUsed * sizeof(RGBQUAD) + header.biSizeImage);
    if (!buffers.block) return nullptr;
    buffers.dib = static_cast<BITMAPINFOHEADER*>(GlobalLock(buffers.block));
  }
  // The header is written afresh for each frame, as GetDIBits may change it.
  BITMAPINFOHEADER* dib = buffers.dib;
  *dib = header;
  BYTE* pixels = reinterpret_cast<BYTE*>(dib) + header.biSize + header.biClrUsed * sizeof(RGBQUAD);
  if (!GetDIBits(buffers.memory, buffers.bitmap, 0, static_cast<UINT>(header.biHeight), pixels,
                 reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS))
    return nullptr;
  // Put back after GetDIBits, because RecordFrames works out from it where the pixels start.
  dib->biClrUsed = header.biClrUsed;
  return dib;
}
