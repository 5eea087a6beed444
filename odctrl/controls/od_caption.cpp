// CODCaption's look: its theme keys, the values a caller set, the pictures and title it reloads, and
// where its buttons stand in the bar.
#include "od_caption.h"

#include <cstdlib>
#include <cstring>

#include "od_theme.h"

namespace {

// Indexed by Picture, so the keys must stay in the order of that enum. A new enumerator without a
// key here would leave a null entry for Read to pass on.
constexpr const char* kPictureKeys[CODCaption::kPictures] = {
    "TitleStartImg",  "TitleCenterImg", "TitleEndImg",     "TitleSyeMenuImg",
    "TitleMinBtnImg", "TitleMaxBtnImg", "TitleExitBtnImg", "TitleZoomBtnImg"};
// Indexed by Place, in the order of that enum.
constexpr const char* kPlaceKeys[CODCaption::kPlaces] = {"TitleSyeMenuPos", "TitleMinBtnPos", "TitleMaxBtnPos",
                                                         "TitleExitBtnPos", "TitleTextPos"};

COLORREF Colour(LPCSTR section, LPCSTR key, COLORREF def) {
  return static_cast<COLORREF>(ODGetColor(section, key, static_cast<int>(def)));
}

}  // namespace

// Each value already in `out` is handed over as the default for its key, so `out` must hold a
// complete look before the call.
void CODCaption::Settings::Read(LPCSTR section, Settings* out) {
  CODTxtMov::LoadDefaults();
  out->textColour = Colour(section, "TxtMovNormalColor", out->textColour);
  out->startColour = Colour(section, "TitleStartColor", out->startColour);
  out->endColour = Colour(section, "TitleEndColor", out->endColour);
  out->bkMode = ODGetInt(section, "TitleBkMode", out->bkMode);
  out->align = ODGetInt(section, "TitleAlign", out->align);
  char value[128];
  // Read into a local buffer because the default is out->move itself, which keeps source and
  // target apart in the call. The copy takes the whole buffer, so its size must match the 128
  // bytes of the fields.
  ODGetString(section, "TitleMove", out->move, value, sizeof value);
  std::memcpy(out->move, value, sizeof value);
  for (int i = 0; i < kPictures; ++i) {
    ODGetString(section, kPictureKeys[i], out->pictures[i], value, sizeof value);
    std::memcpy(out->pictures[i], value, sizeof value);
  }
  for (int i = 0; i < kPlaces; ++i) ODGetPoint(section, kPlaceKeys[i], &out->places[i]);
}

// Hands the look's built-in colours to the gradient and the text, which keep their own and would
// otherwise not match m_look before the first LoadSettings.
CODCaption::CODCaption() {
  m_gradient.SetColors(m_look.startColour, m_look.endColour);
  m_text.SetColor(CODTxtMov::kNormal, m_look.textColour);
}

CODCaption::~CODCaption() {
  for (CODImage& picture : m_pictures) picture.StopAnimation(FALSE);
}

void CODCaption::LoadSettings(const Settings& section) {
  // Saved first because the next line overwrites the whole look, colours chosen by the caller
  // included.
  const COLORREF start = m_look.startColour, end = m_look.endColour;
  m_look = section;
  if (m_bColoursSet) m_look.startColour = start, m_look.endColour = end;
  // Must come before LoadTitlePictures, which decides by m_nBkMode whether to load anything.
  if (!m_bBkModeSet) m_nBkMode = section.bkMode;
  LoadTitlePictures();
  // The icon and button pictures are loaded in every background mode, unlike the three title
  // pictures.
  for (int i = kSysMenu; i < kPictures; ++i) {
    m_pictures[i].Clear();
    ODLoadImageFromSpec(m_look.pictures[i], &m_pictures[i]);
  }
  m_text.SetColor(CODTxtMov::kNormal, m_look.textColour);
  m_gradient.SetColors(m_look.startColour, m_look.endColour);
  // Comes after m_look is replaced, since it takes the alignment and motion from there.
  RestartTitle();
}

void CODCaption::LoadTitlePictures() {
  for (int i = kStart; i <= kEnd; ++i) {
    // Cleared in every mode, so leaving mode 1 drops the old pictures and DrawBackground falls
    // back to the gradient.
    m_pictures[i].Clear();
    if (m_nBkMode == 1) ODLoadImageFromSpec(m_look.pictures[i], &m_pictures[i]);
  }
}

void CODCaption::SetTitle(LPCSTR text) {
  m_text.SetText(text);
  RestartTitle();
}


void CODCaption::RestartTitle() {
  // Set again, the title's rows start from their places, their motion's offset gone.
  m_text.SetText(m_text.GetRowCount() ? m_text.GetText().c_str() : "");
  m_text.SetRowAlign(0, m_look.align);
  // The text is the step itself: "1.5" moves by 1.5, while "0.0", an empty text or one that is no
  // number gives 0 and the title stands still.
  float step = static_cast<float>(std::atof(m_look.move));
  if (step == 0) step = static_cast<float>(std::atoi(m_look.move));
  m_text.SetRowMovingPos(0, step);
  m_text.SetMoving(step != 0);
}

