// CTWButtonItem: its declaration parsed, laid out by anchor, drawn in each state, clicked through.
#include "tw_button_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid_host_double.h"
#include "grid_pictures.h"
#include "tw_picture_pack.h"

namespace {

using gridtest::kGrey;
using gridtest::kKey;

// The four frames of the strip: normal, hover, pressed, disabled.
constexpr COLORREF kFrame[4] = {RGB(10, 10, 10), RGB(0, 200, 0), RGB(0, 0, 200), RGB(120, 120, 0)};
// No colour of kFrame, and the same in all four frames, so the alternate picture is recognised
// whatever state the button is in.
constexpr COLORREF kOther = RGB(200, 100, 0);

// A strip of 4 x 4 frames, each of its frame's colour with the key colour in its top-left pixel.
COLORREF Strip(int x, int y) { return x % 4 == 0 && y == 0 ? kKey : kFrame[(x / 4) % 4]; }

// Buttons are parsed from values that name pictures in a temporary folder, laid out in a 12 x 8
// canvas, and judged by the pixels they leave there and the calls that reach host_.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = tarvo::test::MakeTempDir("buttons");
    gridtest::WriteBmp(dir, "btn.bmp", 16, 4, Strip);
    // 20 pixels make five frames of 4; Strip wraps after four, so the fifth repeats the normal
    // colour.
    gridtest::WriteBmp(dir, "anim.bmp", 20, 4, Strip);
    gridtest::WriteBmp(dir, "other.bmp", 16, 4, gridtest::Solid(kOther));
    gridtest::WriteBmp(dir, "black.bmp", 16, 4, gridtest::Solid(RGB(0, 0, 0)));
    ASSERT_EQ(pack_.Open(gridtest::Win(dir).c_str()), 0);
    // The key is set on the pack's own pictures, which the buttons share, so it holds for buttons
    // parsed later. The other two pictures are solid and get no key.
    for (const char* name : {"btn.bmp", "anim.bmp"}) pack_.GetPicture(name)->SetBackgroundColor(kKey);
    ASSERT_TRUE(canvas_.Allocate(12, 8, 24));
  }

  // A button made from the value and laid out in the canvas.
  std::unique_ptr<CTWButtonItem> Make(const char* value) {
    std::unique_ptr<CTWButtonItem> button(CTWButtonItem::Parse(value, pack_));
    // Parse returns null for a value it refuses; that null is handed on for the test to assert.
    if (button) button->Layout(RECT{0, 0, 12, 8});
    return button;
  }

  // The colour the button shows at its second pixel, after drawing on a grey canvas.
  COLORREF Shown(CTWButtonItem& button) {
    // Painting everything grey first removes earlier drawings, so a result of kGrey means the
    // button drew nothing at that pixel.
    canvas_.FillRect(0, 0, 12, 8, kGrey);
    button.Draw(&canvas_, 0, 0);
    // The frame's first pixel is the key colour and stays undrawn, so its right neighbour is read:
    // (3, 2) for a button at (2, 2).
    return canvas_.GetPixel(button.GetRect().left + 1, button.GetRect().top);
  }

  // No button is handed this host, yet tips, capture, redraws and commands are expected here. As a
  // member it outlives the buttons, which are locals of the tests.
  GridHostDouble host_;
  CTWPicturePack pack_;
  CTWPicture canvas_;
};

