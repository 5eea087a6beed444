// The tool pane in the game window with the platform's tool component: the component's start and
// calls as it recorded them, its events placing popups over seats and the game area, the record,
// chat text and move events, tool pointer mode, the skinned background, and failing calls caught
// and logged.
#include "tw_tool_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../connection/loopback.h"
#include "../toolkit/bmp_bytes.h"
#include "callback_socket.h"
#include "control_module_fixture.h"
#include "msg_wire.h"
#include "server.h"
#include "test_env.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_game_wnd_panes.h"
#include "user_events.h"
#include "windows_path.h"

namespace {

using tarvo::test::kGameFrameStyle;
using tarvo::test::PumpAsTheApp;
using tarvo::test::ReadFile;
using tarvo::test::Windows;
using tarvo::test::WriteFile;

constexpr int kPopupMethod = 15, kNotifyMethod = 18;

std::string Bmp(const tarvo::test::ColorGrid& rows) { return tarvo::test::BmpFile(tarvo::test::PackedDib24(rows)); }

class ToolApp : public CTWGameApp {
 public:
  explicit ToolApp(const std::string& folder) {
    m_strGameName = "ToolTest";
    SetRegistryKey("Tessarwind\\Game");
    m_strPath = (Windows(folder) + "\\").c_str();
    m_nScreenWidth = 1024;
    m_nScreenHeight = 768;
    OpenLog();
    for (const auto& [name, seat] : {std::pair{"alice", 0}, std::pair{"bob", 1}}) {
      auto* p = new CTWPlayer;
      p->m_pszName = name;
      p->m_pszNickName = name;
      p->m_nSeat = seat;
      p->m_byChair = static_cast<BYTE>(seat + 1);
      m_arrPlayers.Add(p);
    }
  }
  ~ToolApp() override {
    for (int i = 0; CTWPlayer* p = m_arrPlayers.GetAt(i); ++i) delete p;
    m_arrPlayers.RemoveAll();
    m_pMainWnd = nullptr;
  }
};

// A frame that records the tool pane's requests to its hooks.
class ToolFrame : public CTWGameWnd {
 public:
  std::vector<std::string> uses;     // PostChatLine: value, flags, item, a, b
  std::vector<std::string> targets;  // OnToolTarget: target, item, extra, a, b
  bool passAll = false;  // every place passes, not only 3
  int IsKind3(int popupId, int place) override { return passAll || place == 3; }
  void PostChatLine(int value, DWORD flags, int itemId, int a, int b) override {
    uses.push_back(std::to_string(value) + "," + std::to_string(flags) + "," + std::to_string(itemId) + "," +
                   std::to_string(a) + "," + std::to_string(b));
    SetToolPointer(0, 0, nullptr, 0, 0);
  }
  void OnToolTarget(int target, int itemId, int extra, DWORD a, DWORD b) override {
    targets.push_back(std::to_string(target) + "," + std::to_string(itemId) + "," + std::to_string(extra) + "," +
                      std::to_string(a) + "," + std::to_string(b));
  }
};

// Two seats with avatars of 40 x 30 in an area at (4, 24) of the window.
class Seats : public TWToolSeats {
 public:
  bool firstSeat = true;
  POINT GetAnchorPoint(int code) const override {
    if (code == 16 && firstSeat) return POINT{50, 60};
    if (code == 17) return POINT{150, 60};
    return POINT{-10000, -10000};
  }
  SIZE GetAvatarBox() const override { return SIZE{40, 30}; }
  RECT GetAreaRect() const override { return RECT{4, 24, 204, 224}; }
};

// An event's arguments, first to last, as the component raises them.
struct EventArgs {
  std::vector<VARIANT> args;  // the last first
  EventArgs& Add(const VARIANT& v) {
    args.insert(args.begin(), v);
    return *this;
  }
  EventArgs& Long(LONG v) {
    VARIANT x{VT_I4};
    x.lVal = v;
    return Add(x);
  }
  EventArgs& Real(double v) {
    VARIANT x{VT_R8};
    x.dblVal = v;
    return Add(x);
  }
  EventArgs& Ref(BYTE* p) {
    VARIANT x{VT_BYREF | VT_UI1};
    x.pbVal = p;
    return Add(x);
  }
  EventArgs& Text(BSTR text) {
    VARIANT x{VT_BSTR};
    x.bstrVal = text;
    return Add(x);
  }
};

// Event 1's arguments: popup id, value, place, target, unused, extra.
EventArgs Popup(LONG id, double value, LONG place, LONG target, LONG extra = 0) {
  EventArgs e;
  e.Long(id).Real(value).Long(place).Long(target).Long(0).Long(extra);
  return e;
}

const std::string kPack = "[pack]\nbk=look\ncreatetoolwnd=1\n";
const std::string kAreas =
    "[area]\nframe=h\nname=area\nleft=a1\nright=a2\ndefsize=1:1\n[a1]\nname=_main\nbkp_draw=S,(0,0,128)\n"
    "[a2]\nframe=W\nname=_tool\n";

class ToolPane : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = tarvo::test::MakeTempDir("toolpane");
    // A centre picture of four colour quarters, 20 x 20.
    tarvo::test::ColorGrid quarters(20, std::vector<COLORREF>(20));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) quarters[y][x] = y < 10 ? (x < 10 ? kQ[0] : kQ[1]) : (x < 10 ? kQ[2] : kQ[3]);
    WriteFile(folder_ + "/look/ct.bmp", Bmp(quarters));
    WriteFile(folder_ + "/look/big.bmp", Bmp(tarvo::test::ColorGrid(600, std::vector<COLORREF>(600, kBig))));
    app_ = std::make_unique<ToolApp>(folder_);
    CTWToolWnd::s_ptMove = POINT{0, 0};
  }
  void TearDown() override {
    if (frame_ && IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    app_.reset();
  }
  void SetLayout(const std::string& toolSection) {
    WriteFile(folder_ + "/ToolTest_bk.bgd", kPack + kAreas + toolSection);
  }
  bool Open(int w = 400, int h = 300) {
    frame_ = new ToolFrame;
    app_->m_pMainWnd = frame_;
    if (!frame_->Create(nullptr, nullptr, kGameFrameStyle, CRect(0, 0, 10, 10), nullptr, nullptr)) {
      frame_ = nullptr;
      return false;
    }
    frame_->MoveWindow(0, 0, w, h);
    frame_->ShowWindow(SW_SHOW);
    PumpAsTheApp();
    frame_->m_wndTool.SetSeats(&seats_);
    return true;
  }
  HWND Component() { return ::GetWindow(frame_->m_wndTool.m_hWnd, GW_CHILD); }
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const tarvo::ole::ControlCall& c : tarvo::ole::ControlCalls(Component()))
      calls.push_back(std::to_string(c.id) + "(" + c.args + ")");
    return calls;
  }
  void Forget() { tarvo::ole::ForgetControlCalls(Component()); }
  void Raise(DISPID id, EventArgs e) {
    DISPPARAMS params{e.args.data(), nullptr, static_cast<UINT>(e.args.size()), 0};
    ASSERT_EQ(::SendMessageA(Component(), TCM_RAISEEVENT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&params)),
              1);
  }
  std::string Frame() { return std::to_string(reinterpret_cast<UINT_PTR>(frame_->m_hWnd)); }
  std::vector<std::string> LogAfterStart() {
    std::vector<std::string> lines = tarvo::test::Lines(ReadFile(folder_ + "/ToolTest.log"));
    return lines.size() > 2 ? std::vector<std::string>(lines.begin() + 2, lines.end()) : std::vector<std::string>{};
  }

  static constexpr COLORREF kQ[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  static constexpr COLORREF kBig = RGB(10, 200, 10);
  std::string folder_;
  std::unique_ptr<ToolApp> app_;
  ToolFrame* frame_ = nullptr;
  Seats seats_;
};

