// The recorder's sound: 22.05 kHz stereo 16-bit wave input into a temporary WAV file, through
// three buffers the device hands back on its own thread; the audio format for the merge.
#include "recorder.h"

using namespace rekkam;

namespace {

constexpr int kBuffers = 3;
constexpr DWORD kResetWaitMs = 500;
const WAVEFORMATEX kInputFormat{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
// The compressed formats tried, best first: MPEG Layer-3, Microsoft ADPCM, PCM.
constexpr WORD kAudioTags[] = {WAVE_FORMAT_MPEGLAYER3, WAVE_FORMAT_ADPCM, WAVE_FORMAT_PCM};

void FreeBuffer(LPWAVEHDR header) {
  if (!header) return;
  delete[] header->lpData;
  delete header;
}

}  // namespace

void CRecorder::SetupSound() {
  m_nQueuedBuffers = 0;
  m_hWaveIn = nullptr;
  m_nSamplesPerBuffer = 1000;
  WAVEINCAPSA caps{};
  if (waveInGetDevCapsA(m_uWaveDevice, &caps, sizeof caps) != MMSYSERR_NOERROR ||
      !(caps.dwFormats & WAVE_FORMAT_2S16)) {
    m_nSound = 0;
    Notify(kRecordNoSoundInput);
    return;
  }
  m_wfxInput = kInputFormat;
  CloseWaveFile();
  ChooseAudioFormat();
  MakeTempWavName();
  m_pWaveWriter = std::make_unique<CWaveFileWriter>(m_szTempWav, &m_wfxInput);
  if (!m_pWaveWriter->IsOpen()) {
    Notify(kRecordNoSoundInput);
    m_nSound = 0;
  }
}

void CRecorder::StartWaveIn() {
  if (!m_nSound) return;
  bool started = waveInOpen(&m_hWaveIn, m_uWaveDevice, &m_wfxInput, reinterpret_cast<DWORD_PTR>(&WaveInProc),
                            reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) == MMSYSERR_NOERROR;
  if (started) {
    for (int i = 0; i < kBuffers; ++i) AddWaveBuffer();
    started = m_nQueuedBuffers == kBuffers && waveInStart(m_hWaveIn) == MMSYSERR_NOERROR;
  }
  if (started) return;
  Notify(kRecordWaveInFailed);
  m_nSound = 0;
  // The buffers queued so far come back on the reset while the state is still 1: they are freed,
  // not queued again (which would keep the reset, and the capture thread, waiting for good).
  InterlockedExchange(&m_nSoundEnded, kSoundStopped);
  StopWaveIn();
}

void CRecorder::AddWaveBuffer() {
  auto* header = new WAVEHDR{};
  const DWORD size = static_cast<DWORD>(m_wfxInput.nBlockAlign) * static_cast<DWORD>(m_nSamplesPerBuffer);
  header->lpData = new char[size]();
  header->dwBufferLength = size;
  if (waveInPrepareHeader(m_hWaveIn, header, sizeof *header) != MMSYSERR_NOERROR) {
    FreeBuffer(header);
    return;
  }
  if (waveInAddBuffer(m_hWaveIn, header, sizeof *header) != MMSYSERR_NOERROR) {
    waveInUnprepareHeader(m_hWaveIn, header, sizeof *header);
    FreeBuffer(header);
    return;
  }
  InterlockedIncrement(&m_nQueuedBuffers);
}

void CALLBACK CRecorder::WaveInProc(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  if (message == WIM_DATA && instance)
    reinterpret_cast<CRecorder*>(instance)->OnWaveData(reinterpret_cast<LPWAVEHDR>(param1));
}

// On the device's thread, which must not call the device: a failed write is only flagged, and the
// capture thread stops the device and closes the file.
void CRecorder::OnWaveData(LPWAVEHDR header) {
  if (waveInUnprepareHeader(m_hWaveIn, header, sizeof *header) != MMSYSERR_NOERROR) return;
  if (m_nState == kStateRecording && m_nSoundEnded == kSoundRunning) {
    if (!m_nPause && m_pWaveWriter && !m_pWaveWriter->Write(header->lpData, static_cast<LONG>(header->dwBytesRecorded)))
      InterlockedExchange(&m_nSoundEnded, kSoundWriteFailed);
    if (m_nSoundEnded == kSoundRunning && waveInPrepareHeader(m_hWaveIn, header, sizeof *header) == MMSYSERR_NOERROR &&
        waveInAddBuffer(m_hWaveIn, header, sizeof *header) == MMSYSERR_NOERROR)
      return;
  }
  FreeBuffer(header);
  InterlockedDecrement(&m_nQueuedBuffers);
}

// The WAV file so far stays for the merge; no more sound is written.
void CRecorder::EndFailedSound() {
  if (m_nSoundEnded != kSoundWriteFailed) return;
  InterlockedExchange(&m_nSoundEnded, kSoundStopped);
  StopWaveIn();
  if (m_pWaveWriter) m_pWaveWriter->Close();
}

void CRecorder::StopWaveIn() {
  if (!m_hWaveIn) return;
  waveInReset(m_hWaveIn);
  Sleep(kResetWaitMs);
  waveInStop(m_hWaveIn);
  waveInClose(m_hWaveIn);
  m_hWaveIn = nullptr;
}

void CRecorder::CloseWaveFile() { m_pWaveWriter.reset(); }

void CRecorder::ChooseAudioFormat() {
  m_nCompressedFound = 1;
  if (!m_pSuggested) {
    DWORD size = 0;
    HGLOBAL block = nullptr;
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) == MMSYSERR_NOERROR && size)
      block = GlobalAlloc(GHND, size);
    m_pSuggested = block ? static_cast<LPWAVEFORMATEX>(GlobalLock(block)) : nullptr;
    if (!m_pSuggested) {
      if (block) GlobalFree(block);
      m_nCompressedFound = 0;
      return;
    }
    m_cbSuggested = size;
  }
  for (WORD tag : kAudioTags) {
    m_pSuggested->wFormatTag = tag;
    if (acmFormatSuggest(nullptr, &m_wfxInput, m_pSuggested, m_cbSuggested, ACM_FORMATSUGGESTF_WFORMATTAG) ==
        MMSYSERR_NOERROR)
      return;
  }
  m_nCompressedFound = 0;
}
