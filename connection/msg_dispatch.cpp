// CTWMsgSocket: the dispatcher of the platform messages every game of the platform understands,
// and their handlers. Each field is read within its record; a record too short for the fields
// its handler needs is dropped with a log line.
#include <cstring>

#include "chat_login.h"
#include "launch_record.h"
#include "msg_fields.h"
#include "msg_socket.h"
#include "net_log.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "tw_msg_box.h"

namespace {

constexpr DWORD kNoString = 0xFFFFFFFFu;
constexpr DWORD kNoOpen = 0xFFFFFFFFu;
constexpr DWORD kScoreEntrySize = 28;
constexpr int kDefaultTextCodePage = 936;

// The record holds everything up to `end` (from the record's start); else it is dropped.
bool HoldsFields(const CTWMsgFields& fields, DWORD id, DWORD end) {
  if (fields.Size() >= end) return true;
  TWNetLog("record %08x of %u bytes is too short for its fields; dropped", id, fields.Size());
  return false;
}

// The resource string `id` as the format of the values that follow.
CString FormatResource(UINT id, ...) {
  CString format = ResourceString(id);
  CString text;
  va_list args;
  va_start(args, id);
  text.FormatV(format, args);
  va_end(args);
  return text;
}

CString OwnUserName() { return FieldText(g_LaunchRecord.UserName); }

void CloseMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) SendMessageA(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// Suspends the socket's notifications for a handler's lifetime.
class SuspendedNotify {
 public:
  explicit SuspendedNotify(CTWMsgSocket& socket) : m_socket(socket) { m_socket.SuspendNotify(); }
  ~SuspendedNotify() { m_socket.ResumeNotify(); }
  SuspendedNotify(const SuspendedNotify&) = delete;
  SuspendedNotify& operator=(const SuspendedNotify&) = delete;

 private:
  CTWMsgSocket& m_socket;
};

}  // namespace

BOOL CTWMsgSocket::OnMessage(TW_MSG* message) {
  CTWMsgFields fields(message);
  switch (message->id) {
    case MSG_TRANSFORMS:
      InstallTransforms(message);
      return TRUE;
    case MSG_RECORD_PROCESS:
      OnRecordProcess(message);
      return TRUE;
    case MSG_OPEN_DOCUMENT:
      OnOpenDocument(message);
      return TRUE;
    case MSG_PLAYER_DROPPED:
    case MSG_PLAYER_RETURNED: {
      CString line;
      line.Format(message->id == MSG_PLAYER_DROPPED ? "[%s] 断线了..." : "[%s] 断线后回来了",
                  static_cast<LPCSTR>(fields.Text(8)));
      ShowNoticeLine(line);
      if (message->id == MSG_PLAYER_DROPPED) OnPlayerDropped(message);
      else OnPlayerReturned(message);
      return TRUE;
    }
    case MSG_MAY_LEAVE:
      if (HoldsFields(fields, message->id, 12)) m_mayLeave = fields.U32(8);
      return TRUE;
    case MSG_QUESTION:
      OnServerQuestion(message);
      return TRUE;
    case MSG_QUERY_ADDRESS:
      OnQueryLocalAddress();
      return TRUE;
    case MSG_SERVER_TEXT:
      OnServerText(message);
      return TRUE;
    case MSG_OWN_PLAYER_INFO:
      OnOwnPlayerInfo(message);
      return TRUE;
    case MSG_POPUP:
      if (!m_popupEnabled) return FALSE;
      OnServerPopup(message);
      return TRUE;
    case MSG_SESSION_END:
      OnServerLeave(message);
      return FALSE;
    case MSG_SERVER_EXIT:
      OnServerExit();
      return TRUE;
    case MSG_TRUSTEE_EXIT:
      OnTrusteeExit(message);
      return TRUE;
    case MSG_TABLE_NOTICES:
      OnTableNotices(message);
      return TRUE;
    case MSG_TABLE_WORD:
      m_tableWord = message->result;
      return TRUE;
    case MSG_SCORE_LIST:
      OnScoreList(message);
      return TRUE;
    case MSG_SERVER_ERROR:
      OnServerError(message);
      return FALSE;
    default:
      return FALSE;
  }
}

