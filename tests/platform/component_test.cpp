// Component classes by class id: ids as text, the class registry under HKCR, objects made by a
// module's class factory, and a window that becomes a registered control (CWnd::CreateControl).
#include <gtest/gtest.h>

#include <string>

#include "afx.h"
#include "test_env.h"
#include "comdef.h"
#include "win_olectl.h"

namespace {

// The chat control's class, served by the platform's chat control module.
const CLSID kChatClass = {0x0B2509BD, 0x60AE, 0x1444, {0x94, 0x21, 0x92, 0x22, 0xD9, 0xD5, 0xDB, 0x9A}};
const CLSID kNowhere = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
const char kChatKey[] = "CLSID\\{0B2509BD-60AE-1444-9421-9222D9D5DB9A}\\InprocServer32";

std::u16string Wide(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

void RegisterChat() {
  ASSERT_EQ(tarvo::ole::RegisterServerModule((tarvo::test::InstallDir() + "/VERaraDo.dll").c_str()), S_OK);
}

TEST(Components, ClassIdsAsText) {
  OLECHAR text[CHARS_IN_GUID];
  ASSERT_EQ(StringFromGUID2(kChatClass, text, CHARS_IN_GUID), CHARS_IN_GUID);
  EXPECT_EQ(std::u16string(text), Wide("{0B2509BD-60AE-1444-9421-9222D9D5DB9A}"));
  EXPECT_EQ(StringFromGUID2(kChatClass, text, CHARS_IN_GUID - 1), 0);
  CLSID back{};
  ASSERT_EQ(CLSIDFromString(Wide("{0b2509bd-60ae-1444-9421-9222d9d5db9a}").c_str(), &back), S_OK);
  EXPECT_EQ(back, kChatClass);
  for (const char* bad : {"0B2509BD-60AE-1444-9421-9222D9D5DB9A", "{0B2509BD-60AE-1444-9421-9222D9D5DB9}",
                          "{0B2509BD-60AE-1444-9421-9222D9D5DB9AX}", "{0B2509BD+60AE-1444-9421-9222D9D5DB9A}",
                          "{0B2509BD-60AE-1444-94219-222D9D5DB9A}", ""})
    EXPECT_EQ(CLSIDFromString(Wide(bad).c_str(), &back), CO_E_CLASSSTRING) << bad;
}

TEST(Components, ObjectsComeFromTheRegisteredModule) {
  RegisterChat();
  char path[MAX_PATH] = "";
  LONG size = sizeof path;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, kChatKey, path, &size), ERROR_SUCCESS);
  EXPECT_NE(std::string(path).find("VERaraDo.dll"), std::string::npos);

  IDispatch* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kChatClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<LPVOID*>(&object)),
            S_OK);
  IUnknown* window = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IOleControlWindow, reinterpret_cast<void**>(&window)), S_OK);
  window->Release();
  EXPECT_EQ(object->Release(), 0u);
}

// A made object runs at once; a failed call raised through the COM support carries its code and
// the interface it came from.
TEST(Components, ObjectsRunAndFailedCallsRaiseTheComError) {
  RegisterChat();
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kChatClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<LPVOID*>(&object)),
            S_OK);
  EXPECT_EQ(OleRun(object), S_OK);
  EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
  try {
    _com_issue_errorex(E_FAIL, object, IID_IDispatch);
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
    EXPECT_TRUE(e.Interface() == IID_IDispatch);
  }
  EXPECT_EQ(object->Release(), 0u);
}