TEST_F(ToolPane, TheComponentStartsOnceAndTakesSizesFromEightyOneByTwentyOne) {
  tarvo::test::RegisterControl("Tool.dll");
  SetLayout("");
  ASSERT_TRUE(Open());
  ASSERT_NE(Component(), nullptr);
  const std::string pane = std::to_string(reinterpret_cast<UINT_PTR>(frame_->m_wndTool.m_hWnd));
  const std::vector<std::string> calls = Calls();
  const std::vector<std::string> start = {"20(6,0,&,4)", "22(3)", "10(17826,\"Pwtty1\",354556117)",
                                          "7(" + pane + ",0,0,0,0,0)", "19(5)", "16(0,4345,3119702261,0)",
                                          "13()", "11()"};
  ASSERT_GE(calls.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + start.size()), start);
  EXPECT_TRUE(LogAfterStart().empty());

  // The component follows the pane's size, from 81 x 21 on; the window's hook reaches method 9.
  Forget();
  frame_->m_wndTool.MoveWindow(0, 0, 80, 200);
  frame_->m_wndTool.MoveWindow(0, 0, 200, 20);
  frame_->m_wndTool.MoveWindow(0, 0, 81, 21);
  frame_->ToolPaneCall(7);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"8(0,0,81,21)", "9(7)"}));

  // A reload keeps the component: nothing starts again.
  Forget();
  tarvo::user::InjectKey(VK_F4, true);
  PumpAsTheApp();
  for (const std::string& call : Calls()) EXPECT_EQ(call.rfind("8(", 0), 0u) << call;
}

