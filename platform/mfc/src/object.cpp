// Run-time classes and their list, the framework's exceptions, and the message-map search of
// CCmdTarget.
#include <cstring>
#include <new>

#include "afx_internal.h"
#include "afx_obj.h"

namespace {

// Every listed class; filled by static initialisers, read afterwards.
constinit CRuntimeClass* g_firstClass = nullptr;

void CopyMessage(LPSTR text, UINT max, LPCSTR message) {
  // lstrcpynA cuts the message to max - 1 characters and ends it with a zero; a null or zero-sized
  // buffer is left alone.
  if (text && max) lstrcpynA(text, message, static_cast<int>(max));
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass) {
  // Pushed at the head, so FromName meets the class registered last first. The list links the
  // objects themselves and needs no allocation during static initialisation.
  newClass->m_pNextClass = g_firstClass;
  g_firstClass = newClass;
}

CObject* CRuntimeClass::CreateObject() const {
  // A class without a creation function can't be made by name or run-time class. Running out of
  // memory also gives null, while other exceptions pass through.
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Starts at the class itself, so a class counts as derived from itself.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

CObject* AfxCreateObjectOf(const CRuntimeClass* cls, const CRuntimeClass* kind) {
  CObject* object = cls ? cls->CreateObject() : nullptr;
  // An object of the wrong kind is deleted here, which lets callers static_cast the result after a
  // null check alone.
  if (object && !object->IsKindOf(kind)) {
    delete object;
    object = nullptr;
  }
  return object;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

void CObject::Serialize(CArchive&) {}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CException::Delete() {
  // An object made without auto-delete, such as the static memory exception, survives this call,
  // so handlers can call it on any exception.
  if (m_bAutoDelete) delete this;
}

// The base has no text of its own: it empties the buffer and answers FALSE, while the overrides
// that supply a message answer TRUE.
BOOL CException::GetErrorMessage(LPSTR text, UINT max, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  CopyMessage(text, max, "");
  return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR text, UINT max, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  CopyMessage(text, max, "Out of memory.");
  return TRUE;
}

BOOL CResourceException::GetErrorMessage(LPSTR text, UINT max, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  CopyMessage(text, max, "A required resource was unavailable.");
  return TRUE;
}

void AfxThrowMemoryException() {
  // Out of memory, a new object may not be had: the one static instance is thrown instead.
  static CMemoryException shared(FALSE);
  throw static_cast<CMemoryException*>(&shared);
}

// Thrown by pointer: handlers catch a pointer type and release the object through Delete.
void AfxThrowResourceException() { throw new CResourceException(); }

void AfxThrowUserException() { throw new CUserException(); }

void AfxThrowNotSupportedException() { throw new CNotSupportedException(); }

// ---- Message maps ----------------------------------------------------------------------------

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message,
                                            UINT code, UINT id) {
  // A null pfn ends the table, so every map needs that closing entry.
  for (const AFX_MSGMAP_ENTRY* e = entries; e->pfn; ++e) {
    // A registered message gets its number at run time, so it is read through the pointer at each
    // search. Zero there means not registered yet and matches nothing.
    UINT wanted = e->pnRegistered ? *e->pnRegistered : e->nMessage;
    if (wanted != message || (e->pnRegistered && wanted == 0)) continue;
    // Both ends of the id range count: an entry from 100 to 110 takes 100, 105 and 110.
    if (e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
  }
  return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // An empty table with only its closing entry. The null base getter in the map ends the walk up
  // the classes.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchToMap(UINT message, UINT code, UINT id, AfxCall& call) {
  // Goes from the most derived class to its bases, so a derived handler is tried first.
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    // An entry whose handler declines (an _EX handler answering FALSE) lets the search go on
    // past it, to the base classes' entries.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; (e = AfxFindMessageEntry(e, message, code, id)); ++e) {
      call.nID = id;
      call.nCode = code;
      if (e->pfn(this, call)) return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The high word names the message: 0 for WM_COMMAND, else WM_NOTIFY or a reflected message.
  UINT message = static_cast<UINT>(HIWORD(static_cast<DWORD>(nCode)));
  // Example: 0x004EFFFE splits into message 0x004E, WM_NOTIFY, and code 0xFFFE, which is widened
  // below to 0xFFFFFFFE, that is -2. Without the widening it would not equal the entry's code.
  UINT code = LOWORD(static_cast<DWORD>(nCode));
  if (message == 0) message = WM_COMMAND;
  // Notification codes are negative 16-bit numbers sign-extended in the entries.
  if (message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY)
    code = static_cast<UINT>(static_cast<int>(static_cast<SHORT>(code)));
  // With pHandlerInfo the call only asks whether a handler exists: it names this object as the
  // target and runs nothing. An entry whose handler would decline still counts as found.
  if (pHandlerInfo) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
      if (AfxFindMessageEntry(map->lpEntries, message, code, nID)) {
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
    return FALSE;
  }
  AfxCall call{message, 0, 0, nID, code, pExtra, 0};
  return DispatchToMap(message, code, nID, call);
}