// Case and blanks around the command do not matter, and an unknown anchor becomes 0. A numeric
// command is read up to the first character that is no digit, so 33rd gives 33.
TEST_F(ButtonTest, ParsesCommandAnchorRectangleAndPicture) {
  // Command 0 marks a value that must give no button; its anchor and rectangle are ignored. Each
  // side needs at least 4 pixels: (10,10,13,40) is only 3 wide and is refused.
  const struct { const char* value; int command; int anchor; RECT decl; } cases[] = {
      {"exit,lt,(1,2,11,10),btn.bmp", 1, 1, {1, 2, 11, 10}},
      {" EXIT ,rt,(1,2,11,10),btn.bmp", 1, 2, {1, 2, 11, 10}},
      {"max,lb,(0,0,4,4),btn.bmp", 2, 3, {0, 0, 4, 4}},
      {"Min,RB,(0,0,4,4),btn.bmp", 3, 4, {0, 0, 4, 4}},
      {"help,cl,(0,0,4,4),btn.bmp", 4, 5, {0, 0, 4, 4}},
      {"setting,ct,(0,0,4,4),btn.bmp", 5, 6, {0, 0, 4, 4}},
      {"photo,cr,(0,0,4,4),btn.bmp", 6, 7, {0, 0, 4, 4}},
      {"mute,cb,(0,0,4,4),btn.bmp", 7, 8, {0, 0, 4, 4}},
      {"left,Rb,(0,0,4,4),btn.bmp", 1, 4, {0, 0, 4, 4}},
      {"right,r,(0,0,4,4),btn.bmp", 2, 0, {0, 0, 4, 4}},
      {"12,xx,(10,10,14,14),btn.bmp", 12, 0, {10, 10, 14, 14}},
      {"33rd,lt,(0,0,4,4),btn.bmp", 33, 1, {0, 0, 4, 4}},
      // No button: no command, too small, unknown picture, short form.
      {"0,lt,(0,0,4,4),btn.bmp", 0, 0, {}},
      {"close,lt,(0,0,4,4),btn.bmp", 0, 0, {}},
      {"exit,lt,(10,10,13,40),btn.bmp", 0, 0, {}},
      {"exit,lt,(10,10,40,13),btn.bmp", 0, 0, {}},
      {"exit,lt,(0,0,4,4),nothing.bmp", 0, 0, {}},
      {"exit", 0, 0, {}},
      {"exit,lt", 0, 0, {}},
      {"exit,lt,(0,0,4),btn.bmp", 0, 0, {}},
      {"exit,lt,(0,0,4,4),", 0, 0, {}},
      {"", 0, 0, {}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CTWButtonItem> button(CTWButtonItem::Parse(c.value, pack_));
    if (c.command == 0) {
      EXPECT_EQ(button, nullptr) << c.value;
      continue;
    }
    ASSERT_NE(button, nullptr) << c.value;
    EXPECT_EQ(button->GetCommand(), c.command) << c.value;
    EXPECT_EQ(button->GetAnchor(), c.anchor) << c.value;
    EXPECT_TRUE(EqualRect(&button->GetDeclRect(), &c.decl)) << c.value;
    EXPECT_EQ(button->GetPicture(), pack_.GetPicture("btn.bmp"));
    EXPECT_TRUE(button->IsVisible() && button->IsEnabled());
  }
}

// The declared offset runs inward from an r or b edge: rt ends at 300 - 5 = 295. With a c anchor
// it starts from the middle (200, 70): cl ends at 200 - 5 = 195, cr begins at 205, ct ends at 70 -
// 6 = 64. cc centres the button and ignores the offset.
TEST_F(ButtonTest, LayoutPlacesTheButtonByItsAnchor) {
  // Container 200 x 40 at (100, 50); declared (5, 6, 25, 26), 20 x 20.
  const struct { const char* anchor; RECT want; } cases[] = {
      {"lt", {105, 56, 125, 76}}, {"rt", {275, 56, 295, 76}}, {"lb", {105, 64, 125, 84}},
      {"rb", {275, 64, 295, 84}}, {"cl", {175, 56, 195, 76}}, {"ct", {105, 44, 125, 64}},
      {"cr", {205, 56, 225, 76}}, {"cb", {105, 76, 125, 96}}, {"cc", {190, 60, 210, 80}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CTWButtonItem> button(
        CTWButtonItem::Parse((std::string("exit,") + c.anchor + ",(5,6,25,26),btn.bmp").c_str(), pack_));
    ASSERT_NE(button, nullptr);
    button->Layout(RECT{100, 50, 300, 90});
    EXPECT_TRUE(EqualRect(&button->GetRect(), &c.want)) << c.anchor;
  }
  std::unique_ptr<CTWButtonItem> button(CTWButtonItem::Parse("exit,lt,(5,6,25,26),btn.bmp", pack_));
  // A container lower than the button: its height, and a width of (w - H) / 2.
  button->Layout(RECT{100, 50, 300, 62});
  // The height is 62 - 50 = 12 and the width (20 - 12) / 2 = 4. The offset (5, 6) still applies,
  // so the bottom, 56 + 12 = 68, lies below the container.
  const RECT low{105, 56, 109, 68};
  EXPECT_TRUE(EqualRect(&button->GetRect(), &low));
  button->Layout(RECT{100, 50, 300, 50});
  EXPECT_TRUE(IsRectEmpty(&button->GetRect()));
}

TEST_F(ButtonTest, DrawsTheFrameOfEachStateAndSendsItsCommandOnAClick) {
  auto button = Make("setting,lt,(2,2,6,6),btn.bmp");
  ASSERT_NE(button, nullptr);
  button->SetTips("Settings", "Other");
  EXPECT_EQ(Shown(*button), kFrame[0]);
  EXPECT_EQ(canvas_.GetPixel(2, 2), kGrey);  // the key colour is not drawn
  EXPECT_EQ(canvas_.GetPixel(5, 4), kFrame[0]);
  EXPECT_EQ(canvas_.GetPixel(6, 4), kGrey);

  button->OnMouseMove(3, 3);
  EXPECT_EQ(button->GetState(), CTWButtonItem::kHover);
  EXPECT_EQ(Shown(*button), kFrame[1]);
  ASSERT_EQ(host_.tips.size(), 1u);
  EXPECT_EQ(host_.tips[0], "Settings");
  EXPECT_EQ(button->OnLButtonDown(3, 3), 1);
  EXPECT_EQ(host_.m_pPressedItem, button.get());
  EXPECT_TRUE(host_.captured);
  EXPECT_EQ(Shown(*button), kFrame[2]);
  // The button stays the host's pressed item while the mouse is away, so coming back shows the
  // pressed frame again without a new press.
  host_.Move(nullptr, 9, 7);  // leaves: pressed outside shows frame 0
  EXPECT_EQ(button->GetState(), CTWButtonItem::kPressedOutside);
  EXPECT_EQ(Shown(*button), kFrame[0]);
  host_.Move(nullptr, 4, 3);
  EXPECT_EQ(Shown(*button), kFrame[2]);
  const size_t redraws = host_.items.size();
  host_.Up(4, 3);
  EXPECT_EQ(host_.commands, std::vector<int>{5});
  EXPECT_EQ(host_.m_pPressedItem, nullptr);
  // The state is normal, not hover, although the mouse was released over the button; hovering
  // again takes another move.
  EXPECT_EQ(button->GetState(), CTWButtonItem::kNormal);
  EXPECT_GT(host_.items.size(), redraws);  // not left looking pressed
  EXPECT_TRUE(EqualRect(&host_.items.back().rc, &button->GetRect()));

  // Released outside: no command.
  button->OnLButtonDown(3, 3);
  host_.Move(nullptr, 11, 7);
  host_.Up(11, 7);
  EXPECT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(button->GetState(), CTWButtonItem::kNormal);

  // A disabled button refuses the press by returning 0 and ignores moves, so it cannot enter the
  // hover state.
  button->SetEnabled(0, 1);
  EXPECT_EQ(Shown(*button), kFrame[3]);
  EXPECT_EQ(button->OnLButtonDown(3, 3), 0);
  button->OnMouseMove(3, 3);
  EXPECT_EQ(button->GetState(), CTWButtonItem::kNormal);
}

TEST_F(ButtonTest, AlternatePictureChannelAndVisibility) {
  auto button = Make("exit,lt,(2,2,6,6),btn.bmp");
  button->SetUseOther(1, 0);
  EXPECT_EQ(Shown(*button), kGrey);  // no alternate picture: nothing drawn
  button->SetOtherPicture(pack_.GetPicture("other.bmp"));
  EXPECT_EQ(Shown(*button), kOther);
  button->SetTips("Close", "Restore");
  button->OnMouseMove(3, 3);
  // The second tip text goes with the alternate picture, the first with the button's own.
  EXPECT_EQ(host_.tips.back(), "Restore");
  button->SetUseOther(0, 0);
  // A black channel keeps the canvas (times 255 / 256).
  button->SetChannelPicture(pack_.GetPicture("black.bmp"));
  // The button is still hovered from the move above, so its frame is the green one; none of that
  // green passes the black channel.
  EXPECT_EQ(Shown(*button), RGB(89, 89, 89));
  button->SetChannelPicture(nullptr);
  // Drawn moved by the offset.
  canvas_.FillRect(0, 0, 12, 8, kGrey);
  button->Draw(&canvas_, 2, 2);
  // The offset is subtracted: the button at (2, 2) lands on (0, 0). Its corner there is the key
  // colour, so the pixel below is checked.
  EXPECT_EQ(canvas_.GetPixel(0, 1), kFrame[1]);
  EXPECT_EQ(canvas_.GetPixel(4, 1), kGrey);

  const size_t redraws = host_.items.size();
  button->SetVisible(1, 1);  // unchanged: nothing
  EXPECT_EQ(host_.items.size(), redraws);
  button->SetVisible(0, 1);
  EXPECT_EQ(host_.items.size(), redraws + 1);
  EXPECT_EQ(Shown(*button), kGrey);
  EXPECT_EQ(button->HitTest(3, 3), 0);
  // Hit tests follow visibility at once, even when the second argument asks for no redraw.
  button->SetVisible(1, 0);
  EXPECT_EQ(button->HitTest(3, 3), 1);
  // The right edge is exclusive: the button covers x from 2 to 5.
  EXPECT_EQ(button->HitTestPoint(POINT{6, 3}), 0);
}

// The press is still taken and the release still resets the state; only the command is left out.
TEST_F(ButtonTest, AStripOfFiveFramesGivesNoCommand) {
  auto button = Make("exit,lt,(2,2,6,6),anim.bmp");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->OnLButtonDown(3, 3), 1);
  host_.Up(3, 3);
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_EQ(button->GetState(), CTWButtonItem::kNormal);
}

TEST_F(ButtonTest, AssignmentTakesTheDeclarationAndStartsAfresh) {
  auto from = Make("mute,rb,(1,1,5,5),btn.bmp");
  auto to = Make("exit,lt,(2,2,6,6),anim.bmp");
  to->SetOtherPicture(pack_.GetPicture("other.bmp"));
  to->SetEnabled(0, 0);
  to->SetUseOther(1, 0);
  // The source lies at (7, 3, 11, 7) and this button at (2, 2, 6, 6), so the later comparison
  // shows that assignment does not move it; the new anchor needs another Layout to take effect.
  const RECT placed = to->GetRect();
  *to = *from;
  EXPECT_EQ(to->GetCommand(), 7);
  EXPECT_EQ(to->GetAnchor(), CTWButtonItem::kRB);
  EXPECT_EQ(to->GetPicture(), pack_.GetPicture("btn.bmp"));
  EXPECT_TRUE(to->IsEnabled());
  // The switch to the alternate picture survives the assignment but the picture itself does not,
  // so the button draws nothing until it is given one or switched back.
  EXPECT_EQ(to->IsUseOther(), 1);
  EXPECT_TRUE(EqualRect(&to->GetRect(), &placed));
  EXPECT_EQ(Shown(*to), kGrey);  // the alternate picture was cleared
}

}  // namespace
