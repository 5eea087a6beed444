// The fixture of the entering tests: a test server whose enter side answers a scripted player
// table, a message socket whose boxes and wait popup are recorded, and the launch record it
// enters with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enter_side.h"
#include "msg_socket.h"
#include "scripted_boxes.h"
#include "server.h"
#include "test_env.h"

namespace tarvo::test {

using tarvo::testserver::EnterAnswer;
using tarvo::testserver::EnterSide;
using tarvo::testserver::Field;
using tarvo::testserver::Server;

// What the popup showed, and whether one is still there.
inline std::vector<UINT> g_popupTexts;
// Up in the constructor and down in the destructor, so it counts live popups whoever owns them;
// TearDown expects it back at 0.
inline int g_popupsAlive = 0;
// -1 is neither TRUE nor FALSE, so a test can tell that no popup was ever asked for.
inline BOOL g_popupSkinned = -1;

struct RecordingPopup : CTWEnterPopup {
  RecordingPopup() { ++g_popupsAlive; }
  ~RecordingPopup() override { --g_popupsAlive; }
  void ShowTextId(UINT id) override { g_popupTexts.push_back(id); }
};

inline std::unique_ptr<CTWEnterPopup> MakeRecordingPopup(BOOL skinned) {
  g_popupSkinned = skinned;
  return std::make_unique<RecordingPopup>();
}

inline EnterAnswer ThreePlayers() {
  EnterAnswer a;
  a.serverValue = 7;
  a.players = {{0, "Li", "李四", 100}, {1, "Wang", "王五", 101}, {2, "Zhang", "张三", 102}};
  return a;
}

class Entering : public testing::Test {
 protected:
  void SetUp() override {
    // Set before anything else in the fixture runs, so whatever looks up the install directory
    // finds the test's own.
    setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
    ASSERT_TRUE(AfxSocketInit());
    tarvo::test::ResetBoxes();
    g_popupTexts.clear();
    g_popupSkinned = -1;
    SetEnterPopupMaker(MakeRecordingPopup);
    server_ = std::make_unique<Server>();
    side_.SetAnswer(ThreePlayers());
    // The answer is in place before the side is attached, and the server must exist before its
    // port goes into the record below.
    side_.Serve(*server_);
    socket_.SetMessageHooks(nullptr, tarvo::test::ScriptedResourceHook);
    // Seat, user name and nickname repeat the third entry of ThreePlayers, so the entering player
    // is in the table the server answers with.
    record_.Seat = 2;
    std::strcpy(record_.UserName, "Zhang");
    std::strcpy(record_.NickName, "张三");
    std::strcpy(record_.EnterKey, "key-42");
    std::strcpy(record_.EnterAddress, "10.0.0.7");
    record_.EnterPort = 9200;
    std::strcpy(record_.GameServerAddress, "127.0.0.1");
    record_.GameServerPort = server_->Port();
  }
  void TearDown() override {
    // The client side closes first, then the server goes while side_ is still alive; the popup
    // count is checked only after both.
    socket_.Close();
    server_.reset();
    SetEnterPopupMaker(nullptr);
    EXPECT_EQ(g_popupsAlive, 0);
  }
  BOOL Enter() {
    // Every out value gets a mark no good answer has, such as a count of -1 or a length of 0xDEAD,
    // so a test can see which ones EnterServer wrote.
    count_ = -1;
    entries_ = nullptr;
    length1_ = length2_ = 0xDEAD;
    data1_ = data2_ = nullptr;
    return socket_.EnterServer(record_, &count_, &entries_, &length1_, &data1_, &length2_, &data2_);
  }
  bool Closed() const { return socket_.m_hSocket == INVALID_SOCKET; }
  std::string Block(const void* data, DWORD length) {
    // The explicit length keeps zero bytes inside the block; a null block gives an empty string
    // and its length is not looked at.
    return data ? std::string(static_cast<const char*>(data), length) : std::string();
  }

  std::unique_ptr<Server> server_;
  EnterSide side_;
  CTWMsgSocket socket_;
  TW_LAUNCH_REC record_{};
  int count_ = -1;
  TW_PLAYER_ENTRY* entries_ = nullptr;
  DWORD length1_ = 0, length2_ = 0;
  const void* data1_ = nullptr;
  const void* data2_ = nullptr;
};

}  // namespace tarvo::test
