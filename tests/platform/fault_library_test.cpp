// The platform's fault library: PostFault found by name, every post kept in order with its
// arguments, and written to the log file the environment names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "qos_faults.h"
#include "test_env.h"
#include "windows.h"

namespace {

// Loads the fault library from the install folder, resolves its functions by name and empties its
// list of posts, so a test's first post has index 0. Tests post through post_ and read back
// through count_ and read_. TearDown also unsets the log path, because the environment belongs to
// the whole process.
class FaultLibrary : public ::testing::Test {
 protected:
  template <typename Fn>
  Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }
  void SetUp() override {
    module_ = LoadLibraryA((tarvo::test::InstallDir() + "/QOSHandler.dll").c_str());
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
    // module_ for null.
    ASSERT_NE(module_, nullptr);
    post_ = Entry<PostFaultFn>("PostFault");
    count_ = Entry<QosPostedCountFn>("QosPostedCount");
    read_ = Entry<QosPostedFaultFn>("QosPostedFault");
    auto clear = Entry<QosClearPostedFn>("QosClearPosted");
    ASSERT_TRUE(post_ && count_ && read_ && clear);
    clear();
  }
  void TearDown() override {
    unsetenv("TARVO_FAULT_LOG");
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  PostFaultFn post_ = nullptr;
  QosPostedCountFn count_ = nullptr;
  QosPostedFaultFn read_ = nullptr;
};

}  // namespace

TEST_F(FaultLibrary, KeepsEveryPostInOrderWithItsArguments) {
  post_(95, 726, "Tarvo怀旧版:Zorbin房间", 0, 363, "加载资源文件失败", 0);
  post_(95, 726, nullptr, 0, 359, nullptr, 1);
  ASSERT_EQ(count_(), 2);
  QosFault first{}, second{};
  ASSERT_EQ(read_(0, &first), 1);
  EXPECT_EQ(first.a, 95);
  EXPECT_EQ(first.b, 726);
  EXPECT_STREQ(first.room, "Tarvo怀旧版:Zorbin房间");
  EXPECT_EQ(first.code, 363);
  EXPECT_STREQ(first.text, "加载资源文件失败");
  ASSERT_EQ(read_(1, &second), 1);
  EXPECT_EQ(second.code, 359);
  EXPECT_STREQ(second.room, "");  // a missing text is kept empty
  EXPECT_EQ(second.d, 1);
  // Valid indexes run from 0 to the count minus one, so with two posts both 2 and -1 return 0.
  EXPECT_EQ(read_(2, &second), 0);
  EXPECT_EQ(read_(-1, &second), 0);
}

TEST_F(FaultLibrary, ALongTextIsCutToItsFieldAndTheLogGetsOneLineAPost) {
  const std::string log = tarvo::test::MakeTempDir("faults") + "/faults.log";
  std::remove(log.c_str());
  // The path has to be set before the first post, since both posts are expected in the log.
  setenv("TARVO_FAULT_LOG", log.c_str(), 1);
  const std::string longText(2000, 'x');
  post_(95, 726, "room", 0, 250, longText.c_str(), 0);
  post_(95, 726, "room", 0, 251, "second", 0);
  QosFault fault{};
  ASSERT_EQ(read_(0, &fault), 1);
  // The last byte of the field is left for the terminator.
  EXPECT_EQ(std::string(fault.text), longText.substr(0, sizeof fault.text - 1));

  std::ifstream in(log);
  std::string line1, line2, extra;
  ASSERT_TRUE(std::getline(in, line1));
  ASSERT_TRUE(std::getline(in, line2));
  EXPECT_FALSE(std::getline(in, extra));
  // rfind with position 0 is a starts-with test, so how much of the long text reaches the log is
  // left open.
  EXPECT_EQ(line1.rfind("95 726 0 250 0 room|xxx", 0), 0u);
  EXPECT_EQ(line2, "95 726 0 251 0 room|second");
}
