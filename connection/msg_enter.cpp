// CTWMsgSocket's enter procedure: the wait popup, the connect, the enter request and its reply,
// the player entries and the reply's two blocks.
#include <cstring>

#include "chat_login.h"
#include "msg_socket.h"
#include "net_log.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "widgets/text_popup_dlg.h"
#include "widgets/wait_dlg.h"

namespace {

// The plain text popup, or the skinned wait box when the skinned message box is switched on.
class TextPopup : public CTWEnterPopup {
 public:
  void ShowTextId(UINT id) override { m_dialog.ShowTextId(id, FALSE); }

 private:
  CTWTextPopupDlg m_dialog{static_cast<LPCSTR>(nullptr), FALSE, AfxGetMainWnd()};
};

class WaitPopup : public CTWEnterPopup {
 public:
  void ShowTextId(UINT id) override { m_dialog.SetTextId(id, FALSE, FALSE); }

 private:
  CTWWaitDlg m_dialog{static_cast<LPCSTR>(nullptr), FALSE, AfxGetMainWnd()};
};

std::unique_ptr<CTWEnterPopup> MakePopup(BOOL skinned) {
  if (skinned) return std::make_unique<WaitPopup>();
  return std::make_unique<TextPopup>();
}

TW_ENTER_POPUP_MAKER g_makePopup = MakePopup;

// A text into its field, cut to leave the terminator; the rest of the field is zero.
template <size_t N>
void CopyText(CHAR (&field)[N], const CHAR* text) {
  const size_t length = strnlen(text, N - 1);
  std::memcpy(field, text, length);
  std::memset(field + length, 0, N - length);
}

// The wait cursor of the application, when there is one.
void WaitCursor(int code) {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(code);
}

}  // namespace

TW_ENTER_POPUP_MAKER SetEnterPopupMaker(TW_ENTER_POPUP_MAKER maker) {
  TW_ENTER_POPUP_MAKER old = g_makePopup;
  g_makePopup = maker ? maker : MakePopup;
  return old;
}

bool ParseEnterReply(BYTE* body, DWORD length, TW_ENTER_RESULT* out) {
  *out = TW_ENTER_RESULT{};
  if (length < 4) return false;
  const DWORD n = body[0] | (DWORD{body[1]} << 8);
  const uint64_t entriesEnd = 4 + uint64_t{n} * sizeof(TW_PLAYER_ENTRY);
  if (entriesEnd > length) return false;
  out->count = static_cast<int>(n);
  out->entries = reinterpret_cast<TW_PLAYER_ENTRY*>(body + 4);
  // A body that ends with its entries has no blocks.
  uint64_t at = entriesEnd;
  if (at == length) return true;
  if (at + 4 > length) return false;
  out->length1 = MsgReadU32(body + at);
  at += 4;
  if (at + out->length1 > length) return false;
  if (out->length1) out->data1 = body + at;
  at += out->length1;
  // The second block is there only while the body goes on.
  if (at >= length) return true;
  if (at + 4 > length) return false;
  out->length2 = MsgReadU32(body + at);
  at += 4;
  if (at + out->length2 > length) return false;
  if (out->length2) out->data2 = body + at;
  return true;
}

void ConvertPlayerEntries(TW_PLAYER_ENTRY* entries, int count) {
  for (int i = 0; i < count; ++i) {
    TW_PLAYER_ENTRY& e = entries[i];
    // The server's fields need not end within themselves; the table reads them as texts.
    e.UserName[sizeof e.UserName - 1] = '\0';
    e.NickName[sizeof e.NickName - 1] = '\0';
    const int codePage = static_cast<int>(e.Seat >> 16);
    if (codePage != 0 && codePage != g_nClientCodePage) {
      // The converter writes as many bytes as it reads, plus the terminator; without it the
      // text stays as it came.
      char converted[sizeof e.NickName] = {};
      ConvertTextCodePage(converted, e.NickName, g_nClientCodePage, codePage, 0x5F5F);
      CopyText(e.NickName, converted);
    }
    e.Seat &= 0xFFFF;
  }
}