//   8 result | 12 text
void CTWMsgSocket::OnServerError(const TW_MSG* message) {
  CString text = CTWMsgFields(message).Text(12);
  CString shown;
  switch (message->result) {
    case 1:
      m_reasonCode = 1;
      shown = FormatResource(IDS_SERVER_ERROR, static_cast<LPCSTR>(text));
      break;
    case 2:
      m_reasonCode = 2;
      shown = ResourceString(IDS_SERVER_REFUSED);
      break;
    case 4:
      m_reasonCode = 3;
      shown = text == OwnUserName() ? ResourceString(IDS_SERVER_KICKED_OWN)
                                    : FormatResource(IDS_SERVER_KICKED_BY, static_cast<LPCSTR>(text));
      break;
    case 8:
      m_reasonCode = 4;
      shown = FormatResource(IDS_SERVER_DISCONNECT, static_cast<LPCSTR>(text));
      break;
    default:
      m_reasonCode = 0;
      shown = ResourceString(IDS_SERVER_UNKNOWN_ERROR);
      break;
  }
  Close();
  if (m_showMessages) ShowText(shown, MB_ICONHAND);
  OnClose(-1);
}

//   8 result | 12 text
void CTWMsgSocket::OnServerLeave(const TW_MSG* message) {
  CString shown = FormatResource(IDS_SERVER_LEAVE, static_cast<LPCSTR>(CTWMsgFields(message).Text(12)));
  Close();
  m_reasonCode = 5;
  if (m_showMessages) ShowText(shown, MB_ICONHAND);
  OnClose(-1);
}

//   8 string id | 12 style | 16 expected button | 20 open switch | 24 close switch
//  28 force-disconnect switch | 32 text area size N | 36 N bytes: text, document | code page u32
void CTWMsgSocket::OnOpenDocument(const TW_MSG* message) {
  CTWMsgFields fields(message);
  if (!HoldsFields(fields, message->id, 36)) return;
  DWORD stringId = fields.U32(8), style = fields.U32(12), expected = fields.U32(16);
  DWORD openSwitch = fields.U32(20), closeSwitch = fields.U32(24), forceSwitch = fields.U32(28);
  DWORD areaSize = fields.U32(32), area = fields.Size() - 36;
  if (areaSize > area) {
    TWNetLog("record 549 states a text area of %u bytes in %u; read to the record's end", areaSize,
             area);
    areaSize = area;
  }
  int codePage = fields.Has(36 + areaSize, 4) ? static_cast<int>(fields.U32(36 + areaSize))
                                              : kDefaultTextCodePage;
  CString first = fields.Text(36, areaSize);
  // The document follows the text's terminator, when the text is there and terminated.
  DWORD afterFirst = static_cast<DWORD>(first.GetLength()) + 1;
  CString second = afterFirst < areaSize ? fields.Text(36 + afterFirst, areaSize - afterFirst) : "";

  bool go = true;
  bool textInMessage = stringId == 0;
  if (stringId != kNoString) {
    CString text;
    if (stringId != 0) {
      text = GetLangStringEx(static_cast<int>(stringId));
    } else if (codePage != g_nClientCodePage) {
      CString converted;
      LPSTR out = converted.GetBuffer(first.GetLength());
      ConvertTextCodePage(out, first, g_nClientCodePage, codePage, 0);
      converted.ReleaseBuffer();
      text = converted;
    } else {
      text = first;
    }
    if (static_cast<DWORD>(ShowTextNotice(text, style, 0)) != expected) go = false;
  }
  CString document = textInMessage ? second : first;
  if (openSwitch != kNoOpen && go && !document.IsEmpty()) ShellOpen(document);
  if (closeSwitch) Close();
  if (forceSwitch) {
    m_mayLeave = TRUE;
    m_serverExit = TRUE;
    OnForceDisconnect(0);
  }
}

