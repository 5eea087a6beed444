// VERaraDo.dll: the platform's chat control. It shows the lines it is given (mark-up drawn as
// coloured runs) under or beside its member pane, whose columns and rows come from the header and
// row calls; it keeps the chat server it is told and answers its members.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "control_object.h"

namespace {

using tarvo::controls::Arguments;
using tarvo::controls::Need;

const CLSID kChatClass = {0x0B2509BD, 0x60AE, 0x1444, {0x94, 0x21, 0x92, 0x22, 0xD9, 0xD5, 0xDB, 0x9A}};

constexpr int kRowHeight = 16;
constexpr int kMaxColumns = 16;
constexpr size_t kMaxLines = 200;
constexpr COLORREF kInk = RGB(0x20, 0x20, 0x20);

// One run of a chat line: text in one colour.
struct Run {
  std::string text;
  COLORREF colour = kInk;
  bool bold = false;
};

// Reads "RRGGBB" (hex, an optional "#" or "0x" first); `fallback` for anything else.
COLORREF ParseColour(std::string value, COLORREF fallback) {
  if (!value.empty() && value[0] == '#') value.erase(0, 1);
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.erase(0, 2);
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return fallback;
  const unsigned long rgb = std::stoul(value, nullptr, 16);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Applies a tag's settings ("s=12,c=FF0000,b") to the run that follows it.
void ApplyTag(const std::string& tag, Run* run) {
  size_t at = 0;
  while (at <= tag.size()) {
    size_t end = tag.find(',', at);
    if (end == std::string::npos) end = tag.size();
    const std::string item = tag.substr(at, end - at);
    if (item == "b") run->bold = true;
    else if (item.rfind("c=", 0) == 0) run->colour = ParseColour(item.substr(2), run->colour);
    at = end + 1;
  }
}

// A line with its mark-up: "<...>" sets the colour and weight of the text after it (the ink and
// plain weight when it does not say); a "<" that never closes is text.
std::vector<Run> ParseLine(const std::string& line) {
  std::vector<Run> runs;
  Run current;
  size_t at = 0;
  while (at < line.size()) {
    const size_t open = line.find('<', at);
    const size_t close = open == std::string::npos ? std::string::npos : line.find('>', open);
    if (close == std::string::npos) {
      current.text += line.substr(at);
      break;
    }
    current.text += line.substr(at, open - at);
    if (!current.text.empty()) runs.push_back(current);
    // Each tag says all there is to the text after it.
    current = Run();
    ApplyTag(line.substr(open + 1, close - open - 1), &current);
    at = close + 1;
  }
  if (!current.text.empty()) runs.push_back(current);
  return runs;
}

struct Column {
  std::string title;
  DWORD width;
};

// A text of at most `width` bytes at `at`, cut at its terminator.
std::string Field(const CHAR* at, DWORD width) { return std::string(at, strnlen(at, width)); }

// How many of the next questions whether the control may close it answers "not yet", as while a
// line is still being sent; set by a test through ChatRefuseClose.
std::atomic<int> g_closeRefusals{0};

bool TakeCloseRefusal() {
  int left = g_closeRefusals.load();
  while (left > 0 && !g_closeRefusals.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

class ChatControl : public tarvo::controls::ControlObject {
 protected:
  LPCSTR ClassName() const override { return "TarvoChatControl"; }
  HRESULT Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  HRESULT Property(DISPID id, WORD flags, const Arguments& args, VARIANT* result);
  HRESULT TakeColumns(const Arguments& args, std::string* note);
  HRESULT TakeRow(const Arguments& args, std::string* note);
  void AddLine(const std::string& text);
  void PaintMembers(HDC dc, const RECT& area);
  void PaintLines(HDC dc, const RECT& area);

  std::string m_server;
  SHORT m_port = 0;
  bool m_vertical = true;
  std::vector<Column> m_columns;
  std::vector<std::vector<std::string>> m_rows;
  std::vector<std::vector<Run>> m_lines;
};

HRESULT ChatControl::Property(DISPID id, WORD flags, const Arguments& args, VARIANT* result) {
  if (flags & DISPATCH_PROPERTYPUT) {
    if (args.Count() != 1) return DISP_E_BADPARAMCOUNT;
    if (id == 18) m_server = args.Text(0);
    else m_port = static_cast<SHORT>(args.Long(0));
    return S_OK;
  }
  if (id == 18) tarvo::controls::SetText(result, m_server);
  else if (result) {
    VariantClear(result);
    result->vt = VT_I2;
    result->iVal = m_port;
  }
  return S_OK;
}

// The header: u32 size | u32 count | u32 width per column | each title in a field of its width.
HRESULT ChatControl::TakeColumns(const Arguments& args, std::string* note) {
  const CHAR* table = args.Bytes(0);
  const DWORD size = static_cast<DWORD>(args.Long(1));
  DWORD count = 0;
  if (!table || size < 8) return DISP_E_TYPEMISMATCH;
  std::memcpy(&count, table + 4, 4);
  if (count > kMaxColumns || 8 + 4ull * count > size) return DISP_E_TYPEMISMATCH;
  std::vector<Column> columns;
  DWORD at = 8 + 4 * count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD width;
    std::memcpy(&width, table + 8 + 4 * i, 4);
    if (width > size - at) return DISP_E_TYPEMISMATCH;
    columns.push_back({Field(table + at, width), width});
    at += width;
  }
  m_columns = std::move(columns);
  m_rows.clear();
  *note = "";
  for (const Column& c : m_columns) *note += (note->empty() ? "" : "|") + c.title + "/" + std::to_string(c.width);
  return S_OK;
}

// A row: each column's text in a field of the column's width; the rest of the call as it came.
HRESULT ChatControl::TakeRow(const Arguments& args, std::string* note) {
  const CHAR* row = args.Bytes(0);
  const DWORD size = static_cast<DWORD>(args.Long(1));
  if (!row) return DISP_E_TYPEMISMATCH;
  std::vector<std::string> cells;
  DWORD at = 0;
  for (const Column& c : m_columns) {
    if (c.width > size - std::min(at, size)) break;
    cells.push_back(Field(row + at, c.width));
    at += c.width;
  }
  std::string text;
  for (const std::string& cell : cells) text += (text.empty() ? "" : "|") + cell;
  const std::string rest = args.Describe();
  *note = text + rest.substr(std::min(rest.find(',', rest.find(',') + 1), rest.size()));
  m_rows.push_back(std::move(cells));
  return S_OK;
}

void ChatControl::AddLine(const std::string& text) {
  m_lines.push_back(ParseLine(text));
  if (m_lines.size() > kMaxLines) m_lines.erase(m_lines.begin());
  Redraw();
}

HRESULT ChatControl::Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) {
  switch (id) {
    case 18:
    case 19: return Property(id, flags, args, result);
    case 35: case 41: case 84: return Need(args, 0);
    case 57: case 70: case 72: case 81: case 83: case 85: case 86: case 87: return Need(args, 1);
    case 82: case 89: return Need(args, 1);
    case 53:
    case 54:
      m_vertical = id == 53;
      Redraw();
      return Need(args, 0);
    case 49: return Need(args, 2) != S_OK ? DISP_E_BADPARAMCOUNT : TakeColumns(args, note);
    case 47: return Need(args, 7) != S_OK ? DISP_E_BADPARAMCOUNT : TakeRow(args, note);
    case 52:
      if (Need(args, 2) != S_OK) return DISP_E_BADPARAMCOUNT;
      AddLine(args.Text(1));
      return S_OK;
    case 75:
      if (Need(args, 1) != S_OK) return DISP_E_BADPARAMCOUNT;
      AddLine(args.Text(0));
      return S_OK;
    case 64:
      if (Need(args, 2) != S_OK) return DISP_E_BADPARAMCOUNT;
      m_rows.push_back({args.Text(0), std::to_string(args.Long(1))});
      Redraw();
      return S_OK;
    case 68:
      if (Need(args, 3) != S_OK) return DISP_E_BADPARAMCOUNT;
      m_rows.push_back({args.Text(0), args.Text(1), args.Text(2)});
      Redraw();
      return S_OK;
    case 56:
      tarvo::controls::SetLong(result, TakeCloseRefusal() ? 0 : 1);
      return Need(args, 0);
    case 76: return Need(args, 3);
    case 77: return Need(args, 1);
    case 88:
      tarvo::controls::SetBool(result, true);
      return Need(args, 2);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

void ChatControl::PaintMembers(HDC dc, const RECT& area) {
  RECT header{area.left, area.top, area.right, area.top + kRowHeight};
  HBRUSH band = CreateSolidBrush(RGB(0xD8, 0xE2, 0xEE));
  FillRect(dc, &header, band);
  DeleteObject(band);
  int y = area.top;
  auto drawRow = [&](const std::vector<std::string>& cells, COLORREF colour) {
    int x = area.left + 2;
    for (size_t i = 0; i < cells.size(); ++i) {
      tarvo::controls::DrawRun(dc, x, y + 1, cells[i], colour, false);
      x += i < m_columns.size() ? static_cast<int>(m_columns[i].width) * 4 : 60;
    }
    y += kRowHeight;
  };
  std::vector<std::string> titles;
  for (const Column& c : m_columns) titles.push_back(c.title);
  drawRow(titles, RGB(0x10, 0x30, 0x60));
  for (const auto& row : m_rows) {
    if (y + kRowHeight > area.bottom) break;
    drawRow(row, kInk);
  }
}

void ChatControl::PaintLines(HDC dc, const RECT& area) {
  const int fit = std::max(0, static_cast<int>(area.bottom - area.top) / kRowHeight);
  const size_t first = m_lines.size() > static_cast<size_t>(fit) ? m_lines.size() - fit : 0;
  int y = area.top;
  for (size_t i = first; i < m_lines.size(); ++i, y += kRowHeight) {
    int x = area.left + 4;
    for (const Run& run : m_lines[i]) x += tarvo::controls::DrawRun(dc, x, y, run.text, run.colour, run.bold);
  }
}

void ChatControl::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT members = client, lines = client;
  // Vertical: the member pane over the lines; the other layout puts it on the left.
  if (m_vertical) members.bottom = lines.top = client.top + (client.bottom - client.top) * 2 / 5;
  else members.right = lines.left = client.left + (client.right - client.left) * 2 / 5;
  PaintMembers(dc, members);
  PaintLines(dc, lines);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xA0, 0xA8, 0xB4));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (m_vertical) {
    MoveToEx(dc, client.left, members.bottom, nullptr);
    LineTo(dc, client.right, members.bottom);
  } else {
    MoveToEx(dc, members.right, client.top, nullptr);
    LineTo(dc, members.right, client.bottom);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, old);
}

}  // namespace

TARVO_CONTROL_MODULE(ChatControl, kChatClass)

// For tests: the control answers "not yet" to the next `times` questions whether it may close.
extern "C" __attribute__((visibility("default"))) void ChatRefuseClose(int times) {
  g_closeRefusals.store(times > 0 ? times : 0);
}
