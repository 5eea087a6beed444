// Calls by dispatch id through a window that hosts a control: the argument list a parameter
// string makes (types, order, wide strings), property puts and gets, results in the caller's
// type, failures as COleException, and the reference the window holds.
#include <gtest/gtest.h>

#include "afx.h"
#include "dispatch_double.h"

using tarvo::test::RecordingDispatch;
using Arg = RecordingDispatch::Arg;

namespace {

class HostedControl : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.CreateEx(0, "STATIC", "chat", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
    host_.SetControlDispatch(&control_);
  }
  // The code of the COleException the work throws; 0 when it throws none.
  template <class Work> static HRESULT Thrown(Work work) {
    try {
      work();
    } catch (COleException* e) {
      HRESULT sc = e->m_sc;
      e->Delete();
      return sc;
    }
    return 0;
  }

  RecordingDispatch control_;
  CWnd host_;
};

TEST_F(HostedControl, AMethodGetsItsArgumentsTypedAndInTheCallersOrder) {
  static const BYTE params[] = VTS_I4 VTS_BSTR VTS_I2 VTS_PI1 VTS_I4 VTS_BSTR;
  char buffer[] = "row\0bytes";
  host_.InvokeHelper(47, DISPATCH_METHOD, VT_EMPTY, nullptr, params, LONG{-5}, "张三 Zhang",
                     static_cast<short>(-2), buffer, LONG{9}, static_cast<LPCSTR>(nullptr));

  ASSERT_EQ(control_.calls.size(), 1u);
  const RecordingDispatch::Call& call = control_.calls[0];
  EXPECT_EQ(call.id, 47);
  EXPECT_EQ(call.flags, DISPATCH_METHOD);
  EXPECT_TRUE(call.named.empty());
  EXPECT_FALSE(call.wantsResult);
  // The code-page text arrives as wide characters: two for the two Chinese ones.
  EXPECT_EQ(call.args, (std::vector<Arg>{Arg::I4(-5), Arg::Text("张三 Zhang"), Arg::I2(-2),
                                         Arg::Bytes(std::string("row\0bytes", 9)), Arg::I4(9),
                                         Arg{VT_BSTR, 0, "", ""}}));
  EXPECT_EQ(call.args[1].number, 8);
}

// Truth values go as VT_BOOL (all bits set for true); numbers by reference go as their address.
TEST_F(HostedControl, TruthValuesAndNumbersByReference) {
  static const BYTE params[] = VTS_BOOL VTS_BOOL VTS_PI4 VTS_PI2;
  LONG number = -70000;
  SHORT small = 12;
  host_.InvokeHelper(88, DISPATCH_METHOD, VT_EMPTY, nullptr, params, TRUE, FALSE, &number, &small);
  ASSERT_EQ(control_.calls.size(), 1u);
  EXPECT_EQ(control_.calls[0].args, (std::vector<Arg>{{VT_BOOL, -1, {}, {}}, {VT_BOOL, 0, {}, {}},
                                                     {VT_BYREF | VT_I4, -70000, {}, {}},
                                                     {VT_BYREF | VT_I2, 12, {}, {}}}));
  control_.resultType = VT_BOOL;
  control_.resultNumber = 1;
  BOOL answer = FALSE;
  host_.InvokeHelper(88, DISPATCH_METHOD, VT_BOOL, &answer, reinterpret_cast<const BYTE*>(VTS_NONE));
  EXPECT_EQ(answer, TRUE);
  LONG asNumber = 0;
  host_.InvokeHelper(88, DISPATCH_METHOD, VT_I4, &asNumber, reinterpret_cast<const BYTE*>(VTS_NONE));
  EXPECT_EQ(asNumber, -1);
}

TEST_F(HostedControl, PropertiesArePutAsTheNamedValueAndGotInTheCallersType) {
  host_.SetProperty(18, VT_BSTR, "chat.example");
  host_.SetProperty(19, VT_I2, static_cast<short>(6001));
  ASSERT_EQ(control_.calls.size(), 2u);
  for (const auto& call : control_.calls) {
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
  }
  EXPECT_EQ(control_.calls[0].args, std::vector<Arg>{Arg::Text("chat.example")});
  EXPECT_EQ(control_.calls[1].args, std::vector<Arg>{Arg::I2(6001)});

  control_.resultType = VT_I4;
  control_.resultNumber = 70000;
  LONG wide = 0;
  SHORT narrow = 0;
  host_.GetProperty(20, VT_I4, &wide);
  host_.GetProperty(20, VT_I2, &narrow);
  EXPECT_EQ(wide, 70000);
  EXPECT_EQ(narrow, static_cast<SHORT>(70000));
  control_.resultType = VT_BSTR;
  control_.resultText = u"李四";
  CString text;
  host_.GetProperty(21, VT_BSTR, &text);
  EXPECT_STREQ(text, "李四");
  EXPECT_EQ(control_.calls.back().flags, DISPATCH_PROPERTYGET);
  EXPECT_TRUE(control_.calls.back().wantsResult);
  EXPECT_TRUE(control_.calls.back().args.empty());
  // A text where a number was asked for is no number.
  EXPECT_EQ(Thrown([&] { host_.GetProperty(21, VT_I4, &wide); }), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(wide, 70000);
}

TEST_F(HostedControl, AFailedCallOrOneWithoutAControlThrowsItsCode) {
  static const BYTE params[] = VTS_BSTR VTS_I4;
  control_.answer = DISP_E_MEMBERNOTFOUND;
  EXPECT_EQ(Thrown([&] { host_.InvokeHelper(64, DISPATCH_METHOD, VT_EMPTY, nullptr, params, "Bob", LONG{7}); }),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(control_.calls.size(), 1u);

  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  EXPECT_EQ(Thrown([&] { plain.InvokeHelper(64, DISPATCH_METHOD, VT_EMPTY, nullptr, params, "Bob", LONG{7}); }),
            E_UNEXPECTED);
  EXPECT_EQ(Thrown([&] { plain.SetProperty(18, VT_I4, LONG{1}); }), E_UNEXPECTED);
}

TEST_F(HostedControl, TheWindowHoldsOneReferenceUntilItOrTheControlIsReplaced) {
  EXPECT_EQ(control_.refs, 2);
  RecordingDispatch other;
  host_.SetControlDispatch(&other);
  EXPECT_EQ(control_.refs, 1);
  EXPECT_EQ(other.refs, 2);
  EXPECT_EQ(host_.GetControlDispatch(), &other);

  // The control goes with its window: later calls find none.
  host_.DestroyWindow();
  EXPECT_EQ(other.refs, 1);
  EXPECT_EQ(host_.GetControlDispatch(), nullptr);
  {
    CWnd scoped;
    ASSERT_TRUE(scoped.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    scoped.SetControlDispatch(&other);
    EXPECT_EQ(other.refs, 2);
  }
  EXPECT_EQ(other.refs, 1);
}

}  // namespace
