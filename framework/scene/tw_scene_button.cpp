// CTWSceneButton: a scene item drawn from a strip of frames, with hover, tooltip and a click animation.
#include <cstdio>
#include <cstring>
#include <string>

#include "rect_values.h"
#include "tw_effect_draw.h"
#include "tw_effect_mgr.h"
#include "tw_game_grid.h"
#include "tw_scene_item.h"

namespace {

using tarvo::rects::Inside;

// A tick count that is never 0, which stands for "not running".
DWORD RunningTick() {
  const DWORD now = GetTickCount();
  // GetTickCount returns to 0 when it wraps, after about 49.7 days. Storing 1 instead is a
  // millisecond off, but keeps a press or hover begun at that tick from reading as stopped.
  return now ? now : 1;
}

}  // namespace

int CTWSceneButton::LoadData(LPCSTR value, LPCSTR draw, LPCSTR name, CTWEffectMgr* manager) {
  LPCSTR strip = ParsePosition(value);
  // What follows the third comma of the position is the strip's picture name.
  if (!strip || !manager || !(m_pPicture = manager->GetPicture(strip))) return 0;
  const int width = m_pPicture->GetWidth();
  m_bEnabled = 1, m_bUseOther = 0, m_pOther = nullptr, m_pChannel = nullptr;
  // Without usable draw text the strip is four equal frames: a width of 200 gives frames of 50.
  // Hover takes frame 1 and disabled frame 3, which leaves 0 and 2 for the click.
  m_byFrameWidth = static_cast<BYTE>(width / 4);
  m_byHoverFrame = 1, m_byDisabledFrame = 3, m_byClickFrames = 2, m_byFrameCount = 4;
  int frameWidth = 0, hover = 0, disabled = 0;
  char pictures[260] = "";
  // Numbers that are not read stay 0, so a missing or broken draw text fails the width test below
  // and the four-frame layout stands.
  std::sscanf(draw ? draw : "", "%d,%d,%d,%259s", &frameWidth, &hover, &disabled, pictures);
  // A frame width is taken only if the strip holds at least four such frames: at width 200, 40
  // gives five frames, while 60 is ignored.
  if (frameWidth > 0 && frameWidth <= width / 4) {
    m_byFrameWidth = static_cast<BYTE>(frameWidth);
    m_byFrameCount = m_byClickFrames = static_cast<BYTE>(width / frameWidth);
    // A special frame leaves the click animation; a number outside 1 to count - 1 becomes 0,
    // meaning no such frame. Five frames with hover 1 and disabled 4 leave three for the click.
    const auto special = [this](int number) -> BYTE {
      if (number <= 0 || number >= m_byFrameCount) return 0;
      --m_byClickFrames;
      return static_cast<BYTE>(number);
    };
    m_byHoverFrame = special(hover);
    m_byDisabledFrame = special(disabled);
    std::string part = pictures;
    const size_t comma = part.find(',');
    // The picture text is "channel,other"; without a comma all of it names the channel.
    if (comma != std::string::npos) m_pOther = manager->GetPicture(part.substr(comma + 1).c_str());
    m_pChannel = manager->GetPicture(part.substr(0, comma).c_str());
  }
  m_byFrame = 0;
  // The name comes last because ParseName may call SetVisible, and OnVisibleChanged then needs the
  // picture and the frame fields set above.
  if (!ParseName(name)) return SceneLog("[LoadData] item name error ( %s )!", value), 0;
  return 1;
}

RECT CTWSceneButton::ItemRect() const {
  CTWGameGrid* grid = Grid();
  POINT at;
  if (!grid || !m_pPicture || !TopLeft(grid->m_rect.left, grid->m_rect.top, &at)) return RECT{};
  return RECT{at.x, at.y, at.x + m_byFrameWidth, at.y + m_pPicture->GetHeight()};
}

void CTWSceneButton::Draw(CTWPicture* canvas, int originX, int originY) {
  POINT at;
  if (!m_bVisible || !m_pPicture || !TopLeft(originX, originY, &at)) return;
  const CTWPicture* strip = m_bUseOther && m_pOther ? m_pOther : m_pPicture;
  // Frame 2 at width 50 covers columns 100 up to, but not including, 150.
  const RECT src{m_byFrame * m_byFrameWidth, 0, (m_byFrame + 1) * m_byFrameWidth, strip->GetHeight()};
  // A frame beyond the strip (a disabled button without its frame) shows nothing.
  if (src.right > strip->GetWidth()) return;
  if (m_pChannel) DrawThroughChannel(canvas, m_pChannel, strip, &src, at.x, at.y);
  else canvas->BlitKeyed(strip, &src, at.x, at.y);
}

