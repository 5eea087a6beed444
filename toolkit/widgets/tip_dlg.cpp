// The tip window: made on request, its corners cut to its frame pictures, closed by hiding.
#include "resource_ids.h"
#include "widgets/tip_dlg.h"

#include <cstring>

#include "afx_res.h"
#include "region_helpers.h"
#include "win_webbrowser.h"

namespace {

// The platform's web-browser control; its closing event reaches the tip window as a notification.
class ControlBrowser : public CTWTipBrowser {
 public:
  // The callback is left unused because this control reports closing through WBN_WINDOWCLOSING,
  // which the message map sends to OnBrowserClosing.
  BOOL Create(CWnd* parent, UINT id, const RECT& rect, std::function<void()>) override {
    // The control's window class comes with its module.
    if (!GetModuleHandleA(WEBBROWSER_MODULEA) && !LoadLibraryA(WEBBROWSER_MODULEA)) return FALSE;
    return m_window.Create(WC_WEBBROWSERA, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
  }
  void Navigate(LPCSTR url) override {
    m_window.SendMessage(WBM_NAVIGATE, 0, reinterpret_cast<LPARAM>(url));
  }
  CWnd* GetWnd() override { return &m_window; }

 private:
  CWnd m_window;
};

std::unique_ptr<CTWTipBrowser> MakeControlBrowser() { return std::make_unique<ControlBrowser>(); }

// Never null: the setter below turns null into the default, so CreatePopup calls it unchecked.
TipBrowserFactory g_browserFactory = MakeControlBrowser;

}  // namespace

TipBrowserFactory SetTipBrowserFactory(TipBrowserFactory factory) {
  TipBrowserFactory previous = g_browserFactory;
  g_browserFactory = factory ? factory : MakeControlBrowser;
  return previous;
}

BEGIN_MESSAGE_MAP(CTWTipDlg, CRoundDialog)
  ON_WM_SIZE()
  ON_NOTIFY(WBN_WINDOWCLOSING, IDC_TW_TIP_BROWSER, OnBrowserClosing)
END_MESSAGE_MAP()

void CTWTipDlg::OnBrowserClosing(NMHDR*, LRESULT* result) {
  // The control is still sending this notification, so Close only blanks and hides; it does not
  // destroy the control.
  Close();
  *result = 0;
}

CTWTipDlg::CTWTipDlg() : CRoundDialog(IDD_TW_TIP, nullptr) {
  // OnNcPaint draws the caption itself, with the font made here.
  m_bDrawCaption = FALSE;
  LOGFONTA lf{};
  lf.lfHeight = 12;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
  m_captionFont.CreateFontIndirect(&lf);
}

CTWTipDlg::~CTWTipDlg() { DestroyPopup(); }

// Also clears up a half-made window, as both steps accept that nothing is there. The browser goes
// first because it is a child of the window.
void CTWTipDlg::DestroyPopup() {
  m_pBrowser.reset();
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CTWTipDlg::CreatePopup(int width, int height) {
  DestroyPopup();
  if (!Create(IDD_TW_TIP, nullptr)) return FALSE;
  if (!LoadFrameBitmaps(IDB_TW_TIP_TOP_LEFT, nullptr, AfxGetResourceHandle())) {
    DestroyPopup();
    return FALSE;
  }
  // The frame pictures have only just been loaded, so the non-client area has to be worked out
  // again.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  BuildRegion();
  std::unique_ptr<CTWTipBrowser> browser = g_browserFactory();
  if (!browser || !browser->Create(this, IDC_TW_TIP_BROWSER, CRect(0, 0, 0, 0), [this] { Close(); })) {
    DestroyPopup();
    return FALSE;
  }
  // Stored only once its control exists, and before SetSize, which would otherwise leave the
  // browser at its empty size.
  m_pBrowser = std::move(browser);
  SetSize(width, height);
  return TRUE;
}

void CTWTipDlg::SetSize(int width, int height) {
  if (!m_hWnd) return;
  SetWindowPos(&wndNoTopMost, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE);
  CenterWindow();
  // In window coordinates the browser spans the frame's inside; the client area starts there.
  const CRect browser(m_sizes[kLeft].cx, m_sizes[kTop].cy, width - m_sizes[kRight].cx,
                       height - m_sizes[kBottom].cy);
  // In a 300 x 200 window with frame sides of 6 left, 6 right, 30 top and 8 bottom, the browser
  // gets 288 x 162.
  if (m_pBrowser && m_pBrowser->GetWnd())
    m_pBrowser->GetWnd()->MoveWindow(0, 0, browser.Width(), browser.Height());
}

// Starts from the full window rectangle, cuts out each corner's box and adds back the shape of the
// picture there. The key pixel is the outermost one of each corner, with -1 for the last column or
// row. For a window 300 wide and a 20 x 30 top-right picture, the box runs from (280, 0) to (300,
// 30). When no shape can be made, the box stays cut out.
void CTWTipDlg::BuildRegion() {
  if (!m_hWnd || !m_hBitmaps[kTopLeft] || !m_hBitmaps[kTopRight] || !m_hBitmaps[kBottomLeft] ||
      !m_hBitmaps[kBottomRight])
    return;
  CRect window;
  GetWindowRect(&window);
  const int w = window.Width(), h = window.Height();
  struct Corner {
    int part, x, y, keyX, keyY;
  } corners[] = {
      {kTopLeft, 0, 0, 0, 0},
      {kTopRight, w - m_sizes[kTopRight].cx, 0, -1, 0},
      {kBottomRight, w - m_sizes[kBottomRight].cx, h - m_sizes[kBottomRight].cy, -1, -1},
      {kBottomLeft, 0, h - m_sizes[kBottomLeft].cy, 0, -1},
  };
  HRGN region = CreateRectRgn(0, 0, w, h);
  for (const Corner& c : corners) {
    HRGN box = CreateRectRgn(c.x, c.y, c.x + m_sizes[c.part].cx, c.y + m_sizes[c.part].cy);
    CombineRgn(region, region, box, RGN_DIFF);
    DeleteObject(box);
    if (HRGN shape = CreateRegionFromBitmap16(m_hBitmaps[c.part], c.keyX, c.keyY)) {
      OffsetRgn(shape, c.x, c.y);
      CombineRgn(region, region, shape, RGN_OR);
      DeleteObject(shape);
    }
  }
  SetWindowRgn(region, TRUE);  // the window owns it now
}

void CTWTipDlg::OnSize(UINT type, int cx, int cy) {
  CRoundDialog::OnSize(type, cx, cy);
  // A window region does not follow a new size, so it is made again here.
  BuildRegion();
}

BOOL CTWTipDlg::ShowUrl(LPCSTR url) {
  if (!m_hWnd || !::IsWindow(m_hWnd) || !m_pBrowser) return FALSE;
  m_pBrowser->Navigate(url);
  m_strUrl = url;
  if (!IsWindowVisible()) ShowWindow(SW_SHOW);
  if (CWnd* browser = m_pBrowser->GetWnd(); browser && !browser->IsWindowVisible()) browser->ShowWindow(SW_SHOW);
  return TRUE;
}

void CTWTipDlg::SetTitleText(LPCSTR text) {
  if (!text || !*text) return;
  m_strCaption = CString(kCaption) + " - " + text;
  OnNcPaint();
}

void CTWTipDlg::OnNcPaint() {
  CRoundDialog::OnNcPaint();
  if (!m_hWnd || !HasFrame()) return;
  // A client DC would not reach the frame, where the caption is drawn.
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  CFont* old = dc.SelectObject(&m_captionFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CRect r(0, 8, window.Width(), window.Height());
  dc.DrawText(m_strCaption, r, DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
}

// Keeps the window and browser alive, so a later ShowUrl can show them again. The blank page
// replaces the old one, which would otherwise stay loaded while hidden.
void CTWTipDlg::Close() {
  if (m_pBrowser) m_pBrowser->Navigate("about:blank");
  m_strUrl = "about:blank";
  EndDialog(IDCANCEL);
}

void CTWTipDlg::OnCancel() { Close(); }