//   8 request word | 12 style (bit 31: the box's second field) | 16 auto-close seconds
//  20 want-text switch | 24 text
void CTWMsgSocket::OnServerQuestion(const TW_MSG* message) {
  CTWMsgFields fields(message);
  if (!HoldsFields(fields, message->id, 24)) return;
  if (fields.Size() == 24) return;  // no text: nothing to ask
  DWORD request = fields.U32(8);
  char* entered = nullptr;
  int button = TWMessageBoxText(fields.Text(24), fields.U32(12), fields.U32(16),
                                fields.U32(20) ? &entered : nullptr);
  DWORD textLength = entered ? static_cast<DWORD>(std::strlen(entered)) + 1 : 0;
  TW_MSG* answer = TWAllocMsg(MSG_QUESTION_ANSWER, 8 + textLength);
  if (answer) {
    BYTE* body = MsgBody(answer);
    std::memcpy(body, &request, 4);
    std::memcpy(body + 4, &button, 4);
    if (entered) std::memcpy(body + 8, entered, textLength);
    SendMsg(answer, kTWSendOnly, 0);
    TWFreeMsg(answer);
  }
  std::free(entered);
}

void CTWMsgSocket::OnQueryLocalAddress() {
  sockaddr_in local{};
  int length = sizeof local;
  if (!GetSockName(reinterpret_cast<SOCKADDR*>(&local), &length)) return;
  TW_MSG* answer = TWAllocMsg(MSG_LOCAL_ADDRESS, 8);
  if (!answer) return;
  DWORD address = local.sin_addr.s_addr, port = local.sin_port;  // both as they travel
  std::memcpy(MsgBody(answer), &address, 4);
  std::memcpy(MsgBody(answer) + 4, &port, 4);
  SendMsg(answer, kTWSendOnly, 0);
  TWFreeMsg(answer);
}

//   8 string id | 12 style | 16 auto-close seconds | 20 text
void CTWMsgSocket::OnServerText(const TW_MSG* message) {
  CTWMsgFields fields(message);
  if (!HoldsFields(fields, message->id, 20)) return;
  DWORD id = fields.U32(8), style = fields.U32(12);
  int seconds = static_cast<int>(fields.U32(16));
  SuspendedNotify quiet(*this);
  if (id == 0) ShowTextNotice(fields.Text(20), style, seconds);
  else ShowResourceNotice(id, style, seconds);
}

//   8 the 44-byte player block, its name (char[20]) first
void CTWMsgSocket::OnOwnPlayerInfo(const TW_MSG* message) {
  CTWMsgFields fields(message);
  if (!HoldsFields(fields, message->id, 8 + sizeof m_ownPlayer)) return;
  CString own = m_ownNameOverride[0] ? FieldText(m_ownNameOverride) : OwnUserName();
  if (fields.Text(8, 20).CompareNoCase(own) == 0)
    std::memcpy(m_ownPlayer, fields.At(8), sizeof m_ownPlayer);
}

void CTWMsgSocket::SetOwnNameOverride(LPCSTR name) {
  const size_t length = name ? strnlen(name, sizeof m_ownNameOverride - 1) : 0;
  std::memset(m_ownNameOverride, 0, sizeof m_ownNameOverride);
  if (length) std::memcpy(m_ownNameOverride, name, length);
}

//   8 result | 12 player name
void CTWMsgSocket::OnTrusteeExit(TW_MSG* message) {
  CString name = CTWMsgFields(message).Text(12);
  SuspendedNotify quiet(*this);
  if (name.CompareNoCase(OwnUserName()) != 0) {
    CString line;
    line.Format("[%s] 托管退出了游戏", static_cast<LPCSTR>(name));
    ShowNoticeLine(line);
    OnTrusteeLeft(message);
  } else if (message->result == 1) {
    m_ownExit = TRUE;
    Close();
    CloseMainWindow();
  } else {
    ShowResourceNotice(IDS_TRUSTEE_EXIT_FAILED, MB_OK, 5);
  }
}