BOOL CTWMsgSocket::EnterServer(const TW_LAUNCH_REC& record, int* count, TW_PLAYER_ENTRY** entries,
                               DWORD* length1, const void** data1, DWORD* length2,
                               const void** data2) {
  std::unique_ptr<CTWEnterPopup> popup = g_makePopup(g_bSkinnedMessageBox);
  if (popup && m_waitPopup) popup->ShowTextId(IDS_NET_CONNECTING);
  WaitCursor(1);
  if (!Connect(record.GameServerAddress, record.GameServerPort, TRUE)) {
    WaitCursor(-1);
    return FALSE;
  }
  if (popup && m_waitPopup) popup->ShowTextId(IDS_ENTER_WAIT);
  popup.reset();

  // The record: an 8-byte header (no result word for this id), then the request.
  alignas(TW_MSG) BYTE wire[8 + sizeof(TW_ENTER_REQUEST)]{};
  TW_MSG* message = reinterpret_cast<TW_MSG*>(wire);
  message->id = MSG_ENTER;
  message->length = sizeof(TW_ENTER_REQUEST);
  TW_ENTER_REQUEST request{};
  CopyText(request.UserName, record.UserName);
  CopyText(request.EnterKey, record.EnterKey);
  CopyText(request.EnterAddress, record.EnterAddress);
  request.EnterPort = record.EnterPort;
  request.Seat = static_cast<WORD>(record.Seat);
  request.Version = kEnterRequestVersion;
  std::memcpy(wire + 8, &request, sizeof request);

  TW_MSG* reply = nullptr;
  if (!SendMsg(message, reinterpret_cast<INT_PTR>(&reply), 0)) {
    WaitCursor(-1);
    return FALSE;
  }
  SuspendNotify();
  BOOL entered = TakeEnterReply(reply, count, entries, length1, data1, length2, data2);
  WaitCursor(-1);
  return entered;
}

BOOL CTWMsgSocket::TakeEnterReply(TW_MSG* reply, int* count, TW_PLAYER_ENTRY** entries,
                                  DWORD* length1, const void** data1, DWORD* length2,
                                  const void** data2) {
  const DWORD result = reply->result;  // the reply's id has bit 31: its header has the word
  TW_ENTER_RESULT parts;
  const bool entered = (result & 0xFF) == kEnterEntered;
  if (!entered || !ParseEnterReply(MsgBody(reply), reply->length, &parts)) {
    if (entered)
      TWNetLog("enter reply of %u bytes: its entries or blocks run past its body; refused",
               reply->length);
    TWFreeMsg(reply);
    Close();
    const bool full = !entered && (result & 0xFF) == kEnterRefusedFull;
    if (m_showMessages) ShowMessage(full ? IDS_ENTER_TABLE_FULL : IDS_ENTER_FAILED, MB_ICONHAND);
    return FALSE;
  }
  m_enterReplies.push_back(reply);
  const BYTE* body = MsgBody(reply);
  g_nServerValue = body[2] | (body[3] << 8);
  ConvertPlayerEntries(parts.entries, parts.count);
  if (!length1) parts.length1 = parts.length2 = 0, parts.data1 = parts.data2 = nullptr;
  if (count) *count = parts.count;
  if (entries) *entries = parts.entries;
  if (length1) *length1 = parts.length1;
  if (data1) *data1 = parts.data1;
  if (length2) *length2 = parts.length2;
  if (data2) *data2 = parts.data2;
  m_enterResult = result;
  return TRUE;
}

BOOL CTWMsgSocket::ReReadLaunchAndEnter() {
  // The record's seat stays 0-based, as reading it makes it and as the player table reads it, so
  // the server is asked for the seat the first entering asked for.
  if ((__argc == 14 || __argc == 15) && !ReadLaunchParameters()) {
    if (m_showMessages) ShowMessage(IDS_ENTER_NO_LAUNCH_RECORD, MB_ICONHAND);
    return FALSE;
  }
  TW_ENTER_RESULT& e = m_entered;
  e = TW_ENTER_RESULT{};
  return EnterServer(g_LaunchRecord, &e.count, &e.entries, &e.length1, &e.data1, &e.length2, &e.data2);
}

BOOL CTWMsgSocket::ReconnectAndEnter(CWnd* chat, UINT roomColumnId, UINT numberColumnId,
                                     LPCSTR extraText) {
  if (!ReReadLaunchAndEnter()) return FALSE;
  SetChatControl(chat);
  InitFromLaunchInfo(chat, roomColumnId, numberColumnId, extraText);
  return TRUE;
}
