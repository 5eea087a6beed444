// Fuzzes the owner-drawn library's two mark-ups on arbitrary text: the tooltip's (measured, then
// drawn in its layout) and the moving text's rows and cells (read, written, read again, drawn,
// stepped).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "od_tooltip.h"
#include "od_txt_mov.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap surface;
  surface.Attach(CreateCompatibleBitmap(dc, 64, 48));
  CBitmap* old = dc.SelectObject(&surface);

  static CODTooltip* tip = new CODTooltip;  // one window class registration, kept for the run
  const SIZE measured = tip->ParseMarkup(&dc, RECT{0, 0, 64, 48}, text.c_str(), TRUE);
  if (measured.cx < 0 || measured.cy < 0) std::abort();
  tip->ParseMarkup(&dc, RECT{0, 0, 64, 48}, text.c_str(), FALSE);

  CODTxtMov engine;
  engine.SetMarkup(text.c_str());
  const std::string written = engine.GetMarkup();
  CODTxtMov again;
  again.SetMarkup(written.c_str());
  if (again.GetRowCount() != engine.GetRowCount() && text.find("TR") == std::string::npos) std::abort();
  RECT area{0, 0, 64, 48};
  engine.Draw(&dc, &area);
  engine.Measure(&dc);
  engine.Advance();

  dc.SelectObject(old);
  return 0;
}