// Each request of event 1 and where its popup goes (the window stands at the screen's origin).
TEST_F(ToolPane, PopupRequestsArePlacedOverSeatsTheAreaOrHandedToTheWindow) {
  tarvo::test::RegisterControl("Tool.dll");
  SetLayout("");
  ASSERT_TRUE(Open());
  const std::string w = Frame();
  const std::string alice = "," + w + ",34,69,40,30,&)", bob = "," + w + ",134,69,40,30,&)";
  struct Case {
    const char* what;
    EventArgs args;
    bool firstSeat, passAll;
    std::vector<std::string> calls, uses, targets;
  } cases[] = {
      {"every seat", Popup(101, 5.9, 3, 2), true, false,
       {"15(101" + alice, "18(101,1)", "15(101" + bob, "18(101,1)"}, {"3,2,101,5,0", "3,2,101,5,0"}, {}},
      {"the first seat", Popup(102, 4294967297.0, 3, 3), true, false, {"15(102" + alice, "18(102,1)"},
       {"3,3,102,1,1"}, {}},
      {"no first seat cancels", Popup(102, 1, 3, 3), false, false, {"18(102,0)"}, {}, {}},
      {"every seat, only the second found", Popup(101, 1, 3, 2), false, false, {"15(101" + bob, "18(101,1)"},
       {"3,2,101,1,0"}, {}},
      {"the area", Popup(104, 8, 3, 4), true, false, {"15(104," + w + ",4,24,200,200,&)", "18(104,1)"},
       {"3,4,104,8,0"}, {}},
      {"place 2 refused by the window", Popup(105, 1, 2, 4), true, false, {"18(105,0)"}, {}, {}},
      {"place 2 to seats goes to the window", Popup(106, 3, 2, 3, 77), true, true, {}, {}, {"3,106,77,3,0"}},
      {"place 2 elsewhere is shown over the area", Popup(107, 2, 2, 5), true, true,
       {"15(107," + w + ",4,24,200,200,&)", "18(107,1)"}, {"2,5,107,2,0"}, {}},
      {"another place shows nothing", Popup(108, 1, 4, 2), true, true, {}, {}, {}},
  };
  for (Case& c : cases) {
    seats_.firstSeat = c.firstSeat;
    frame_->passAll = c.passAll;
    frame_->uses.clear();
    frame_->targets.clear();
    Forget();
    Raise(1, c.args);
    EXPECT_EQ(Calls(), c.calls) << c.what;
    EXPECT_EQ(frame_->uses, c.uses) << c.what;
    EXPECT_EQ(frame_->targets, c.targets) << c.what;
  }
  // Without a game area: a popup for the area is cancelled; one for every seat finds no seat,
  // shows nothing and cancels nothing.
  frame_->m_wndTool.SetSeats(nullptr);
  frame_->passAll = false;
  Forget();
  Raise(1, Popup(104, 8, 3, 4));
  Raise(1, Popup(101, 1, 3, 2));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"18(104,0)"}));
}

// The window's PlacePopup shows an item over the avatar of the player in a seat; a seat nobody
// holds shows nothing.
TEST_F(ToolPane, PlacePopupShowsTheItemOverTheSeatsAvatar) {
  tarvo::test::RegisterControl("Tool.dll");
  SetLayout("");
  ASSERT_TRUE(Open());
  Forget();
  frame_->PlacePopup(1, 55);
  frame_->PlacePopup(3, 56);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"15(55," + Frame() + ",134,69,40,30,&)", "18(55,1)"}));
  EXPECT_TRUE(frame_->uses.empty());
}

