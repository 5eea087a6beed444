// CTWMsgSocket: the dispatcher of the platform messages every game of the platform understands,
// and their handlers. Each field is read within its record; a record too short for the fields
// its handler needs is dropped with a log line.
#include <algorithm>
#include <cstring>

#include "chat_login.h"
#include "hot_path.h"
#include "launch_record.h"
#include "msg_socket.h"
#include "net_log.h"
#include "platform_env.h"
#include "platform_records.h"
#include "resource_ids.h"
#include "tw_msg_box.h"

namespace {

using namespace platform_records;

// Windows code page 936 (Simplified Chinese) is assumed for a record that carries no code page.
// OnOpenDocument compares it with g_nClientCodePage to decide whether the text must be converted.
constexpr int kDefaultTextCodePage = 936;

// Reads a received record's fields; a record too short for them is dropped with a log line.
template <class R> bool ReadFields(const TW_MSG* message, R* record) {
  // A handler that must act even on a short record, such as OnServerError, calls
  // ReadPlatformRecord directly and ignores its result instead of coming through here.
  if (ReadPlatformRecord(message, record)) return true;
  TWNetLog("record %08x of %u bytes is too short for its fields; dropped", message->id,
           static_cast<DWORD>(MsgTotalSize(message->id, message->length)));
  return false;
}

// Writes a record through its field list and sends it without waiting; nothing goes out when it
// is too long to send.
template <class R> void SendRecord(CTWMsgSocket& socket, const R& record) {
  const std::vector<BYTE> body = PlatformRecordBody(record);
  TW_MSG* message = TWAllocMsg(R::kId, static_cast<DWORD>(body.size()));
  if (!message) return;
  // Only an id with the long-header bit has a result word; for the others the body follows the
  // 8-byte header at once. The branch is dropped at compile time for those, so their record types
  // need no result member.
  if constexpr ((R::kId & kMsgLongHeader) != 0) message->result = record.result;
  if (!body.empty()) std::memcpy(MsgBody(message), body.data(), body.size());
  socket.SendMsg(message, kTWSendOnly, 0);
  TWFreeMsg(message);
}

// The resource string `id` as the format of the values that follow.
CString FormatResource(UINT id, ...) {
  // The values go through C varargs unchecked, so their number, order and types must match the
  // resource's format. Pass texts as LPCSTR, as the callers do with c_str().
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
  // SendMessage returns only after the window has handled WM_CLOSE, so callers set their leave
  // flags before calling this.
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) SendMessageA(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// Suspends the socket's notifications for a handler's lifetime.
class SuspendedNotify {
 public:
  explicit SuspendedNotify(CTWMsgSocket& socket) : m_socket(socket) { m_socket.SuspendNotify(); }
  ~SuspendedNotify() { m_socket.ResumeNotify(); }
  // A copy would call ResumeNotify a second time for a single SuspendNotify.
  SuspendedNotify(const SuspendedNotify&) = delete;
  SuspendedNotify& operator=(const SuspendedNotify&) = delete;

 private:
  CTWMsgSocket& m_socket;
};

}  // namespace

// TRUE means the record was dealt with here. FALSE covers unknown ids and a popup while popups are
// off, but also MSG_SESSION_END and MSG_SERVER_ERROR, whose handlers have by then closed the
// connection.
TARVO_HOT BOOL CTWMsgSocket::OnMessage(TW_MSG* message) {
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
      // Read here for the notice line only; the handler called below gets the raw record and reads
      // it again.
      PlayerDroppedRecord notice;  // both ids have the same fields
      ReadPlatformRecord(message, &notice);
      CString line;
      line.Format(message->id == MSG_PLAYER_DROPPED ? "[%s] 断线了..." : "[%s] 断线后回来了",
                  notice.name.c_str());
      ShowNoticeLine(line);
      if (message->id == MSG_PLAYER_DROPPED) OnPlayerDropped(message);
      else OnPlayerReturned(message);
      return TRUE;
    }
    case MSG_MAY_LEAVE: {
      MayLeaveRecord mayLeave;
      if (ReadFields(message, &mayLeave)) m_mayLeave = mayLeave.flag;
      return TRUE;
    }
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
      // The value travels in the header's result word, so no body is read and no length check is
      // needed.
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

// Turns the record's result into m_reasonCode and a text: 1, 2, 4 and 8 become reasons 1, 2, 3 and
// 4, anything else 0. For 4 the record's text is a user name, and the player's own name selects a
// different wording.
void CTWMsgSocket::OnServerError(const TW_MSG* message) {
  ServerErrorRecord error;
  ReadPlatformRecord(message, &error);
  LPCSTR text = error.text.c_str();
  CString shown;
  switch (error.result) {
    case 1:
      m_reasonCode = 1;
      shown = FormatResource(IDS_SERVER_ERROR, text);
      break;
    case 2:
      m_reasonCode = 2;
      shown = ResourceString(IDS_SERVER_REFUSED);
      break;
    case 4:
      m_reasonCode = 3;
      shown = OwnUserName() == text ? ResourceString(IDS_SERVER_KICKED_OWN)
                                    : FormatResource(IDS_SERVER_KICKED_BY, text);
      break;
    case 8:
      m_reasonCode = 4;
      shown = FormatResource(IDS_SERVER_DISCONNECT, text);
      break;
    default:
      m_reasonCode = 0;
      shown = ResourceString(IDS_SERVER_UNKNOWN_ERROR);
      break;
  }
  // The connection is closed before the box appears, so it does not stay open while the user
  // reads. OnClose comes last and finds m_reasonCode already set.
  Close();
  if (m_showMessages) ShowText(shown, MB_ICONHAND);
  OnClose(-1);
}

void CTWMsgSocket::OnServerLeave(const TW_MSG* message) {
  SessionEndRecord leave;
  ReadPlatformRecord(message, &leave);
  CString shown = FormatResource(IDS_SERVER_LEAVE, leave.text.c_str());
  Close();
  // Set after Close and before OnClose, so this is the reason in force when OnClose runs.
  m_reasonCode = 5;
  if (m_showMessages) ShowText(shown, MB_ICONHAND);
  OnClose(-1);
}

// Works in a fixed order: show the box, open the document if the expected button was pressed, then
// close, then force the disconnect. The answer to the box governs only the opening; the close and
// force switches act whatever was pressed.
void CTWMsgSocket::OnOpenDocument(const TW_MSG* message) {
  OpenDocumentRecord notice;
  if (!ReadFields(message, &notice)) return;
  // A stated size that is too large is only logged, because the splitting below uses the real size
  // of the area and never the stated one.
  if (notice.statedAreaSize > notice.area.size()) {
    TWNetLog("record 549 states a text area of %u bytes in %u; read to the record's end",
             notice.statedAreaSize, static_cast<DWORD>(notice.area.size()));
  }
  int codePage = notice.hasCodePage ? static_cast<int>(notice.codePage) : kDefaultTextCodePage;
  // The area holds the text, then the document after the text's terminator (when the text is
  // there and terminated).
  const std::string& area = notice.area;
  // Without a terminator find gives npos, which min turns into the area's size, leaving the second
  // string empty. Example: for the 8 bytes "Hi", zero, "a.txt", firstEnd is 2 and the second
  // string starts at 3.
  const size_t firstEnd = std::min(area.find('\0'), area.size());
  CString first(area.data(), static_cast<int>(firstEnd));
  CString second = firstEnd + 1 < area.size() ? CString(area.c_str() + firstEnd + 1) : CString();

  bool go = true;
  // With string id 0 the area holds text and then document. With any other id the box text does
  // not come from the area, so its first string is the document.
  bool textInMessage = notice.stringId == 0;
  if (notice.stringId != OpenDocumentRecord::kNoBox) {
    CString text;
    if (notice.stringId != 0) {
      text = GetLangStringEx(static_cast<int>(notice.stringId));
    } else if (codePage != g_nClientCodePage) {
      CString converted;
      // The converter writes at most as many bytes as it reads plus a terminator, and GetBuffer
      // reserves room for the terminator beyond the length asked for.
      LPSTR out = converted.GetBuffer(first.GetLength());
      ConvertTextCodePage(out, first, g_nClientCodePage, codePage, 0);
      converted.ReleaseBuffer();
      text = converted;
    } else {
      text = first;
    }
    // When no box is asked for, this test is skipped and go stays true, so the document opens
    // without a question.
    if (static_cast<DWORD>(ShowTextNotice(text, notice.style, 0)) != notice.expectedButton) go = false;
  }
  CString document = textInMessage ? second : first;
  if (notice.openSwitch != OpenDocumentRecord::kNoOpen && go && !document.IsEmpty()) ShellOpen(document);
  if (notice.closeSwitch) Close();
  if (notice.forceSwitch) {
    // Both flags are set before OnForceDisconnect, so the OnClose it calls already sees them.
    m_mayLeave = TRUE;
    m_serverExit = TRUE;
    OnForceDisconnect(0);
  }
}

void CTWMsgSocket::OnServerQuestion(const TW_MSG* message) {
  QuestionRecord question;
  if (!ReadFields(message, &question)) return;
  // No answer is sent in this case either.
  if (!question.hasText) return;  // nothing to ask
  char* entered = nullptr;
  QuestionAnswerRecord answer;
  answer.request = question.request;
  // The call returns once the box is finished. A null last argument means no typed text is wanted;
  // otherwise entered may receive a malloc block that this method must free.
  answer.button = static_cast<DWORD>(TWMessageBoxText(question.text.c_str(), question.style, question.seconds,
                                                      question.wantText ? &entered : nullptr));
  answer.hasText = entered != nullptr;
  if (entered) answer.text = entered;
  // Freed before the answer is sent, so answer.text has to hold its own copy. Freeing null is
  // harmless.
  std::free(entered);
  SendRecord(*this, answer);
}

void CTWMsgSocket::OnQueryLocalAddress() {
  sockaddr_in local{};
  int length = sizeof local;
  // Without a local address no answer goes out.
  if (!GetSockName(reinterpret_cast<SOCKADDR*>(&local), &length)) return;
  LocalAddressRecord answer;
  answer.address = local.sin_addr.s_addr;  // both as they travel
  answer.port = local.sin_port;
  SendRecord(*this, answer);
}

void CTWMsgSocket::OnServerText(const TW_MSG* message) {
  ServerTextRecord notice;
  if (!ReadFields(message, &notice)) return;
  SuspendedNotify quiet(*this);
  int seconds = static_cast<int>(notice.seconds);
  // String id 0 means the text is in the record itself; any other id names a resource.
  if (notice.stringId == 0) ShowTextNotice(notice.text.c_str(), notice.style, seconds);
  else ShowResourceNotice(notice.stringId, notice.style, seconds);
}

void CTWMsgSocket::OnOwnPlayerInfo(const TW_MSG* message) {
  OwnPlayerInfoRecord info;
  // The memcpy below copies the whole block by the size of m_ownPlayer, so both sizes must stay
  // equal.
  static_assert(sizeof info.player == sizeof m_ownPlayer);
  if (!ReadFields(message, &info)) return;
  // A name set through SetOwnNameOverride takes precedence over the launch record's.
  CString own = m_ownNameOverride[0] ? FieldText(m_ownNameOverride) : OwnUserName();
  const char* name = reinterpret_cast<const char*>(info.player);
  // The block starts with the name, which may fill its field without a terminator, hence the
  // bounded length. Records about other players leave m_ownPlayer unchanged.
  if (CString(name, static_cast<int>(strnlen(name, OwnPlayerInfoRecord::kNameBytes))).CompareNoCase(own) == 0)
    std::memcpy(m_ownPlayer, info.player, sizeof m_ownPlayer);
}

// Null or an empty name clears the override, and the launch record's name counts again. Longer
// names are cut to leave a terminator. The name must not point into m_ownNameOverride, which is
// zeroed before the copy.
void CTWMsgSocket::SetOwnNameOverride(LPCSTR name) {
  const size_t length = name ? strnlen(name, sizeof m_ownNameOverride - 1) : 0;
  std::memset(m_ownNameOverride, 0, sizeof m_ownNameOverride);
  if (length) std::memcpy(m_ownNameOverride, name, length);
}

void CTWMsgSocket::OnTrusteeExit(TW_MSG* message) {
  TrusteeExitRecord exit;
  ReadPlatformRecord(message, &exit);
  CString name(exit.text.c_str());
  SuspendedNotify quiet(*this);
  // Another player's exit gives a line and OnTrusteeLeft. The player's own exit ends the program
  // when the result is 1, and otherwise only shows a failure notice.
  if (name.CompareNoCase(OwnUserName()) != 0) {
    CString line;
    line.Format("[%s] 托管退出了游戏", static_cast<LPCSTR>(name));
    ShowNoticeLine(line);
    OnTrusteeLeft(message);
  } else if (exit.result == 1) {
    // Set before the window is closed, so code handling WM_CLOSE can already see it.
    m_ownExit = TRUE;
    Close();
    CloseMainWindow();
  } else {
    ShowResourceNotice(IDS_TRUSTEE_EXIT_FAILED, MB_OK, 5);
  }
}

void CTWMsgSocket::OnTableNotices(TW_MSG* message) {
  TableNoticesRecord notice;
  if (!ReadFields(message, &notice)) return;
  const WORD kind = notice.kind, values = notice.values;
  // Two numbers packed in one word: 0x0305 gives low 5 and high 3.
  int low = values & 0xFF, high = values >> 8;
  {
    // On success the block ends right after OnTableNotice, so the notices below run with
    // notifications resumed. A refusal stays suspended until it returns. OnTableNotice is called
    // once on either path.
    SuspendedNotify quiet(*this);
    if (notice.result != 1) {
      // Kind 1 is refused outright. For other kinds a nonzero word shows its high byte in the
      // used-up text, and zero gives the not-now text.
      if (kind == 1) ShowResourceNotice(IDS_TRUSTEE_REFUSED, MB_OK, 5);
      else if (values) ShowTextNotice(FormatResource(IDS_TRUSTEE_USED_UP, high), MB_OK, 5);
      else ShowResourceNotice(IDS_TRUSTEE_NOT_NOW, MB_OK, 5);
      OnTableNotice(message);
      return;
    }
    OnTableNotice(message);
  }
  // Other players' changes appear only as a line; the player's own go on to the notice below.
  if (CString(notice.name.c_str()).CompareNoCase(OwnUserName()) != 0) {
    LPCSTR format = kind == 0   ? "[%s] 解除了托管状态"
                    : kind == 2 ? "[%s] 因为超时进入了托管状态，现在由服务器暂时代他玩..."
                                : "[%s] 进入了托管状态，现在由服务器暂时代他玩...";
    CString line;
    line.Format(format, notice.name.c_str());
    ShowNoticeLine(line);
    return;
  }
  UINT id = kind == 1 ? IDS_TRUSTEE_ON : kind == 2 ? IDS_TRUSTEE_ON_TIMEOUT : IDS_TRUSTEE_ON_SERVER;
  // The three resource formats receive low first and high second, so their placeholders must keep
  // that order.
  if (IsMainWindowVisible())
    ShowTextNotice(FormatResource(id, low, high), MB_ICONINFORMATION, kind == 1 || kind == 2 ? 0 : 5);
}

void CTWMsgSocket::OnScoreList(const TW_MSG* message) {
  ScoreListRecord scores;
  ReadPlatformRecord(message, &scores);
  SuspendedNotify quiet(*this);
  // The chat control gets each entry's valueA whatever the result says, while the notice below
  // shows valueB.
  if (m_chat && IsWindow(m_chat->GetSafeHwnd())) {
    // These type bytes tell InvokeHelper how to read its varargs, so the values passed must be a
    // text pointer and a LONG, in that order.
    static const BYTE kParams[] = VTS_BSTR VTS_I4;
    // The try surrounds the whole loop, so the first refused entry also ends the sending of those
    // after it.
    try {
      for (const ScoreListRecord::Entry& e : scores.entries)
        m_chat->InvokeHelper(kChatScoreEntry, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, e.name.c_str(),
                             static_cast<LONG>(e.valueA));
    } catch (COleException* e) {
      // The scores still reach the notice below.
      TWNetLog("score list: the chat control refused an entry (0x%08x)", static_cast<unsigned>(e->m_sc));
      // MFC throws this exception as a pointer, and the catcher has to release it with Delete.
      e->Delete();
    }
  }
  // Only a result of 1 asks for the notice, and it is skipped while the main window is hidden.
  if (scores.result != 1 || !IsMainWindowVisible()) return;
  CString text = ResourceString(IDS_SCORE_LIST);
  for (const ScoreListRecord::Entry& e : scores.entries) {
    CString line;
    line.Format("[%s] : %d\n", e.name.c_str(), static_cast<int>(e.valueB));
    text += line;
  }
  ShowTextNotice(text, MB_ICONINFORMATION, 30);
}

void CTWMsgSocket::OnServerPopup(TW_MSG* message) {
  PopupRecord popup;
  if (!ReadFields(message, &popup)) return;
  SuspendedNotify quiet(*this);
  // A popup without an address is ignored.
  if (!popup.address.empty())
    ShowTipPopup(popup.title.c_str(), popup.address.c_str(), static_cast<int>(popup.width),
                 static_cast<int>(popup.height));
}

void CTWMsgSocket::OnPlayerDropped(TW_MSG* message) {
  PlayerDroppedRecord notice;
  ReadPlatformRecord(message, &notice);
  SuspendedNotify quiet(*this);
  ShowTextNotice(FormatResource(IDS_PLAYER_DROPPED, notice.name.c_str()), MB_OK, 5);
}

void CTWMsgSocket::OnPlayerReturned(TW_MSG* message) {
  PlayerReturnedRecord notice;
  ReadPlatformRecord(message, &notice);
  SuspendedNotify quiet(*this);
  ShowTextNotice(FormatResource(IDS_PLAYER_RETURNED, notice.name.c_str()), MB_OK, 5);
}

void CTWMsgSocket::OnForceDisconnect(int) {
  // Without a handle there is nothing to disconnect, and the earlier reason code is kept.
  if (!HasHandle()) return;
  m_reasonCode = 6;
  OnClose(-1);
}

// The flags come first and the window's close last, since CloseMainWindow runs the WM_CLOSE
// handling before it returns. The user sees the message even before that, if messages are on.
void CTWMsgSocket::OnServerExit() {
  m_mayLeave = TRUE;
  m_serverExit = TRUE;
  if (m_showMessages) ShowMessage(IDS_SERVER_GAME_ENDED, MB_ICONINFORMATION);
  CloseMainWindow();
}