void CTWSceneButton::OnVisibleChanged(int redraw) {
  // The frame count serves as an index one past the last frame, so a disabled button without its
  // own frame makes Draw skip the blit.
  if (m_bVisible) m_byFrame = m_bEnabled ? 0 : (m_byDisabledFrame ? m_byDisabledFrame : m_byFrameCount);
  if (redraw) m_rcDirty = ItemRect();
}

void CTWSceneButton::SetEnabled(int enabled) {
  m_bEnabled = enabled ? 1 : 0;
  m_byFrame = m_bEnabled ? 0 : (m_byDisabledFrame ? m_byDisabledFrame : m_byFrameCount);
  const RECT rc = ItemRect();
  if (m_bVisible && m_pPicture && rc.right > rc.left) m_rcDirty = rc;
}

void CTWSceneButton::MoveBy(int dx, int dy, DWORD) { JumpBy(dx, dy); }

void CTWSceneButton::MoveTo(int anchor, int x, int y, DWORD) { JumpTo(anchor, x, y); }

// A button keeps no path, but an adopted list's records are still its to delete.
void CTWSceneButton::SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int, DWORD) { DropAdoptedPath(list, adopt); }

void CTWSceneButton::OnMouseMove(int x, int y, UINT keys) {
  // During a click Tick alone picks the frame, and while a mouse button is held the hover state
  // stays as it was.
  if (!m_bVisible || m_dwPressTime || !m_bEnabled || (keys & 3)) return;
  const RECT rc = ItemRect();
  if (Inside(rc, x, y)) {
    // A running hover time means this entry was already handled. It starts only with a hover
    // frame, so without one the tooltip is set again on each move inside.
    if (m_dwHoverTime) return;
    const std::string& tip = m_bUseOther && !m_strOtherTip.empty() ? m_strOtherTip : m_strTip;
    if (!tip.empty() && g_pGridHost) g_pGridHost->SetToolTip(tip.c_str(), &rc);
    if (m_byHoverFrame) m_byFrame = m_byHoverFrame, m_dwHoverTime = RunningTick(), m_rcDirty = rc;
  } else if (m_byHoverFrame) {
    m_byFrame = 0;
    // Only the end of a running hover needs a redraw; moves elsewhere leave the dirty rectangle
    // alone.
    if (m_dwHoverTime) m_dwHoverTime = 0, m_rcDirty = rc;
  }
}

int CTWSceneButton::OnLButtonDown(int x, int y) {
  CTWGameGrid* grid = Grid();
  // The grid holds one pressed button at a time, so a second press is refused until Tick ends the
  // first.
  if (!m_bVisible || m_dwPressTime || !m_bEnabled || !grid || grid->m_pPressedButton) return 0;
  if (!Inside(ItemRect(), x, y)) return 0;
  m_dwHoverTime = 0;
  m_byFrame = 0;
  // The press only starts the animation; the host hears of the click from Tick once the frames
  // have run.
  m_dwPressTime = RunningTick();
  grid->m_pPressedButton = this;
  grid->m_dwPressTime = m_dwPressTime;
  return 1;
}

RECT CTWSceneButton::Tick(int, int) {
  if (!m_dwPressTime) return TakeDirtyRect();
  CTWGameGrid* grid = Grid();
  const DWORD interval = grid && grid->m_dwClickInterval ? grid->m_dwClickInterval : 80;
  // Unsigned subtraction gives the right elapsed time across a tick wrap. At 80 ms per step, 170
  // ms is step 2.
  int step = static_cast<int>((GetTickCount() - m_dwPressTime) / interval);
  const bool over = step >= m_byClickFrames;
  if (over) step = 0;
  // Steps count click frames only, so they are moved past the special ones. With hover 1 and
  // disabled 3, step 1 becomes frame 2; with hover 1 and disabled 2, it becomes frame 3.
  if (step > 0 && m_byHoverFrame && m_byHoverFrame <= step) ++step;
  if (step > 0 && m_byDisabledFrame && m_byDisabledFrame <= step) ++step;
  if (step != m_byFrame) {
    m_byFrame = static_cast<BYTE>(step);
    UnionInto(&m_rcDirty, ItemRect());
  }
  if (over) {
    // The press is cleared on the button and the grid before the host is called, so its handler
    // finds neither still pressed. The item must outlive that call, as its dirty rectangle is read
    // afterwards.
    m_dwPressTime = 0;
    if (grid && grid->m_pPressedButton == this) grid->m_pPressedButton = nullptr, grid->m_dwPressTime = 0;
    if (g_pGridHost) g_pGridHost->OnSceneButtonClick(m_pszName, this);
  }
  return TakeDirtyRect();
}
