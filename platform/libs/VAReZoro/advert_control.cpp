// VAReZoro.ocx: the platform's advert control. Its position is the id its host gave it; it shows
// the last page or advert it was handed (number, addresses and text) and the pop-ups it was asked
// for, as text.
#include <cstring>
#include <string>

#include "control_object.h"

namespace {

using tarvo::controls::Arguments;
using tarvo::controls::Need;

const CLSID kAdvertClass = {0x11DC869E, 0x8872, 0x401D, {0xBE, 0x9C, 0x8B, 0x13, 0x9E, 0x76, 0x67, 0x43}};

constexpr int kLine = 16;
// Caps how many bytes Call reads from a page buffer, so one without a terminator still ends there.
constexpr int kMaxPage = 260;

// Call turns a command into four strings through Show, and Paint draws whatever m_lines holds at
// that time; the class keeps no other state of its own between calls.
class AdvertControl : public tarvo::controls::ControlObject {
 protected:
  LPCSTR ClassName() const override { return "TarvoAdvertControl"; }
  HRESULT Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // Replaces all four lines together, so a page or pop-up that passes empty strings also clears
  // the addresses and text left by an earlier advert.
  void Show(std::string heading, std::string first, std::string second, std::string third) {
    m_lines[0] = std::move(heading);
    m_lines[1] = std::move(first);
    m_lines[2] = std::move(second);
    m_lines[3] = std::move(third);
    Redraw();
  }
  std::string m_lines[4];
};

HRESULT AdvertControl::Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) {
  const std::string number = std::to_string(args.Long(0));
  switch (id) {
    case 2:
      // Without a window there is no control id to ask for, and the answer is 0.
      tarvo::controls::SetLong(result, Window() ? GetDlgCtrlID(Window()) : 0);
      return Need(args, 0);
    case 9:
      if (Need(args, 6) != S_OK) return DISP_E_BADPARAMCOUNT;
      Show("Advert " + number, args.Text(1), args.Text(2), args.Text(3));
      return S_OK;
    case 10:
    case 11:
    case 12:
      // The three pop-up forms differ only in the argument count they demand: 5, 8 and 7 for ids
      // 10, 11 and 12.
      if (Need(args, id == 10 ? 5 : id == 11 ? 8 : 7) != S_OK) return DISP_E_BADPARAMCOUNT;
      Show("Pop-up " + number, args.Text(1), "", "");
      return S_OK;
    case 13: {
      if (Need(args, 3) != S_OK) return DISP_E_BADPARAMCOUNT;
      const CHAR* page = args.Bytes(2);
      // A null page becomes empty text, which leaves just the heading on show. The note quotes the
      // text: 3, 1 and a.htm give 3,1,"a.htm".
      const std::string text = page ? std::string(page, strnlen(page, kMaxPage)) : std::string();
      *note = std::to_string(args.Long(0)) + "," + std::to_string(args.Long(1)) + ",\"" + text + "\"";
      Show("Page", text, "", "");
      return S_OK;
    }
    case 1: return Need(args, 2);
    case 4:
      tarvo::controls::SetLong(result, 0);
      return Need(args, 0);
    case 6:
    case -552: return Need(args, 0);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

void AdvertControl::Paint(HDC dc, const RECT& client) {
  HBRUSH paper = CreateSolidBrush(RGB(0xFA, 0xF6, 0xEC));
  FillRect(dc, &client, paper);
  DeleteObject(paper);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // Moves down only when a line is drawn, so empty lines leave no gap: with client.top 0 the
  // heading is at 4 and the next non-empty line at 20.
  int y = client.top + 4;
  tarvo::controls::DrawRun(dc, client.left + 4, y, m_lines[0], RGB(0x80, 0x30, 0x10), true);
  for (int i = 1; i < 4; ++i)
    if (!m_lines[i].empty()) tarvo::controls::DrawRun(dc, client.left + 4, y += kLine, m_lines[i], RGB(0x30, 0x30, 0x30), false);
  SelectObject(dc, old);
}

}  // namespace

TARVO_CONTROL_MODULE(AdvertControl, kAdvertClass)
