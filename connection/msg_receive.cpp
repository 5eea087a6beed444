// CTWMsgSocket: receiving records stage by stage, restoring compressed bodies, handing replies to
// their waiters and the rest to the dispatcher, and the server's stream transforms.
#include <cstdlib>
#include <cstring>

#include "library_binder.h"
#include "msg_socket.h"
#include "net_log.h"
#include "platform_records.h"

namespace {

typedef int (*PackEntry)(BYTE* target, DWORD* targetSize, const BYTE* source, DWORD length);

const tarvo::BinderEntry kRuDevEntries[] = {{"compress", true}, {"uncompress", true}};

tarvo::LibraryBinder& RuDev() {
  static tarvo::LibraryBinder binder("RUDev.dll", kRuDevEntries, 2);
  return binder;
}

PackEntry Entry(size_t index) {
  if (!RuDev().Bind()) return nullptr;
  // void(*)() is the neutral stop between two function types.
  return reinterpret_cast<PackEntry>(reinterpret_cast<void (*)()>(RuDev().Entry(index)));
}

}  // namespace

int CTWMsgSocket::Receive(void* buffer, int count, int flags) {
  return Unmask(buffer, CSocket::Receive(buffer, count, flags));
}

int CTWMsgSocket::Unmask(void* buffer, int received) {
  if (m_receiveTransformOn && received != 0 && received != SOCKET_ERROR)
    m_receiveTransform.Apply(static_cast<BYTE*>(buffer), static_cast<DWORD>(received), &m_receiveState);
  return received;
}

void CTWMsgSocket::Dispatch(LONG event, int error) {
  m_readCounted = event == FD_READ;
  CSocket::Dispatch(event, error);
  m_readCounted = FALSE;
}

void CTWMsgSocket::OnReceive(int error) {
  // Taken first, so a notification handled inside this one cannot lend it its count.
  BOOL counted = m_readCounted;
  m_readCounted = FALSE;
  m_lastError = error;
  if (error) {
    OnClose(error);
    return;
  }
  if (!m_notifyOn || m_quietDepth) {
    m_receivePending = TRUE;
    return;
  }
  // A read notification comes only with bytes to read (the framework has made sure of them):
  // the stage's read takes what is there, up to the stage's end, without counting them.
  DWORD readable = counted ? ~DWORD{0} : GetReadableCount();
  if (!readable) {
    AsyncSelect(0);
    Rearm();
    return;
  }
  const BOOL headerStage = m_held < 8;
  TW_MSG* record = ReadStage(readable);
  if (!record && counted && headerStage && m_held >= 8 && BodyNotificationIsNext()) {
    // The body's notification handled now: a read that never waits, so bytes not there yet
    // change nothing, and an end of the stream is reported as its close would be, with error 0.
    WSASetLastError(0);
    record = ReadStage(~DWORD{0}, FALSE);
  }
  if (record) Deliver(record);
}

BOOL CTWMsgSocket::BodyNotificationIsNext() const {
  // The header's read re-posts the read notification while bytes remain, behind what is queued
  // already. With no sent or posted message before it, it is the next message this thread takes
  // (input, paint and timers come after posted messages), so the body's read may run now: no
  // handler runs between the two stages either way. Only a notification's handling may do this;
  // a resume runs inside its caller, who goes on before the next message.
  return m_hSocket != INVALID_SOCKET && m_notifyOn && !m_quietDepth &&
         !(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE) >> 16);
}

TW_MSG* CTWMsgSocket::ReadStage(DWORD readable, BOOL mayWait) {
  // Never past the current stage: the header first, then exactly its body.
  uint64_t stageEnd = 8;
  if (m_held >= 8) {
    TW_MSG head;
    std::memcpy(&head, m_receiveBuffer, 8);
    stageEnd = MsgTotalSize(head.id, head.length);
  }
  DWORD want = static_cast<DWORD>(stageEnd - m_held);
  if (want > readable) want = readable;
  BYTE* grown = static_cast<BYTE*>(std::realloc(m_receiveBuffer, m_held + want));
  if (!grown) {
    OnClose(0);
    return nullptr;
  }
  m_receiveBuffer = grown;
  BYTE* into = m_receiveBuffer + m_held;
  int n = mayWait ? Receive(into, static_cast<int>(want), 0)
                  : Unmask(into, CAsyncSocket::Receive(into, static_cast<int>(want), 0));
  if (n == 0) {
    OnClose(WSAGetLastError());
    return nullptr;
  }
  if (n == SOCKET_ERROR) {
    int e = WSAGetLastError();
    if (e != WSAEWOULDBLOCK && e != WSAEINPROGRESS) OnClose(e);
    return nullptr;
  }
  m_held += static_cast<DWORD>(n);
  if (m_held < 8) return nullptr;
  TW_MSG head;
  std::memcpy(&head, m_receiveBuffer, 8);
  uint64_t total = MsgTotalSize(head.id, head.length);
  if (total > kMsgMaxReceive) {
    TWNetLog("record %08x states %u body bytes: not a record, the connection ends", head.id, head.length);
    OnClose(WSAEMSGSIZE);
    return nullptr;
  }
  if (m_held < total) return nullptr;
  // Whole: the record is ours now, and the buffer starts afresh.
  TW_MSG* record = reinterpret_cast<TW_MSG*>(m_receiveBuffer);
  if (total < sizeof(TW_MSG)) {
    // A short record is kept in a block of at least the header struct, so its words read safely.
    TW_MSG* padded = TWAllocMsg(head.id, head.length);
    if (padded) std::memcpy(padded, m_receiveBuffer, total);
    std::free(m_receiveBuffer);
    record = padded;
  }
  m_receiveBuffer = nullptr;
  m_held = 0;
  if (!record) {
    OnClose(0);
    return nullptr;
  }
  std::memcpy(m_lastHeader, record, MsgHeaderSize(head.id));
  if (!MsgIsCompressed(head.id)) return record;
  TW_MSG* restored = RestoreMessage(record);
  TWFreeMsg(record);
  if (!restored) {
    TWNetLog("record %08x: its compressed body does not restore to the size it states", head.id);
    OnClose(0);
    return nullptr;
  }
  std::memcpy(m_lastHeader, restored, 8);
  return restored;
}

