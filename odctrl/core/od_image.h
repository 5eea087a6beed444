// CODImage: a picture cut into frames (a strip of states and frames, or an animated GIF) that draws
// one frame at the origin, tiled or stretched, keeps its transparency key and opaque region, and
// animates on its owner window's timer or on a worker thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "afx_gdi.h"
#include "afx_wnd.h"
#include "mem_bitmap.h"
#include "od_worker.h"
#include "windows.h"

class CODImage {
 public:
  enum Kind { kEmpty = 0, kStrip = 1, kGif = 2 };
  enum DrawMode { kAtOrigin = 0, kTiled = 1, kStretched = 2 };

  CODImage();
  CODImage(CWnd* owner, UINT timerId, BOOL repaintClient);
  virtual ~CODImage();
  CODImage(const CODImage&) = delete;
  CODImage& operator=(const CODImage&) = delete;

  /// Takes a copy of `bitmap` as `states` rows of `framesPerState` frames (`grid`), or as one
  /// strip `framesAcross` frames wide. transparency: -1 none, 0-3 a corner's colour
  /// (top-left, bottom-left, top-right, bottom-right), else the key colour itself.
  BOOL SetBitmapStrip(CBitmap* bitmap, int transparency, int framesAcross, int states,
                      int framesPerState, int delay, BOOL grid);
  BOOL SetBitmapStrip(HBITMAP bitmap, int transparency, int framesAcross, int states,
                      int framesPerState, int delay, BOOL grid);
  BOOL LoadGif(LPCSTR fileName);
  void Clear();

  virtual void Draw(CDC* dc, RECT* rect, int state);
  BOOL StartAnimation();
  BOOL StopAnimation(BOOL resetFrame);
  /// One animation step: the owner calls it from WM_TIMER for the image's timer id.
  virtual void Run();
  virtual BOOL Play();
  virtual BOOL Stop();
  virtual void Refresh(RECT* area);

  void SetOwner(CWnd* owner, UINT timerId, BOOL repaintClient);
  BOOL SetUseOwnerTimer(BOOL use);
  int SetDrawMode(int mode);
  int SetFrameDelay(int delay);
  int GetDrawMode() const { return m_nDrawMode; }
  int GetFrameDelay() const { return m_nFrameDelay; }
  int GetFrameCount() const { return m_nFramesPerState; }
  int GetStateCount() const { return m_nStates; }
  int GetCurrentFrame() const { return m_nCurrentFrame.load(); }
  BOOL IsEmpty() const { return m_bEmpty; }
  BOOL IsPlaying() const { return m_bPlaying.load(); }
  int GetKind() const { return m_nKind; }
  SIZE GetSize() const { return SIZE{m_nFrameWidth, m_nFrameHeight}; }
  UINT GetTimerId() const { return m_nTimerId; }

  /// The region the image covers when drawn in `rect` (a new region the caller deletes).
  HRGN GetRegion(RECT* rect, int state);
  /// The keyed-out part of the drawn area, or null without a key.
  HRGN GetTransparentRegion(RECT* rect, int state);

 private:
  struct GifFrame {
    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    BOOL transparent = FALSE;
    int transparentIndex = -1;
    COLORREF transparentColour = 0;
    int delay = 0;
    int disposal = 0;
  };
  struct Tile {
    std::unique_ptr<CTWMemBitmap> bitmap;
    int key;
  };

  RECT FrameRect(int state) const;
  int NextFrame();
  /// How long the frame now shown stays: a GIF frame's own delay when it has one, else the image's.
  int CurrentDelay() const;
  void DrawFrameAt(CDC* dc, int x, int y, int state);
  void DrawGifFrameAt(CDC* dc, int x, int y);
  void DrawTiled(CDC* dc, const RECT& rect, int state);
  void DrawStretched(CDC* dc, const RECT& rect, int state);
  void KeepOpaqueRegion();
  HRGN OpaqueRegionAt(const RECT& rect) const;
  bool HasOwnerWindow() const;

  int m_nFrameDelay = 300;
  int m_nDrawMode = kAtOrigin;
  UINT m_nTimerId = 0;
  CWnd* m_pOwner = nullptr;
  BOOL m_bUseOwnerTimer = TRUE;
  BOOL m_bRepaintClient = TRUE;
  int m_nFramesPerState = 0;
  int m_nStates = 0;
  std::unique_ptr<CTWMemBitmap> m_pPicture;
  CODWorker m_worker;
  std::atomic<int> m_nCurrentFrame{-1};
  std::atomic<BOOL> m_bPlaying{FALSE};
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  RECT m_rcLast{};
  std::vector<GifFrame> m_gifFrames;
  COLORREF m_crGifBackground = 0;
  int m_nKind = kEmpty;
  BOOL m_bEmpty = TRUE;
  BOOL m_bTransparent = FALSE;
  BOOL m_bGrid = FALSE;
  std::vector<Tile> m_tiles;
  std::vector<BYTE> m_regionData;
};
