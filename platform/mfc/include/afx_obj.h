// CObject and its run-time classes (dynamic creation by name), the framework's exceptions, and
// CCmdTarget with the message maps every window, document and application object answers through.
#pragma once

#include "windows.h"

class CObject;
class CArchive;

// What the framework knows of a class at run time: its name, size, base and, for dynamically
// creatable classes, how to make one. Every class declared with DECLARE_DYNAMIC or DECLARE_DYNCREATE
// is listed once, at start-up, so it can be found by name.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;

  // A new object of the class (operator new), or NULL when the class is not creatable.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // The listed class of that name (compared with case), or NULL.
  static CRuntimeClass* FromName(LPCSTR className);
  // A new object of the listed class of that name, or NULL.
  static CObject* CreateObject(LPCSTR className);
};

// Lists a class at start-up (the IMPLEMENT_ macros define one per class).
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

// The root of the framework's classes. Not copyable, as on the platform.
class CObject {
 public:
  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;
  // Writes the object into the archive, or reads it back; the root has nothing to keep.
  virtual void Serialize(CArchive& ar);

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name) \
 public:                            \
  static CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                 \
  CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema,  \
                                                 create, RUNTIME_CLASS(base_class_name),   \
                                                 nullptr};                                 \
  static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);           \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                          \
  CObject* class_name::CreateObject() { return new class_name; }               \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The framework's exceptions are thrown as heap pointers; whoever catches one calls Delete().
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  void Delete();
  // The message of the exception, cut to `max` bytes with its terminator.
  virtual BOOL GetErrorMessage(LPSTR text, UINT max, UINT* helpContext = nullptr);

 protected:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  explicit CMemoryException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
  BOOL GetErrorMessage(LPSTR text, UINT max, UINT* helpContext = nullptr) override;
};

class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  explicit CResourceException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
  BOOL GetErrorMessage(LPSTR text, UINT max, UINT* helpContext = nullptr) override;
};

// A failure the user has been told of already (a refused dialog value): nothing more to show.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  explicit CUserException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
};

// An operation the object cannot do (a dialog control that is not there to bind).
class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  explicit CNotSupportedException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
};

// Throw a new CMemoryException*, CResourceException*, CUserException* or CNotSupportedException*.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowNotSupportedException();

// ---- Message maps --------------------------------------------------------------------------

class CCmdTarget;

// Reflected messages: a parent hands a child's notification back to the child under this base.
#define WM_REFLECT_BASE 0xBC00u
// The legacy control-colour message that ON_WM_CTLCOLOR entries name; WM_CTLCOLORMSGBOX...
// WM_CTLCOLORSTATIC reach them with the control type.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019u
#endif
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif
// The notification code of a command from a menu or accelerator.
#define CN_COMMAND 0

// One call of a handler: the message, the command or notification id and code, the extra data
// of a command route (AFX_NOTIFY* for notifications), and the result the handler leaves.
struct AfxCall {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  UINT nCode;
  void* pExtra;
  LRESULT result;
};

// A handler calls the member function on the target; FALSE means "not handled after all"
// (the _EX forms and reflected colours), so the search goes on.
typedef BOOL (*AfxHandler)(CCmdTarget* target, AfxCall& call);

// One entry: a message (WM_COMMAND and WM_NOTIFY entries also name a code and an id range;
// a registered message names the variable that holds its id).
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  const UINT* pnRegistered;
  AfxHandler pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg passes to a WM_NOTIFY entry.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling when the caller only asks who would handle a command.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

// The messages a message map finds (window messages use nCode = 0, nID = 0).
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message,
                                            UINT code, UINT id);

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
    using ThisClass [[maybe_unused]] = theClass;                                     \
    typedef baseClass TheBaseClass;                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                  \
  {0, 0, 0, 0, nullptr, nullptr}                                           \
  }                                                                        \
  ;                                                                        \
  static const AFX_MSGMAP _messageMap = {&TheBaseClass::GetThisMessageMap, \
                                         &_messageEntries[0]};             \
  return &_messageMap;                                                     \
  }

// An entry whose handler runs `body` with `self_` (the class of the map) and `c_` (the AfxCall).
#define AFX_ENTRY(message, code, id, lastId, registered, body)                      \
  {message, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
   registered, [](CCmdTarget* t_, AfxCall& c_) -> BOOL {                             \
     [[maybe_unused]] auto* self_ = static_cast<ThisClass*>(t_);                    \
     body;                                                                          \
   }},
#define AFX_MSG_ENTRY(message, body) AFX_ENTRY(message, 0, 0, 0, nullptr, body; return TRUE)

// Commands and notifications route through CCmdTarget::OnCmdMsg: a window, then the objects it
// delegates to (view, document, template, application).
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Finds and calls the handler of command id `nID` with notification code `nCode` (the low word;
  // the high word names WM_NOTIFY or a reflected message). TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Calls the first entry of the map chain that matches and handles; TRUE when one did.
  BOOL DispatchToMap(UINT message, UINT code, UINT id, AfxCall& call);
};