//   8 result | 12 kind u16 | 14 two values u16 (low byte, high byte) | 16 player name
void CTWMsgSocket::OnTableNotices(TW_MSG* message) {
  CTWMsgFields fields(message);
  if (!HoldsFields(fields, message->id, 16)) return;
  WORD kind = fields.U16(12), values = fields.U16(14);
  int low = values & 0xFF, high = values >> 8;
  CString name = fields.Text(16);
  {
    SuspendedNotify quiet(*this);
    if (message->result != 1) {
      if (kind == 1) ShowResourceNotice(IDS_TRUSTEE_REFUSED, MB_OK, 5);
      else if (values) ShowTextNotice(FormatResource(IDS_TRUSTEE_USED_UP, high), MB_OK, 5);
      else ShowResourceNotice(IDS_TRUSTEE_NOT_NOW, MB_OK, 5);
      OnTableNotice(message);
      return;
    }
    OnTableNotice(message);
  }
  if (name.CompareNoCase(OwnUserName()) != 0) {
    LPCSTR format = kind == 0   ? "[%s] 解除了托管状态"
                    : kind == 2 ? "[%s] 因为超时进入了托管状态，现在由服务器暂时代他玩..."
                                : "[%s] 进入了托管状态，现在由服务器暂时代他玩...";
    CString line;
    line.Format(format, static_cast<LPCSTR>(name));
    ShowNoticeLine(line);
    return;
  }
  UINT id = kind == 1 ? IDS_TRUSTEE_ON : kind == 2 ? IDS_TRUSTEE_ON_TIMEOUT : IDS_TRUSTEE_ON_SERVER;
  if (IsMainWindowVisible())
    ShowTextNotice(FormatResource(id, low, high), MB_ICONINFORMATION, kind == 1 || kind == 2 ? 0 : 5);
}

//   8 result | 12 entries of 28 bytes: name char[20], value A u32, value B u32
void CTWMsgSocket::OnScoreList(const TW_MSG* message) {
  CTWMsgFields fields(message);
  DWORD count = message->length / kScoreEntrySize;
  SuspendedNotify quiet(*this);
  if (m_chat && IsWindow(m_chat->GetSafeHwnd())) {
    static const BYTE kParams[] = VTS_BSTR VTS_I4;
    try {
      for (DWORD i = 0; i < count; ++i) {
        DWORD at = 12 + i * kScoreEntrySize;
        m_chat->InvokeHelper(kChatScoreEntry, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams,
                             static_cast<LPCSTR>(fields.Text(at, 20)), static_cast<LONG>(fields.U32(at + 20)));
      }
    } catch (COleException* e) {
      // The scores still reach the notice below.
      TWNetLog("score list: the chat control refused an entry (0x%08x)", static_cast<unsigned>(e->m_sc));
      e->Delete();
    }
  }
  if (message->result != 1 || !IsMainWindowVisible()) return;
  CString text = ResourceString(IDS_SCORE_LIST);
  for (DWORD i = 0; i < count; ++i) {
    DWORD at = 12 + i * kScoreEntrySize;
    CString line;
    line.Format("[%s] : %d\n", static_cast<LPCSTR>(fields.Text(at, 20)),
                static_cast<int>(fields.U32(at + 24)));
    text += line;
  }
  ShowTextNotice(text, MB_ICONINFORMATION, 30);
}

//   8 title char[128] | 136 page address char[512] | 648 width u32 | 652 height u32
void CTWMsgSocket::OnServerPopup(TW_MSG* message) {
  CTWMsgFields fields(message);
  if (!HoldsFields(fields, message->id, 656)) return;
  SuspendedNotify quiet(*this);
  CString address = fields.Text(136, 512);
  if (!address.IsEmpty())
    ShowTipPopup(fields.Text(8, 128), address, static_cast<int>(fields.U32(648)),
                 static_cast<int>(fields.U32(652)));
}

void CTWMsgSocket::OnPlayerDropped(TW_MSG* message) {
  SuspendedNotify quiet(*this);
  ShowTextNotice(FormatResource(IDS_PLAYER_DROPPED, static_cast<LPCSTR>(CTWMsgFields(message).Text(8))), MB_OK, 5);
}

void CTWMsgSocket::OnPlayerReturned(TW_MSG* message) {
  SuspendedNotify quiet(*this);
  ShowTextNotice(FormatResource(IDS_PLAYER_RETURNED, static_cast<LPCSTR>(CTWMsgFields(message).Text(8))), MB_OK, 5);
}

void CTWMsgSocket::OnForceDisconnect(int) {
  if (!HasHandle()) return;
  m_reasonCode = 6;
  OnClose(-1);
}

void CTWMsgSocket::OnServerExit() {
  m_mayLeave = TRUE;
  m_serverExit = TRUE;
  if (m_showMessages) ShowMessage(IDS_SERVER_GAME_ENDED, MB_ICONINFORMATION);
  CloseMainWindow();
}