void CTWMsgSocket::Deliver(TW_MSG* record) {
  for (Waiter& w : m_waiters) {
    if (!w.active || w.expected != record->id) continue;
    w.arrived = TRUE;
    if (w.handOver) {
      TWFreeMsg(w.message);
      w.message = record;
      return;
    }
  }
  ++m_dispatchDepth;
  try {
    OnMessage(record);
  } catch (...) {
    // A handler's failure leaves the session in no known state: end here, and say why.
    TWNetLog("record %08x: its handler failed; the program ends", record->id);
    ExitProcess(3);
  }
  TWFreeMsg(record);
  if (m_dispatchDepth > 0) --m_dispatchDepth;
}

BOOL CTWMsgSocket::InstallTransforms(const TW_MSG* message) {
  platform_records::TransformsRecord transforms;
  if (!platform_records::ReadPlatformRecord(message, &transforms)) {
    if (message->length < 16)
      TWNetLog("record 352 of %u bytes is too short for its fields; dropped", message->length);
    else
      TWNetLog("record 352 states keys of %u and %u bytes in %u; dropped", transforms.sendLength,
               transforms.receiveLength, message->length);
    return FALSE;
  }
  const auto* sendKey = reinterpret_cast<const BYTE*>(transforms.sendKey.data());
  const auto* receiveKey = reinterpret_cast<const BYTE*>(transforms.receiveKey.data());
  if (!m_sendTransform.SetKey(sendKey, static_cast<DWORD>(transforms.sendKey.size())) ||
      !m_receiveTransform.SetKey(receiveKey, static_cast<DWORD>(transforms.receiveKey.size()))) {
    OnClose(-1);
    return FALSE;
  }
  m_sendTransformOn = m_receiveTransformOn = TRUE;
  m_sendState = transforms.sendState;
  m_receiveState = transforms.receiveState;
  return TRUE;
}

TW_MSG* CTWMsgSocket::RestoreMessage(const TW_MSG* message) {
  DWORD header = MsgHeaderSize(message->id);
  if (message->length < kMsgCompressedPrefix) return nullptr;
  const BYTE* body = MsgBody(message);
  DWORD stated = MsgReadU32(body);
  if (MsgTotalSize(message->id, stated) > kMsgMaxReceive) return nullptr;
  PackEntry uncompress = Entry(1);
  if (!uncompress) return nullptr;
  TW_MSG* restored = TWAllocMsg(message->id & ~kMsgCompressed, stated);
  if (!restored) return nullptr;
  DWORD size = stated;
  if (uncompress(reinterpret_cast<BYTE*>(restored) + header, &size, body + kMsgCompressedPrefix,
                 message->length - kMsgCompressedPrefix) != 0 ||
      size != stated) {
    TWFreeMsg(restored);
    return nullptr;
  }
  if (header == 12) restored->result = message->result;
  return restored;
}

TW_MSG* CTWMsgSocket::CompressMessage(const TW_MSG* message) {
  if (!message || message->length < 100 || MsgIsCompressed(message->id)) return nullptr;
  PackEntry compress = Entry(0);
  if (!compress) return nullptr;
  DWORD header = MsgHeaderSize(message->id);
  // The packed body may not be larger than the plain one: then it is not worth sending.
  TW_MSG* packed = TWAllocMsg(message->id | kMsgCompressed, message->length + kMsgCompressedPrefix);
  if (!packed) return nullptr;
  DWORD size = message->length;
  BYTE* body = reinterpret_cast<BYTE*>(packed) + header;
  if (compress(body + kMsgCompressedPrefix, &size, MsgBody(message), message->length) != 0) {
    TWFreeMsg(packed);
    return nullptr;
  }
  std::memcpy(body, &message->length, 4);
  packed->length = size + kMsgCompressedPrefix;
  if (header == 12) packed->result = message->result;
  return packed;
}

BOOL CTWMsgSocket::GetReceiveProgress(DWORD* held, DWORD* total) const {
  if (held) *held = m_held;
  if (total) *total = 0;
  if (m_held < 8) return FALSE;
  TW_MSG head;
  std::memcpy(&head, m_receiveBuffer, 8);
  uint64_t t = MsgTotalSize(head.id, head.length);
  if (total) *total = t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(t);
  return TRUE;
}
