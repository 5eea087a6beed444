// VERaraDo.dll: the platform's chat control. It shows the lines it is given (mark-up drawn as
// coloured runs) under or beside its member pane, a list window whose columns and rows come from
// the header and row calls and from the other members the chat server it is told hands over.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "chat_link.h"
#include "chat_members.h"
#include "control_object.h"

namespace {

using tarvo::controls::Arguments;
using tarvo::controls::Need;
using tarvo::chat::Column;

const CLSID kChatClass = {0x0B2509BD, 0x60AE, 0x1444, {0x94, 0x21, 0x92, 0x22, 0xD9, 0xD5, 0xDB, 0x9A}};

constexpr int kRowHeight = 16;
// The chat server's notifications to the control's window.
constexpr UINT kChatSocketMessage = WM_USER + 0x100;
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
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  HRESULT Property(DISPID id, WORD flags, const Arguments& args, VARIANT* result);
  HRESULT TakeColumns(const Arguments& args, std::string* note);
  HRESULT TakeRow(const Arguments& args, std::string* note);
  void AddLine(const std::string& text);
  // The member pane's place and the lines' place in the client area.
  void Split(const RECT& client, RECT* members, RECT* lines) const;
  void Layout();
  void PaintLines(HDC dc, const RECT& area);
  void TakeMember(DWORD member, const std::string& join);

  std::string m_server;
  SHORT m_port = 0;
  bool m_vertical = true;
  tarvo::chat::MemberList m_members;
  tarvo::chat::ChatLink m_link;
  tarvo::chat::ChatLink::Sink m_sink;
  std::string m_table;  // the header call's column table, as the join carries it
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
  std::vector<Column> columns;
  if (!tarvo::chat::ParseColumns(table, size, &columns)) return DISP_E_TYPEMISMATCH;
  m_members.SetColumns(columns);
  m_table.assign(table, size);
  *note = "";
  for (const Column& c : columns) *note += (note->empty() ? "" : "|") + c.title + "/" + std::to_string(c.width);
  return S_OK;
}

// A row: each column's text in a field of the column's width; the rest of the call as it came.
// The own row is what the control tells the chat server of itself.
HRESULT ChatControl::TakeRow(const Arguments& args, std::string* note) {
  const CHAR* row = args.Bytes(0);
  const DWORD size = static_cast<DWORD>(args.Long(1));
  if (!row) return DISP_E_TYPEMISMATCH;
  const std::vector<std::string> cells = tarvo::chat::ParseRow(row, size, m_members.Columns());
  std::string text;
  for (const std::string& cell : cells) text += (text.empty() ? "" : "|") + cell;
  const std::string rest = args.Describe();
  *note = text + rest.substr(std::min(rest.find(',', rest.find(',') + 1), rest.size()));
  m_members.AddRow(cells);
  if (!m_table.empty()) m_link.Join(m_table + std::string(row, size));
  return S_OK;
}

void ChatControl::TakeMember(DWORD member, const std::string& join) {
  std::vector<Column> columns;
  std::vector<std::string> cells;
  if (tarvo::chat::ParseJoin(join, &columns, &cells)) m_members.PutMember(member, columns, cells);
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
    case 35:
      // Without a chat server the pane shows only what this program tells it.
      if (Window()) m_link.Connect(m_server, static_cast<WORD>(m_port), Window(), kChatSocketMessage);
      return Need(args, 0);
    case 41: case 84: return Need(args, 0);
    case 57: case 70: case 72: case 81: case 83: case 85: case 86: case 87: return Need(args, 1);
    case 82: case 89: return Need(args, 1);
    case 53:
    case 54:
      m_vertical = id == 53;
      Layout();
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
      m_members.AddRow({args.Text(0), std::to_string(args.Long(1))});
      return S_OK;
    case 68:
      if (Need(args, 3) != S_OK) return DISP_E_BADPARAMCOUNT;
      m_members.AddRow({args.Text(0), args.Text(1), args.Text(2)});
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

bool ChatControl::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CREATE:
      m_members.Create(Window());
      m_sink.member = [this](DWORD member, const std::string& join) { TakeMember(member, join); };
      m_sink.gone = [this](DWORD member) { m_members.DropMember(member); };
      m_sink.ended = [this] { m_members.DropMembers(); };
      return false;
    case WM_SIZE:
      Layout();
      return false;
    case WM_DESTROY:
      m_link.Close();
      return false;
    case kChatSocketMessage:
      m_link.OnNotify(lParam, m_sink);
      *result = 0;
      return true;
    default: return false;
  }
}

// Vertical: the member pane over the lines; the other layout puts it on the left.
void ChatControl::Split(const RECT& client, RECT* members, RECT* lines) const {
  *members = *lines = client;
  if (m_vertical) members->bottom = lines->top = client.top + (client.bottom - client.top) * 2 / 5;
  else members->right = lines->left = client.left + (client.right - client.left) * 2 / 5;
}

void ChatControl::Layout() {
  if (!Window()) return;
  RECT client, members, lines;
  GetClientRect(Window(), &client);
  Split(client, &members, &lines);
  m_members.Place(members);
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

// The member pane is the list window's to paint; the control paints the lines and the divider.
void ChatControl::Paint(HDC dc, const RECT& client) {
  RECT members, lines;
  Split(client, &members, &lines);
  FillRect(dc, &lines, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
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
