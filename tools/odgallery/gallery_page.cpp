/*
 * Carries what the gallery's pages share: the painted background, two theme colours and the setup
 * of list columns. Make builds the window and reads the theme before the derived class adds its
 * controls. From then on WindowProc paints the page and follows theme changes, calling back into
 * the derived class through Draw and LoadLook.
 */
#include "gallery_page.h"

#include <cstring>

#include "od_list_ctrl.h"
#include "od_mem_dc.h"
#include "od_theme.h"

namespace tarvo::odgallery {

void ShowTitledColumns(CODListCtrl& list, std::initializer_list<std::pair<const char*, int>> columns) {
  int index = 0;
  for (const auto& [title, width] : columns) {
    ODLCCOLUMN column;
    column.title = title;
    column.width = width;
    column.flags = ODLCCF_HEADERTITLE;
    list.InsertColumn(index, &column);
    list.ShowColumn(index, index);
    ++index;
  }
}

BOOL CGalleryPage::Make(CWnd* parent, UINT id) {
  CRect client;
  parent->GetClientRect(&client);
  if (!Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW)), "", WS_CHILD | WS_CLIPCHILDREN,
              client, parent, id))
    return FALSE;
  // Pages follow the theme-change broadcast as the library's own windows do.
  SetPropA(m_hWnd, kODCtrlProp, kODCtrlMark);
  ReadColours();
  LoadLook();
  // The controls come last, so MakeControls finds the window, the colours and the look ready. When
  // it fails, destroying the window also takes the property off again through WM_DESTROY.
  if (MakeControls()) return TRUE;
  DestroyWindow();
  return FALSE;
}

void CGalleryPage::ReadColours() {
  m_crBackground = static_cast<COLORREF>(ODGetColor("ODGallery", "Background", RGB(240, 240, 240)));
  m_crTitle = static_cast<COLORREF>(ODGetColor("ODGallery", "GradientBegin", RGB(0, 0, 0)));
}

void CGalleryPage::DrawCaption(CDC* dc, int x, int y, LPCSTR text) const {
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_crTitle);
  dc->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

LRESULT CGalleryPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Nothing is erased, because WM_PAINT fills the whole client area itself and a separate
      // erase would flicker.
      return TRUE;
    case WM_PAINT: {
      CPaintDC paint(this);
      CRect client;
      GetClientRect(&client);
      CODMemDC dc(&paint, &client);
      dc.FillSolidRect(&client, m_crBackground);
      Draw(&dc);
      return 0;
    }
    case WM_DESTROY:
      RemovePropA(m_hWnd, kODCtrlProp);
      break;
    default:
      if (message == ODThemeChangeMessage()) {
        ReadColours();
        LoadLook();
        Invalidate(TRUE);
        return 0;
      }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace tarvo::odgallery