// A click on the component's first item (to every seat) is the component's own event 1: the
// popups it is told to show stand over the seats until their time is up.
TEST_F(ToolPane, AClickOnAnItemOfTheComponentShowsItsPopupsOverTheSeats) {
  tarvo::test::RegisterControl("Tool.dll");
  SetLayout("");
  ASSERT_TRUE(Open());
  Forget();
  RECT pane;
  frame_->m_wndTool.GetWindowRect(&pane);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, pane.left + 20, pane.top + 20);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, pane.left + 20, pane.top + 20);
  PumpAsTheApp();
  EXPECT_EQ(frame_->uses, (std::vector<std::string>{"3,2,101,5,0", "3,2,101,5,0"}));
  HWND shown = ::WindowFromPoint(POINT{54, 84});
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, frame_->m_hWnd);
  EXPECT_EQ(::WindowFromPoint(POINT{154, 84}) != frame_->m_hWnd, true);
  tarvo::clock::Advance(2100);
  PumpAsTheApp();
  EXPECT_EQ(::WindowFromPoint(POINT{54, 84}), frame_->m_hWnd);
}

// In tool pointer mode a click on a seat's avatar uses the item there; a click elsewhere cancels.
TEST_F(ToolPane, ToolPointerModeUsesTheItemOnTheClickedAvatarOrCancelsIt) {
  tarvo::test::RegisterControl("Tool.dll");
  SetLayout("");
  ASSERT_TRUE(Open());
  const LONG cross = static_cast<LONG>(reinterpret_cast<UINT_PTR>(LoadCursorA(nullptr, IDC_CROSS)));
  Raise(1, Popup(103, 2, 3, 1, cross));
  EXPECT_EQ(frame_->m_nToolItem, 103);
  EXPECT_EQ(frame_->m_nToolValue, 3);
  Forget();
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 150, 80);  // bob's avatar
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 150, 80);
  PumpAsTheApp();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"15(103," + Frame() + ",134,69,40,30,&)", "18(103,1)"}));
  EXPECT_EQ(frame_->uses, (std::vector<std::string>{"3,4097,103,2,0"}));
  EXPECT_EQ(frame_->m_nToolItem, 0);

  Raise(1, Popup(103, 2, 3, 1, cross));
  Forget();
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 100, 150);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 100, 150);
  PumpAsTheApp();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"18(103,0)"}));
  EXPECT_EQ(frame_->m_nToolItem, 0);
}

// Event 2 sends its record to the game server, event 4 puts a text in the chat pane, event 5 moves
// the component by steps that never leave the top-left corner.
TEST_F(ToolPane, RecordChatTextAndMoveEventsReachServerChatPaneAndComponent) {
  tarvo::test::RegisterControl("Tool.dll");
  tarvo::test::RegisterControl("VERaraDo.dll");
  tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
  WriteFile(folder_ + "/ToolTest_bk.bgd", kPack + "createchatwnd=1\n" + kAreas);
  ASSERT_TRUE(AfxSocketInit());
  tarvo::testserver::Server server;
  ASSERT_TRUE(tarvo::test::AttachToLoopback(GetGameSocket(), server.Port()));
  auto conn = server.WaitConnection(0);
  ASSERT_NE(conn, nullptr);
  ASSERT_TRUE(Open());

  TW_MSG* record = TWAllocMsg(0x2222, 4);
  MsgBody(record)[0] = 0xAB;
  EventArgs send;
  Raise(2, send.Ref(reinterpret_cast<BYTE*>(record)));
  ASSERT_TRUE(conn->WaitRecords(1));
  EXPECT_EQ(conn->Records()[0].id, 0x2222u);
  EXPECT_EQ(static_cast<BYTE>(conn->Records()[0].body[0]), 0xAB);
  TWFreeMsg(record);
  GetGameSocket().Close();

  tarvo::ole::ForgetControlCalls(frame_->m_pPanes->m_wndChat.m_hWnd);
  BSTR text = SysAllocString(u"道具");
  EventArgs chat;
  Raise(4, chat.Text(text));
  SysFreeString(text);
  EXPECT_EQ(tarvo::test::CallsOf(frame_->m_pPanes->m_wndChat), (std::vector<std::string>{"52(4,\"道具\")"}));

  Forget();
  for (auto [dx, dy] : {std::pair{2, 0}, std::pair{-5, 3}, std::pair{-2, -4}, std::pair{1, 1}}) {
    EventArgs move;
    Raise(5, move.Long(dx).Long(dy).Long(0));
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"16(0,2,0,0)", "16(0,2,3,0)", "16(0,0,3,0)", "16(0,1,4,0)"}));
}

