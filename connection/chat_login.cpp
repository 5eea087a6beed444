// The chat login: the chat server and the member pane's own row handed to the chat control.
#include "chat_login.h"

#include <cstring>

#include "launch_record.h"
#include "net_log.h"
#include "platform_env.h"
#include "resource_ids.h"

namespace {

constexpr int kMaxColumns = 5;

// One column of the member pane: its width, its title and the own row's text in it.
struct Column {
  DWORD width;
  CString title;
  CString text;
};

// The column table and the own row:
//   table: 0 total size u32 | 4 column count u32 | 8 width u32 per column | then per column its
//          title in a field of its width
//   row:   per column its text in a field of its width
// A text is cut to its field less one byte; the rest of the field is zero.
class ChatColumns {
 public:
  void Add(DWORD width, CString title, CString text) {
    m_columns[m_count++] = Column{width, std::move(title), std::move(text)};
  }
  DWORD TableSize() const { return 8 + 4 * m_count + RowSize(); }
  DWORD RowSize() const {
    DWORD size = 0;
    for (int i = 0; i < m_count; ++i) size += m_columns[i].width;
    return size;
  }
  // Writes the table into `out` (TableSize() bytes).
  void WriteTable(BYTE* out) const {
    Put(out, TableSize());
    Put(out + 4, static_cast<DWORD>(m_count));
    BYTE* at = out + 8;
    for (int i = 0; i < m_count; ++i, at += 4) Put(at, m_columns[i].width);
    for (int i = 0; i < m_count; ++i) at = Field(at, m_columns[i].width, m_columns[i].title);
  }
  // Writes the own row into `out` (RowSize() bytes).
  void WriteRow(BYTE* out) const {
    for (int i = 0; i < m_count; ++i) out = Field(out, m_columns[i].width, m_columns[i].text);
  }

 private:
  static void Put(BYTE* at, DWORD value) { std::memcpy(at, &value, 4); }
  static BYTE* Field(BYTE* at, DWORD width, const CString& text) {
    std::memset(at, 0, width);
    std::memcpy(at, static_cast<LPCSTR>(text), strnlen(text, width - 1));
    return at + width;
  }

  Column m_columns[kMaxColumns];
  int m_count = 0;
};

ChatColumns OwnColumns(UINT roomColumnId, UINT numberColumnId, LPCSTR extraText) {
  const TW_LAUNCH_REC& record = g_LaunchRecord;
  ChatColumns columns;
  columns.Add(20, ResourceString(IDS_CHAT_USER_NAME), FieldText(record.UserName));
  columns.Add(20, ResourceString(IDS_CHAT_NICK_NAME), FieldText(record.NickName));
  if (roomColumnId) columns.Add(16, ResourceString(roomColumnId), FieldText(record.RoomTag));
  if (numberColumnId) {
    CString number;
    number.Format("%d", static_cast<int>(record.RoomNumber));
    columns.Add(16, ResourceString(numberColumnId), number);
  }
  if (extraText) columns.Add(20, ResourceString(IDS_CHAT_EXTRA), extraText);
  return columns;
}

}  // namespace

BOOL InitFromLaunchInfo(CWnd* chat, UINT roomColumnId, UINT numberColumnId, LPCSTR extraText) {
  if (!chat) return FALSE;
  const TW_LAUNCH_REC& record = g_LaunchRecord;
  const ChatColumns columns = OwnColumns(roomColumnId, numberColumnId, extraText);
  BYTE table[8 + (4 + 20) * kMaxColumns];
  BYTE row[20 * kMaxColumns];
  columns.WriteTable(table);
  columns.WriteRow(row);
  static const BYTE kBegin[] = VTS_I4;
  static const BYTE kNone[] = VTS_NONE;
  static const BYTE kTable[] = VTS_PI1 VTS_I4;
  static const BYTE kLogin[] = VTS_PI1 VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4;
  try {
    chat->InvokeHelper(kChatBeginLogin, DISPATCH_METHOD, VT_EMPTY, nullptr, kBegin, LONG{1});
    chat->SetProperty(kChatServerAddress, VT_BSTR, static_cast<LPCSTR>(FieldText(record.ChatServerAddress)));
    chat->SetProperty(kChatServerPort, VT_I2, static_cast<short>(record.ChatServerPort));
    chat->InvokeHelper(kChatConnect, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
    chat->InvokeHelper(kChatMemberColumns, DISPATCH_METHOD, VT_EMPTY, nullptr, kTable,
                       reinterpret_cast<CHAR*>(table), static_cast<LONG>(columns.TableSize()));
    chat->InvokeHelper(kChatLogin, DISPATCH_METHOD, VT_EMPTY, nullptr, kLogin, reinterpret_cast<CHAR*>(row),
                       static_cast<LONG>(columns.RowSize()), static_cast<LPCSTR>(FieldText(record.EnterKey)),
                       LONG{0}, LONG{0}, static_cast<LONG>(g_nServerValue), LONG{0});
  } catch (COleException* e) {
    TWNetLog("[InitFromLaunchInfo] the chat control refused a call (0x%08x)", static_cast<unsigned>(e->m_sc));
    e->Delete();
    return FALSE;
  }
  return TRUE;
}