TEST(Components, FailuresNameTheirCause) {
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(kNowhere, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<LPVOID*>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // A class whose module is gone, and one whose module serves no classes.
  HKEY key;
  const char nowhereKey[] = "CLSID\\{12345678-9ABC-DEF0-0102-030405060708}\\InprocServer32";
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, nowhereKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string gone = tarvo::test::InstallDir() + "/gone.dll";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(gone.c_str()),
                 static_cast<DWORD>(gone.size() + 1));
  EXPECT_EQ(CoCreateInstance(kNowhere, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<LPVOID*>(&object)),
            CO_E_DLLNOTFOUND);
  const std::string plain = tarvo::test::InstallDir() + "/codecvt.dll";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(plain.c_str()),
                 static_cast<DWORD>(plain.size() + 1));
  RegCloseKey(key);
  EXPECT_EQ(CoCreateInstance(kNowhere, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<LPVOID*>(&object)),
            CO_E_ERRORINDLL);
  EXPECT_EQ(tarvo::ole::RegisterServerModule(plain.c_str()), CO_E_ERRORINDLL);
  EXPECT_EQ(tarvo::ole::RegisterServerModule(gone.c_str()), CO_E_DLLNOTFOUND);
  // Aggregation is refused (the outer object is never touched).
  RegisterChat();
  int outer = 0;
  EXPECT_EQ(CoCreateInstance(kChatClass, reinterpret_cast<IUnknown*>(&outer), CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<LPVOID*>(&object)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(tarvo::ole::UnregisterInprocServer(kNowhere), S_OK);
  EXPECT_EQ(CoCreateInstance(kNowhere, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<LPVOID*>(&object)),
            REGDB_E_CLASSNOTREG);
}

// The window the control makes becomes the host object's window: a child with the id, style and
// place asked for, whose members are called through the object; it forgets its calls when it goes.
TEST(Components, AWindowBecomesTheControl) {
  RegisterChat();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                              nullptr));
  CWnd control;
  ASSERT_TRUE(control.CreateControl(kChatClass, "chat", WS_VISIBLE, CRect(5, 6, 65, 46), &parent, 41));
  EXPECT_EQ(control.GetParent()->GetSafeHwnd(), parent.GetSafeHwnd());
  EXPECT_EQ(control.GetDlgCtrlID(), 41);
  EXPECT_TRUE(control.GetStyle() & WS_CHILD);
  EXPECT_TRUE(control.IsWindowVisible());
  CRect at;
  control.GetWindowRect(&at);
  parent.ScreenToClient(&at);
  EXPECT_EQ(at, CRect(5, 6, 65, 46));
  CString title;
  control.GetWindowText(title);
  EXPECT_STREQ(title, "chat");
  EXPECT_EQ(CWnd::FromHandlePermanent(control.GetSafeHwnd()), &control);
  ASSERT_NE(control.GetControlDispatch(), nullptr);
  // A second control cannot be made on the same object.
  EXPECT_FALSE(control.CreateControl(kChatClass, nullptr, 0, CRect(0, 0, 1, 1), &parent, 2));

  static const BYTE text[] = VTS_BSTR;
  control.InvokeHelper(75, DISPATCH_METHOD, VT_EMPTY, nullptr, text, "你好");
  const HWND window = control.GetSafeHwnd();
  ASSERT_EQ(tarvo::ole::ControlCalls(window).size(), 1u);
  EXPECT_EQ(tarvo::ole::ControlCalls(window)[0].args, "\"你好\"");
  // A member the control does not have fails and is not recorded.
  EXPECT_THROW(
      {
        try {
          control.InvokeHelper(999, DISPATCH_METHOD, VT_EMPTY, nullptr, text, "x");
        } catch (COleException* e) {
          EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
          e->Delete();
          throw 1;
        }
      },
      int);
  EXPECT_EQ(tarvo::ole::ControlCalls(window).size(), 1u);
  control.DestroyWindow();
  EXPECT_TRUE(tarvo::ole::ControlCalls(window).empty());
  EXPECT_EQ(control.GetControlDispatch(), nullptr);
  parent.DestroyWindow();
}

TEST(Components, AnUnregisteredClassMakesNoWindow) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
  CWnd control;
  EXPECT_FALSE(control.CreateControl(kNowhere, nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
  EXPECT_EQ(control.GetSafeHwnd(), nullptr);
  EXPECT_EQ(control.GetControlDispatch(), nullptr);
  parent.DestroyWindow();
}

}  // namespace
