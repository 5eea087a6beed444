// CHyperLinkStatic: the text control of the toolkit's dialogs. It paints its window text itself,
// wrapped, and turns web addresses in it (anchor tags or bare) into links that a click opens.
#pragma once

#include <vector>

#include "afx.h"

class CHyperLinkStatic : public CStatic {
  DECLARE_DYNAMIC(CHyperLinkStatic)

 public:
  /// Where a link was drawn (client coordinates, its text box 2 pixels taller) and what it opens.
  struct Link {
    RECT rect;
    char address[256];
  };

  CHyperLinkStatic() = default;
  ~CHyperLinkStatic() override;

  void SetTextColor(COLORREF color) { m_crText = color; }
  COLORREF GetTextColor() const { return m_crText; }
  void SetLinkColor(COLORREF color) { m_crLink = color; }
  COLORREF GetLinkColor() const { return m_crLink; }

  /// The links of the text last painted, in the order they appear.
  const std::vector<Link>& GetLinks() const { return m_links; }

 protected:
  void OnPaint();
  LRESULT OnNcHitTest(CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnCaptureChanged(CWnd* wnd);
  void OnLButtonDown(UINT flags, CPoint point);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  class Walk;
  struct Piece;
  void MakeHandCursor();
  void DrawLink(CDC& dc, CPen& pen, const Piece& piece, const CRect& text, size_t index);
  void LeaveLink();

  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crLink = RGB(0, 0, 255);
  BOOL m_bFirstPaint = TRUE;
  std::vector<Link> m_links;
  HCURSOR m_hHand = nullptr;
  HCURSOR m_hPrevCursor = nullptr;
  BOOL m_bOverLink = FALSE;
  int m_nCurrentLink = -1;
};
