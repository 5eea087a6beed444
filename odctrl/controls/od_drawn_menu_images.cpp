// CODDrawnMenu's images: the image list all menus share (with a faded and a shadow variant of each
// image in the flat look), bitmaps and icons added by id, and toolbar resources' button images.
#include <algorithm>

#include "afx_gdi.h"
#include "afx_res.h"
#include "od_drawn_menu.h"
#include "od_drawn_menu_shared.h"

using namespace tarvo::odmenu;

namespace {

// A 32-bit top-down surface the variants are made on.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int width, height;
  Surface(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<uint32_t*>(pixels);
    old = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const {
    const uint32_t v = bits[y * width + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  void Set(int x, int y, COLORREF c) { bits[y * width + x] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
};

// A bitmap resource (the framework's resource module first, else the program) in the system's
// colours, as toolbar pictures are drawn for them.
HBITMAP LoadMappedBitmap(UINT_PTR id) {
  LPCSTR name = MAKEINTRESOURCEA(id);
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HRSRC found = FindResourceA(module, name, RT_BITMAP);
  return found ? AfxLoadSysColorBitmap(module, found) : nullptr;
}

}  // namespace

COLORREF CODDrawnMenu::Lighten(COLORREF colour, double factor) {
  if (factor < 0 || factor > 1) return colour;
  auto channel = [factor](int c) { return static_cast<int>(c + (255 - c) * factor); };
  return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

// The faded variant: the image on the face colour, the pixel at (1,1) transparent, the others
// lightened by 0.3; the shadow variant: every other pixel in the shadow colour lightened by 0.49.
void CODDrawnMenu::AddVariants(CImageList* list, int index, std::vector<HICON>* icons) const {
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  for (int variant = 0; variant < 2; ++variant) {
    Surface image(m_nIconWidth, m_nIconHeight);
    for (int y = 0; y < m_nIconHeight; ++y)
      for (int x = 0; x < m_nIconWidth; ++x) image.Set(x, y, face);
    ImageList_Draw(list->GetSafeHandle(), index, image.dc, 0, 0, ILD_TRANSPARENT);
    const COLORREF clear = image.At(std::min(1, m_nIconWidth - 1), std::min(1, m_nIconHeight - 1));
    const COLORREF shadow = Lighten(GetSysColor(COLOR_3DSHADOW), 0.49);
    for (int y = 0; y < m_nIconHeight; ++y)
      for (int x = 0; x < m_nIconWidth; ++x)
        if (image.At(x, y) != clear) image.Set(x, y, variant == 0 ? Lighten(image.At(x, y), 0.3) : shadow);
    CImageList one;
    one.Create(m_nIconWidth, m_nIconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
    SelectObject(image.dc, image.old);
    one.Add(CBitmap::FromHandle(image.bitmap), clear);
    image.old = SelectObject(image.dc, image.bitmap);
    icons->push_back(ImageList_GetIcon(one.GetSafeHandle(), 0, ILD_NORMAL));
  }
}

int CODDrawnMenu::AddSharedImage(UINT_PTR id, CImageList* images, int offset) {
  if (!images) return -1;
  HICON icon = ImageList_GetIcon(images->GetSafeHandle(), offset, ILD_NORMAL);
  if (!icon) return -1;
  std::vector<HICON> icons{icon};
  if (IsFlat(nullptr) && s_bShadows) AddVariants(images, offset, &icons);
  if (!SharedImages()) {
    SharedList() = new CImageList;
    SharedList()->Create(m_nIconWidth, m_nIconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  }
  auto& ids = SharedIdTable();
  const auto found = std::find(ids.begin(), ids.end(), id);
  const auto run = std::find_if(found, ids.end(), [id](UINT_PTR each) { return each != id; });
  int first = static_cast<int>(found - ids.begin());
  if (found != ids.end() && run - found >= static_cast<std::ptrdiff_t>(icons.size())) {
    // The command's images are replaced where they stand.
    for (size_t i = 0; i < icons.size(); ++i) SharedImages()->Replace(first + static_cast<int>(i), icons[i]);
  } else {
    // A run too short for the images (one image gaining its variants) is given up and the images
    // appended, so that the table stays in step with the list; items still pointing at the old
    // run draw its image.
    std::fill(found, run, kRetiredImage);
    first = static_cast<int>(ids.size());
    for (HICON each : icons) {
      SharedImages()->Add(each);
      ids.push_back(id);
    }
  }
  for (HICON each : icons) DestroyIcon(each);
  return first;
}

int CODDrawnMenu::AddSharedImage(UINT_PTR id, INT_PTR image) {
  CImageList temporary;
  temporary.Create(m_nIconWidth, m_nIconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  int index = 0;
  if (m_bIconHandles) {
    if (temporary.Add(reinterpret_cast<HICON>(image)) < 0) return -1;
  } else {
    ToolbarHeader toolbar;
    HBITMAP bitmap = LoadMappedBitmap(static_cast<UINT_PTR>(image));
    if (!bitmap) bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(image));
    if (!bitmap) return -1;
    // A toolbar resource of the same id names the command's button; without one, the first image.
    if (ReadToolbarResource(static_cast<UINT>(image), &toolbar)) index = std::max(0, ToolbarButtonImage(toolbar, id));
    temporary.Add(CBitmap::FromHandle(bitmap), MaskColour());
    DeleteObject(bitmap);
  }
  if (index >= temporary.GetImageCount()) index = 0;
  return AddSharedImage(id, &temporary, index);
}

int CODDrawnMenu::GetImageIndexOfId(UINT_PTR id) {
  const auto& ids = SharedIdTable();
  auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

BOOL CODDrawnMenu::GetToolbarImageOfId(UINT_PTR id, UINT toolbarId, int* index) {
  ToolbarHeader toolbar;
  const int image = ReadToolbarResource(toolbarId, &toolbar) ? ToolbarButtonImage(toolbar, id) : -1;
  if (index) *index = image;
  return image >= 0;
}

BOOL CODDrawnMenu::LoadToolbar(UINT toolbarId) {
  ToolbarHeader toolbar;
  if (!ReadToolbarResource(toolbarId, &toolbar)) return FALSE;
  HBITMAP bitmap = LoadMappedBitmap(toolbarId);
  if (!bitmap) return FALSE;
  m_nIconWidth = std::max(m_nIconWidth, toolbar.width);
  m_nIconHeight = std::max(m_nIconHeight, toolbar.height);
  CImageList temporary;
  temporary.Create(toolbar.width, toolbar.height, ILC_COLORDDB | ILC_MASK, 1, 1);
  temporary.Add(CBitmap::FromHandle(bitmap), MaskColour());
  DeleteObject(bitmap);
  for (UINT command : toolbar.ids) {
    int position = -1;
    if (command && FindMenuOfId(command, &position))
      ModifyODMenu(nullptr, command, &temporary, ToolbarButtonImage(toolbar, command));
  }
  return TRUE;
}

BOOL CODDrawnMenu::LoadToolbars(const UINT* ids, int count) {
  BOOL all = TRUE;
  for (int i = 0; ids && i < count; ++i) all = LoadToolbar(ids[i]) && all;
  return all;
}