// -1 as start keeps the present start colour; -1 as end copies the start, giving a plain bar. From
// then on LoadSettings leaves both colours alone.
void CODCaption::SetTitleColors(COLORREF start, COLORREF end) {
  if (start != static_cast<COLORREF>(-1)) m_look.startColour = start;
  m_look.endColour = end == static_cast<COLORREF>(-1) ? m_look.startColour : end;
  m_bColoursSet = TRUE;
  m_gradient.SetColors(m_look.startColour, m_look.endColour);
}

void CODCaption::GetTitleColors(COLORREF* start, COLORREF* end) const {
  if (start) *start = m_look.startColour;
  if (end) *end = m_look.endColour;
}

int CODCaption::SetTitleBkMode(int mode) {
  const int old = std::exchange(m_nBkMode, mode);
  m_bBkModeSet = TRUE;
  // The title pictures exist only in mode 1, so a change of mode has to load or drop them at once.
  LoadTitlePictures();
  return old;
}

// Gives back the previous state. The value is the frame that DrawButton picks from the button's
// strip.
int CODCaption::SetButtonState(int index, int state) {
  if (index < 0 || index >= kButtons) return 0;
  return std::exchange(m_states[index], state);
}

int CODCaption::GetButtonState(int index) const { return index < 0 || index >= kButtons ? 0 : m_states[index]; }

// ---- placement ----

const CODImage& CODCaption::MaxPicture(bool shown) const {
  // The zoom picture stands in only while maximised, only when asked for the picture shown, and
  // only if one was loaded.
  const bool zoom = shown && m_bMaximized && !m_pictures[kZoomBtn].IsEmpty();
  return m_pictures[zoom ? kZoomBtn : kMaxBtn];
}

const CODImage& CODCaption::MinPicture(bool shown) const {
  const bool zoom = shown && m_bMinimized && !m_pictures[kZoomBtn].IsEmpty();
  return m_pictures[zoom ? kZoomBtn : kMinBtn];
}

CODImage& CODCaption::Shown(int which) {
  return const_cast<CODImage&>(which == kMaxBtn ? MaxPicture(true) : MinPicture(true));
}

// With a bar from 0 to 30 and a picture 20 high, kCentred gives top 5, a y of 4 gives top 4, and a
// y of -25 counts up from the bottom to top 5.
RECT CODCaption::PlaceAt(const RECT& bar, int left, const CODImage& picture, int place) const {
  const SIZE size = picture.GetSize();
  const int y = m_look.places[place].y;
  int top = bar.top + y;
  if (y == kCentred) top = bar.top + (bar.bottom - bar.top - size.cy) / 2;
  else if (y < 0) top = bar.bottom + y;
  return RECT{left, top, left + size.cx, top + size.cy};
}

CODCaption::Layout CODCaption::Place(const RECT& bar, bool shown) const {
  Layout out;
  const bool sysMenu = (m_dwStyle & WS_SYSMENU) != 0;
  out.hasSysMenu = sysMenu && !m_pictures[kSysMenu].IsEmpty();
  if (out.hasSysMenu) out.sysMenu = PlaceAt(bar, bar.left + m_look.places[kSysMenuPos].x, m_pictures[kSysMenu], kSysMenuPos);
  // Each button stands its offset left of the one to its right (the bar's edge for the first).
  int right = bar.right;
  // With the bar ending at 300, a close button 20 wide and offset 4 takes 276 to 296, and a
  // maximise button offset 2 then ends at 274. A button that is left out does not move `right`, so
  // the next one closes the gap.
  const auto placeRight = [&](const CODImage& picture, int place, RECT* rect) {
    right -= m_look.places[place].x;
    *rect = PlaceAt(bar, right - picture.GetSize().cx, picture, place);
    right = rect->left;
  };
  out.hasClose = sysMenu && !m_pictures[kExitBtn].IsEmpty();
  if (out.hasClose) placeRight(m_pictures[kExitBtn], kExitBtnPos, &out.close);
  // Asks for the ordinary maximise picture even when the zoom picture would be drawn, so without
  // it there is no button.
  out.hasMax = (m_dwStyle & WS_MAXIMIZEBOX) && !m_pictures[kMaxBtn].IsEmpty();
  if (out.hasMax) placeRight(MaxPicture(shown), kMaxBtnPos, &out.max);
  out.hasMin = (m_dwStyle & WS_MINIMIZEBOX) && !m_pictures[kMinBtn].IsEmpty();
  if (out.hasMin) placeRight(MinPicture(shown), kMinBtnPos, &out.min);
  return out;
}

// `point` must be in the same coordinates as `bar`. PtInRect leaves out the right and bottom
// edges, so two touching buttons never both match.
int CODCaption::HitTest(const RECT& bar, POINT point) const {
  const Layout at = Place(bar, false);
  if (at.hasSysMenu && PtInRect(&at.sysMenu, point)) return kHitSysMenu;
  if (at.hasClose && PtInRect(&at.close, point)) return kHitClose;
  if (at.hasMax && PtInRect(&at.max, point)) return kHitMax;
  if (at.hasMin && PtInRect(&at.min, point)) return kHitMin;
  return kHitNone;
}
