// CTWMsgSocket: receiving records (read ahead, handed on one a notification), restoring compressed
// bodies, handing replies to their waiters and the rest to the dispatcher, and the server's stream
// transforms.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hot_path.h"
#include "library_binder.h"
#include "msg_socket.h"
#include "net_log.h"
#include "platform_records.h"

namespace {

// The usual room of one read: a whole record of the usual sizes and what follows it.
constexpr DWORD kReadAhead = 64 * 1024;
// The largest record block kept for the next record.
constexpr size_t kSpareRoom = 16 * 1024;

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

TARVO_HOT int CTWMsgSocket::Receive(void* buffer, int count, int flags) {
  return Unmask(buffer, CSocket::Receive(buffer, count, flags));
}

TARVO_HOT int CTWMsgSocket::Unmask(void* buffer, int received) {
  if (m_receiveTransformOn && received != 0 && received != SOCKET_ERROR)
    m_receiveTransform.Apply(static_cast<BYTE*>(buffer), static_cast<DWORD>(received), &m_receiveState);
  return received;
}

TARVO_HOT void CTWMsgSocket::Dispatch(LONG event, int error) {
  // Bytes already read are readable too: their notification needs no count of the socket's.
  if (event == FD_READ && m_held && !IsBlocking()) {
    m_readCounted = TRUE;
    OnReceive(error);
    m_readCounted = FALSE;
    return;
  }
  m_readCounted = event == FD_READ;
  CSocket::Dispatch(event, error);
  m_readCounted = FALSE;
}

TARVO_HOT void CTWMsgSocket::OnReceive(int error) {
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
  TW_MSG* record = nullptr;
  if (!TakeHeldRecord(&record)) return;
  if (!record) {
    // A read notification comes only with bytes to read (the framework has made sure of them).
    DWORD readable = counted || m_held ? ~DWORD{0} : GetReadableCount();
    if (!readable) {
      AsyncSelect(0);
      Rearm();
      return;
    }
    if (!ReadAhead(readable) || !TakeHeldRecord(&record) || !record) return;
  }
  // One record a notification: what was read beyond it gets a notification of its own, posted
  // now so that a wait inside the handler gets it.
  if (m_held)
    PostMessageA(NotifyWindow(), WM_SOCKET_NOTIFY, m_hSocket, WSAMAKESELECTREPLY(FD_READ, 0));
  Deliver(record);
}

TARVO_HOT BOOL CTWMsgSocket::ReadAhead(DWORD readable) {
  // Room for the whole current record, and at least the usual read: one call takes a record and
  // what follows it.
  uint64_t room = kReadAhead;
  if (m_held >= 8) {
    TW_MSG head;
    std::memcpy(&head, m_receiveBuffer, 8);
    room = std::max(room, MsgTotalSize(head.id, head.length));
  }
  if (m_receiveRoom < room) {
    BYTE* grown = static_cast<BYTE*>(std::realloc(m_receiveBuffer, room));
    if (!grown) {
      OnClose(0);
      return FALSE;
    }
    m_receiveBuffer = grown;
    m_receiveRoom = static_cast<DWORD>(room);
  }
  DWORD want = m_receiveRoom - m_held;
  if (want > readable) want = readable;
  // A read that never waits: bytes not there yet are left to the next notification, and an end
  // of the stream is reported as its close would be, with error 0.
  WSASetLastError(0);
  int n = CAsyncSocket::Receive(m_receiveBuffer + m_held, static_cast<int>(want), 0);
  if (n == 0) {
    OnClose(WSAGetLastError());
    return FALSE;
  }
  if (n == SOCKET_ERROR) {
    int e = WSAGetLastError();
    if (e != WSAEWOULDBLOCK && e != WSAEINPROGRESS) OnClose(e);
    return FALSE;
  }
  m_held += static_cast<DWORD>(n);
  return TRUE;
}

TARVO_HOT void CTWMsgSocket::UnmaskHeld(uint64_t end) {
  DWORD upTo = static_cast<DWORD>(std::min<uint64_t>(end, m_held));
  if (upTo <= m_unmasked) return;
  Unmask(m_receiveBuffer + m_unmasked, static_cast<int>(upTo - m_unmasked));
  m_unmasked = upTo;
}

TARVO_HOT BOOL CTWMsgSocket::TakeHeldRecord(TW_MSG** out) {
  *out = nullptr;
  // Only the current record's bytes go through the receive transform: its handler may install
  // the transforms that the bytes after it need.
  UnmaskHeld(8);
  if (m_held < 8) return TRUE;
  TW_MSG head;
  std::memcpy(&head, m_receiveBuffer, 8);
  uint64_t total = MsgTotalSize(head.id, head.length);
  if (total > kMsgMaxReceive) {
    TWNetLog("record %08x states %u body bytes: not a record, the connection ends", head.id, head.length);
    OnClose(WSAEMSGSIZE);
    return FALSE;
  }
  if (m_held < total) {
    UnmaskHeld(m_held);
    return TRUE;
  }
  UnmaskHeld(total);
  // A short record is kept in a block of at least the header struct, so its words read safely
  // (the rest zeroed). Not TWAllocMsg: calloc would clear what the copy fills.
  const size_t block = std::max<size_t>(total, sizeof(TW_MSG));
  TW_MSG* record = RecordBlock(block);
  if (!record) {
    OnClose(0);
    return FALSE;
  }
  std::memcpy(record, m_receiveBuffer, total);
  if (block > total) std::memset(reinterpret_cast<BYTE*>(record) + total, 0, block - total);
  DropHeld(static_cast<DWORD>(total));
  std::memcpy(m_lastHeader, record, MsgHeaderSize(head.id));
  if (!MsgIsCompressed(head.id)) {
    *out = record;
    return TRUE;
  }
  TW_MSG* restored = RestoreMessage(record);
  DropRecord(record);
  if (!restored) {
    TWNetLog("record %08x: its compressed body does not restore to the size it states", head.id);
    OnClose(0);
    return FALSE;
  }
  std::memcpy(m_lastHeader, restored, 8);
  *out = restored;
  return TRUE;
}

TARVO_HOT void CTWMsgSocket::DropHeld(DWORD count) {
  m_held -= count;
  m_unmasked = 0;
  if (m_held) std::memmove(m_receiveBuffer, m_receiveBuffer + count, m_held);
  // The room a long record needed is given back once it is taken.
  if (m_receiveRoom > kReadAhead && m_held <= kReadAhead) {
    if (BYTE* shrunk = static_cast<BYTE*>(std::realloc(m_receiveBuffer, kReadAhead))) {
      m_receiveBuffer = shrunk;
      m_receiveRoom = kReadAhead;
    }
  }
}

TARVO_HOT void CTWMsgSocket::Deliver(TW_MSG* record) {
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
  DropRecord(record);
  if (m_dispatchDepth > 0) --m_dispatchDepth;
}

TARVO_HOT TW_MSG* CTWMsgSocket::RecordBlock(size_t size) {
  TW_MSG* record = nullptr;
  if (m_spareRecord && m_spareRoom >= size) {
    record = m_spareRecord;
    m_takenRoom = m_spareRoom;
    m_spareRecord = nullptr;
  } else {
    record = static_cast<TW_MSG*>(std::malloc(size));
    m_takenRoom = size;
  }
  m_takenRecord = record;
  return record;
}

TARVO_HOT void CTWMsgSocket::DropRecord(TW_MSG* record) {
  // Only the block taken last has a known size (a handler may have taken others since).
  if (record == m_takenRecord && !m_spareRecord && m_takenRoom <= kSpareRoom) {
    m_spareRecord = record;
    m_spareRoom = m_takenRoom;
  } else {
    TWFreeMsg(record);
  }
  if (record == m_takenRecord) m_takenRecord = nullptr;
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
  if (m_unmasked < 8) return FALSE;
  TW_MSG head;
  std::memcpy(&head, m_receiveBuffer, 8);
  uint64_t t = MsgTotalSize(head.id, head.length);
  if (held && *held > t) *held = static_cast<DWORD>(t);
  if (total) *total = t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(t);
  return TRUE;
}
