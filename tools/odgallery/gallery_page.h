// A page of the gallery: a child window over the gallery's client area holding a group of the
// library's controls as real windows, painted in the theme's gallery background.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

#include "afx_wnd.h"

class CODListCtrl;

namespace tarvo::odgallery {

/// Defines a list's columns (title, width) and shows them in their order, titled on the header.
void ShowTitledColumns(CODListCtrl& list, std::initializer_list<std::pair<const char*, int>> columns);

class CGalleryPage : public CWnd {
 public:
  /// Makes the page over the whole client area of `parent`, hidden until shown.
  BOOL Make(CWnd* parent, UINT id);

 protected:
  /// Makes the page's controls as its children; false fails the page.
  virtual BOOL MakeControls() = 0;
  /// Reads what the page itself takes from the theme, at making and after each theme change (the
  /// controls follow the change on their own).
  virtual void LoadLook() {}
  /// Draws the page's own captions and samples over the background.
  virtual void Draw(CDC* /*dc*/) {}
  /// A caption in the theme's title colour at (x, y).
  void DrawCaption(CDC* dc, int x, int y, LPCSTR text) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReadColours();

  COLORREF m_crBackground = RGB(240, 240, 240), m_crTitle = RGB(0, 0, 0);
};

/// A kind of page: its name on the command line (--page), its title, and how it is made; the first
/// kind has no factory, being the gallery window's own painting of the library's foundation.
struct GalleryPageKind {
  const char* name;
  const char* title;
  std::unique_ptr<CGalleryPage> (*make)();
};

/// The pages in the order a person turns them.
std::span<const GalleryPageKind> GalleryPages();

}  // namespace tarvo::odgallery
