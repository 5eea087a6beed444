// The test server's chat server byte for byte: each join goes to every other member with its
// number and theirs come back, a member whose connection ends is named gone, and what is not a
// join of a sound size is ignored.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chat_side.h"
#include "chat_wire.h"
#include "raw_client.h"
#include "server.h"

namespace {

using tarvo::testserver::Record;
using tarvo::testserver::U32;

// A join body: a one-column table ("name", 8 bytes wide) and the row.
std::string Join(const std::string& name) {
  return U32(8 + 4 + 8) + U32(1) + U32(8) + tarvo::testserver::Field("name", 8) +
         tarvo::testserver::Field(name, 8);
}

std::string Next(tarvo::test::RawClient& client) {
  Record r;
  if (!client.Next(&r)) return "none";
  return std::to_string(r.id) + ":" + r.body;
}

class ChatSideTest : public testing::Test {
 protected:
  // The side outlives the server, whose thread calls into it.
  std::unique_ptr<tarvo::testserver::ChatSide> chat_;
  tarvo::testserver::Server server_;
  tarvo::testserver::ChatSide& side_ = *(chat_ = std::make_unique<tarvo::testserver::ChatSide>(server_));
};

TEST_F(ChatSideTest, JoinsGoToEveryOtherMemberAndALeavingIsNamed) {
  auto a = std::make_unique<tarvo::test::RawClient>(server_.Port());
  auto b = std::make_unique<tarvo::test::RawClient>(server_.Port());
  ASSERT_NE(server_.WaitConnection(1), nullptr);
  a->Send(tarvo::chat::kJoin, Join("ann"));
  for (int i = 0; i < 100 && side_.MemberCount() < 1; ++i) usleep(10'000);
  b->Send(tarvo::chat::kJoin, Join("bob"));
  // Members are numbered as they connect, from 1.
  EXPECT_EQ(Next(*a), std::to_string(tarvo::chat::kMember) + ":" + U32(2) + Join("bob"));
  EXPECT_EQ(Next(*b), std::to_string(tarvo::chat::kMember) + ":" + U32(1) + Join("ann"));
  EXPECT_EQ(side_.MemberCount(), 2u);

  b.reset();
  EXPECT_EQ(Next(*a), std::to_string(tarvo::chat::kGone) + ":" + U32(2));
  EXPECT_EQ(side_.MemberCount(), 1u);
}

TEST_F(ChatSideTest, WhatIsNotAJoinOfASoundSizeIsIgnored) {
  tarvo::test::RawClient a(server_.Port()), b(server_.Port());
  ASSERT_NE(server_.WaitConnection(1), nullptr);
  a.Send(tarvo::chat::kJoin, Join("ann"));
  b.Send(tarvo::chat::kMember, U32(1) + Join("bob"));             // not the control's record
  b.Send(tarvo::chat::kJoin, "");                                   // empty
  b.Send(tarvo::chat::kJoin, std::string(tarvo::chat::kMaxBody + 1, 'x'));  // too long
  b.Send(tarvo::chat::kJoin, Join("bob"));
  EXPECT_EQ(Next(a), std::to_string(tarvo::chat::kMember) + ":" + U32(2) + Join("bob"));
  EXPECT_EQ(side_.MemberCount(), 2u);
  EXPECT_EQ(side_.Joins(), (std::vector<std::string>{Join("ann"), Join("bob")}));
}

}  // namespace