// A method of the component that fails stops the part that called it, with one log line.
TEST_F(ToolPane, AFailingMethodIsCaughtAtThePaneAndLogged) {
  tarvo::test::RegisterControl("Tool.dll");
  SetLayout("");
  tarvo::ole::RefuseControlMember(11, true);
  const bool opened = Open();
  tarvo::ole::RefuseControlMember(11, false);
  ASSERT_TRUE(opened);
  EXPECT_EQ(frame_->m_wndTool.m_bCreated, 0);
  const std::string failed = ": component call failed (0x80004005)";
  EXPECT_EQ(LogAfterStart(), (std::vector<std::string>{"[ToolWnd] CreateComponent" + failed,
                                                       "[ToolWnd] CreateComponent" + failed}));

  app_->OpenLog();
  for (int method : {9, 15}) tarvo::ole::RefuseControlMember(method, true);
  frame_->ToolPaneCall(1);
  Raise(1, Popup(102, 1, 3, 3));
  for (int method : {9, 15}) tarvo::ole::RefuseControlMember(method, false);
  EXPECT_EQ(LogAfterStart(),
            (std::vector<std::string>{"[ToolWnd] CallComponent" + failed, "[ToolWnd] OnPopup" + failed}));
  EXPECT_TRUE(frame_->uses.empty());  // nothing shown, nothing used
}

// Without a component the pane shows its background: a colour, the centre picture stretched,
// centred or fitted, or the window's own background under it.
TEST_F(ToolPane, TheBackgroundFollowsToolBk) {
  tarvo::test::UnregisterControl("Tool.dll");
  struct Case {
    const char* section;
    COLORREF topLeft, bottomRight;
  } cases[] = {
      {"tool_bk=S,(10,20,30)\ntoolbkp_ct=ct.bmp\n", RGB(10, 20, 30), RGB(10, 20, 30)},
      {"tool_bk=L\ntoolbkp_ct=ct.bmp\n", kQ[0], kQ[3]},
      {"tool_bk=H\ntoolbkp_ct=ct.bmp\n", kQ[0], kQ[3]},
      {"tool_bk=P\ntoolbkp_ct=big.bmp\n", kBig, kBig},
      {"tool_bk=h\ntoolbkp_ct=big.bmp\n", kBig, kBig},
      {"tool_bk=B\nbkp_draw=S,(0,128,0)\n", RGB(0, 128, 0), RGB(0, 128, 0)},
  };
  for (const Case& c : cases) {
    SetLayout(c.section);
    ASSERT_TRUE(Open());
    EXPECT_EQ(frame_->m_wndTool.HasComponent(), false);
    CWnd& pane = frame_->m_wndTool;
    RECT client;
    pane.GetClientRect(&client);
    ASSERT_GT(client.right, 40) << c.section;
    EXPECT_EQ(tarvo::test::Shown(pane, 2, 2), c.topLeft) << c.section;
    EXPECT_EQ(tarvo::test::Shown(pane, client.right - 3, client.bottom - 3), c.bottomRight) << c.section;
    frame_->DestroyWindow();
    frame_ = nullptr;
  }
}

TEST_F(ToolPane, ABlankWordWithoutACommaKeepsTheColour) {
  tarvo::test::UnregisterControl("Tool.dll");
  SetLayout("tool_bk=  stretch\ntoolbkp_ct=ct.bmp\n");
  ASSERT_TRUE(Open());
  EXPECT_EQ(frame_->m_wndTool.m_nBackMode, 1);
  EXPECT_EQ(frame_->m_wndTool.m_crBack, RGB(0, 0, 0));
  EXPECT_EQ(frame_->m_wndTool.m_pPieces[8], nullptr);
}

}  // namespace
