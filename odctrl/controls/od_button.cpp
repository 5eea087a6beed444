// CODButton: the class-wide look read from the theme, making a Button window the library's, and
// the look and state setters.
#include "od_button.h"

#include <algorithm>
#include <cstring>

#include "od_theme.h"

namespace {

// The class-wide look: defaults first, then the theme's "ODButton" section.
struct ClassLook {
  // Indexed by CODButton's colour slots, like the defaults and the theme keys below; a change of
  // order in one must be made in all three.
  COLORREF colours[CODButton::kColours];
  int checked = 0, unchecked = 0, radioed = 0, unradioed = 0, out = 0, in = 0;
  COLORREF transChecked = CODButton::kNoColour, transUnchecked = 0, transRadioed = 0, transUnradioed = 0,
           transOut = 0, transIn = 0;
  int sizeToContent = 1;
  int makeIrregular = 0;

  ClassLook() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
    const COLORREF defaults[CODButton::kColours] = {face, text, face, text, face, text, text,
                                                    GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                                                    text, text, text, text, text, text};
    std::copy(std::begin(defaults), std::end(defaults), colours);
  }
};

// Built at the first call, so a button constructed during static initialisation already finds its
// colours. The system colours are read at that moment only.
ClassLook& Look() {
  static ClassLook look;
  return look;
}

constexpr const char* kButtonSection = "ODButton";
constexpr const char* kButtonColourKeys[CODButton::kColours] = {
    "ColorBkIn",        "ColorFgIn",          "ColorBkOut",        "ColorFgOut",       "ColorBkFocus",
    "ColorFgFocus",     "ColorSolidBorder",   "Color3DTopLeft",    "Color3DBottomRight", "ColorCheckFgIn",
    "ColorCheckFgOut",  "ColorCheckFgFocus",  "ColorRadioFgIn",    "ColorRadioFgOut",  "ColorRadioFgFocus"};

// The pointer's type picks the overload. The current value is passed as the default, and a
// COLORREF goes through int and back with its bits unchanged.
void ReadNumber(const char* key, int* value) { *value = ODGetInt(kButtonSection, key, *value); }
void ReadNumber(const char* key, COLORREF* value) {
  *value = static_cast<COLORREF>(ODGetInt(kButtonSection, key, static_cast<int>(*value)));
}

}  // namespace

IMPLEMENT_DYNAMIC(CODButton, CButton)

CODButton::CODButton() {
  // The "set" flags stay clear, so ApplyTheme may still replace these colours.
  std::copy(std::begin(Look().colours), std::end(Look().colours), m_colours);
}

CODButton::~CODButton() {
  FreeImages();
  if (m_hoverCursor) DestroyCursor(m_hoverCursor);
  m_menu.DestroyMenu();
  m_background.Reset();
}

// Changes only the shared look. Buttons that already exist show it after their own ApplyTheme.
void CODButton::LoadThemeSettings() {
  ClassLook& look = Look();
  for (int i = 0; i < kColours; ++i)
    look.colours[i] = static_cast<COLORREF>(ODGetColor(kButtonSection, kButtonColourKeys[i], static_cast<int>(look.colours[i])));
  ReadNumber("ImageBtnChecked", &look.checked);
  ReadNumber("ImageBtnUnchecked", &look.unchecked);
  ReadNumber("TransBtnChecked", &look.transChecked);
  ReadNumber("TransBtnUnchecked", &look.transUnchecked);
  ReadNumber("TransBtnRadioed", &look.transRadioed);
  ReadNumber("TransBtnUnradioed", &look.transUnradioed);
  ReadNumber("TransBtnOut", &look.transOut);
  ReadNumber("TransBtnIn", &look.transIn);
  ReadNumber("ImageBtnRadioed", &look.radioed);
  ReadNumber("ImageBtnUnradioed", &look.unradioed);
  ReadNumber("ImageBtnOut", &look.out);
  ReadNumber("ImageBtnIn", &look.in);
  ReadNumber("SetSizeToContent", &look.sizeToContent);
  ReadNumber("DefaultMakeIrregular", &look.makeIrregular);
}

// MFC can already have called PreSubclassWindow while creating the window, and Prepare must not
// run a second time. By then the style is BS_OWNERDRAW (11), and 11 & 2 would make any button a
// check box.
BOOL CODButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CButton::Create(caption, style, rect, parent, id)) return FALSE;
  // Made by us rather than subclassed: the window becomes the library's here.
  if (!m_prepared) Prepare();
  return TRUE;
}

void CODButton::PreSubclassWindow() {
  Prepare();
  CButton::PreSubclassWindow();
}

void CODButton::Prepare() {
  m_prepared = TRUE;
  // Read before ModifyStyle below replaces the type bits with BS_OWNERDRAW; from then on only the
  // members know the button's kind.
  const DWORD style = GetStyle();
  m_buttonType = style & 0x1F;
  // BS_CHECKBOX is 2, and that bit is also in BS_AUTOCHECKBOX (3) and the three-state types (6 and
  // 7). BS_AUTORADIOBUTTON is 9, where 9 & 2 is 0, so it is told apart by its full value.
  m_isCheckBox = (m_buttonType & BS_CHECKBOX) != 0;
  m_isRadio = !m_isCheckBox && m_buttonType == BS_AUTORADIOBUTTON;
  ApplyKindLook();
  // The default state is kept in its own flag, because owner drawing takes the place of
  // BS_DEFPUSHBUTTON in the style.
  if (m_buttonType == BS_DEFPUSHBUTTON) {
    m_isDefault = TRUE;
    m_buttonType = 0;
  }
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  LoadDefaultFont();
  ODMarkWindow(m_hWnd, kODButtonMark);
}

// In a dialog the button takes the dialog's font. WM_GETFONT returns null when the dialog uses the
// system font, and the library's default serves then, as it does for other parents. Only the
// font's description is copied, so the button does not depend on the dialog's handle.
void CODButton::LoadDefaultFont() {
  CWnd* parent = GetParent();
  char className[16] = "";
  if (parent) ::GetClassNameA(parent->m_hWnd, className, sizeof className);
  if (std::strcmp(className, WC_DIALOG_NAME) == 0) {
    auto font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
    if (font && ::GetObjectA(font, sizeof m_font, &m_font)) return;
  }
  m_font = ODDefaultFont(-14);
}

// The images, colours and layout the theme gives this button's kind.
void CODButton::ApplyKindLook() {
  const ClassLook& look = Look();
  // Copies three neighbouring colours, for hover, normal and focus, into the general text slots,
  // so the check and radio colours must stay in that order in the enum. Slots the caller set are
  // left alone.
  auto textColours = [this, &look](int first) {
    const int slots[3] = {kFgIn, kFgOut, kFgFocus};
    for (int i = 0; i < 3; ++i)
      if (!m_colourSet[slots[i]]) m_colours[slots[i]] = look.colours[first + i];
  };
  if (m_isCheckBox || m_isRadio) {
    const BOOL check = m_isCheckBox;
    SetBitmaps(TRUE, ODLoadImage(check ? look.checked : look.radioed, "TWImage"),
               check ? look.transChecked : look.transRadioed,
               ODLoadImage(check ? look.unchecked : look.unradioed, "TWImage"),
               check ? look.transUnchecked : look.transUnradioed);
    // These layout values have no "set" flag: each time the theme's look is applied they replace
    // what SetTextCentred, SetTextOffset, SetDrawBorder or the pressed shift setters stored.
    m_textCentred = FALSE;
    m_textOffset = POINT{2, 0};
    m_drawBorder = FALSE;
    m_pressedShift = POINT{0, 0};
    // FALSE is the redraw argument: this turns transparency on, without a repaint.
    SetTransparent(FALSE);
    textColours(check ? kCheckFgIn : kRadioFgIn);
  } else {
    SetBitmaps(TRUE, ODLoadImage(look.in, "TWImage"), look.transIn, ODLoadImage(look.out, "TWImage"), look.transOut);
    SetAlign(kImageOverlap, FALSE);
    if (look.sizeToContent > 0) MakeIrregular(look.makeIrregular);
    m_drawBorder = FALSE;
  }
  // ApplyTheme loads the theme's images again only while this is set.
  m_themeImages = TRUE;
}

// The general colours come first, since ApplyKindLook then puts the check or radio text colours
// over them. Redraw only marks the window for painting, so its place before that step does no
// harm.
void CODButton::ApplyTheme() {
  const ClassLook& look = Look();
  for (int i = 0; i < kColours; ++i)
    if (!m_colourSet[i]) m_colours[i] = look.colours[i];
  Redraw(TRUE);
  if (m_themeImages) ApplyKindLook();
}

// Does nothing without a window, so the setters can be called before Create.
void CODButton::Redraw(BOOL redraw) {
  if (redraw && m_hWnd) Invalidate();
}

// ---- look and state ----

int CODButton::SetFlat(BOOL flat, BOOL redraw) {
  m_flat = flat;
  Redraw(redraw);
  return kOk;
}

int CODButton::SetAlign(int align, BOOL redraw) {
  if (align < kImageLeft || align > kImageOverlap) return kBadAlign;
  m_align = align;
  Redraw(redraw);
  return kOk;
}

// Style 0 moves the pressed content by (1, 1), style 1 by (0, 2); another style changes nothing.
// SetPressedOffset takes any shift.
int CODButton::SetPressedShift(int style, BOOL redraw) {
  if (style == 0) m_pressedShift = POINT{1, 1};
  else if (style == 1) m_pressedShift = POINT{0, 2};
  else return kBadStyle;
  Redraw(redraw);
  return kOk;
}

// Returns x, not a status code, and does not repaint.
int CODButton::SetPressedOffset(int x, int y) {
  m_pressedShift = POINT{x, y};
  return x;
}

void CODButton::SetMargins(int x, int y) { m_imageMargin = POINT{x, y}; }
void CODButton::SetTextOffset(int x, int y) { m_textOffset = POINT{x, y}; }

void CODButton::SetTextCentred(BOOL on, BOOL redraw) {
  m_textCentred = on;
  Redraw(redraw);
}

int CODButton::SetDrawBorder(BOOL on, BOOL redraw) {
  m_drawBorder = on;
  Redraw(redraw);
  return kOk;
}

int CODButton::SetFocusOnFlat(BOOL on, BOOL redraw) {
  m_focusOnFlat = on;
  Redraw(redraw);
  return kOk;
}

int CODButton::SetTrackWhenInactive(BOOL on) {
  m_trackWhenInactive = on;
  return kOk;
}

// A check box keeps 0 or 1, a radio button the state as given, and a push button ignores the call.
// Other radio buttons of a group are not touched here.
void CODButton::SetCheck(int state, BOOL redraw) {
  if (m_isCheckBox) m_checked = state != 0;
  else if (m_isRadio) m_checked = state;
  else return;
  Redraw(redraw);
}

// The flag keeps this colour through theme changes until SetDefaultColors clears it.
int CODButton::SetColor(int index, COLORREF colour, BOOL redraw) {
  if (index < 0 || index >= kColours) return kBadIndex;
  m_colours[index] = colour;
  m_colourSet[index] = TRUE;
  Redraw(redraw);
  return kOk;
}

int CODButton::GetColor(int index, COLORREF* colour) const {
  if (index < 0 || index >= kColours) return kBadIndex;
  if (colour) *colour = m_colours[index];
  return kOk;
}

// For the colour (200, 100, 50), a shade of 100 is cut to 55 and gives (255, 155, 105); a shade of
// -100 is cut to -50 and gives (150, 50, 0). The result counts as set by the caller.
int CODButton::ShiftColor(int index, int shade, BOOL redraw) {
  if (index < 0 || index >= kColours) return kBadIndex;
  if (shade < -255 || shade > 255) return kBadRange;
  const COLORREF c = m_colours[index];
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  // Limited so that the channel nearest its limit just reaches it: the hue stays.
  if (shade > 0) shade = std::min(shade, 255 - std::max({r, g, b}));
  else shade = std::max(shade, -std::min({r, g, b}));
  m_colours[index] = RGB(r + shade, g + shade, b + shade);
  m_colourSet[index] = TRUE;
  Redraw(redraw);
  return kOk;
}

void CODButton::SetDefaultColors(BOOL redraw) {
  std::copy(std::begin(Look().colours), std::end(Look().colours), m_colours);
  std::fill(std::begin(m_colourSet), std::end(m_colourSet), FALSE);
  Redraw(redraw);
}

void CODButton::SetFont(CFont* font, BOOL redraw) {
  if (font && font->m_hObject) ::GetObjectA(font->m_hObject, sizeof m_font, &m_font);
  Redraw(redraw);
}

// The button owns the cursor: the old one is destroyed first, so after a failed load there is
// none. An id of 0 just removes it.
int CODButton::SetHoverCursor(int id, BOOL redraw) {
  if (m_hoverCursor) DestroyCursor(m_hoverCursor);
  m_hoverCursor = nullptr;
  int result = kOk;
  if (id) {
    m_hoverCursor = ODLoadCursor(id);
    if (!m_hoverCursor) result = kNoImage;
  }
  Redraw(redraw);
  return result;
}

void CODButton::SetTransparent(BOOL redraw) {
  m_transparent = TRUE;
  m_background.Reset();  // taken again at the next paint
  Redraw(redraw);
}

int CODButton::TakeBackgroundSnapshot(CDC* parentDC) {
  if (!m_transparent || !parentDC || !m_hWnd) return kBadRange;
  CRect client, window;
  GetClientRect(&client);
  GetWindowRect(&window);
  // The parent's DC counts from the parent's client corner, so the screen position is converted: a
  // button at (130, 70) in a parent whose client area starts at (100, 50) lies at (30, 20).
  GetParent()->ScreenToClient(&window);
  m_background.Capture(parentDC, client, window.TopLeft());
  return kOk;
}

void CODButton::SetLink(LPCSTR text) {
  m_link[0] = '\0';
  if (!text) return;
  // strncpy writes no closing zero when the text fills the space, so the last byte is set by hand.
  std::strncpy(m_link, text, sizeof m_link - 1);
  m_link[sizeof m_link - 1] = '\0';
}

void CODButton::SetSound(LPCSTR name, HMODULE module, BOOL forClick, BOOL async) {
  Sound& sound = m_sounds[forClick ? 1 : 0];
  // Zeroes the file buffer too, which leaves a closing zero after the shorter copies below. The
  // name may point into this same entry, so a Sound copied elsewhere would still point here.
  sound = Sound{};
  if (!name) return;
  if (module) {
    sound.module = module;
    sound.flags = SND_RESOURCE;
    // A resource named by text is copied like a file name, so the caller's buffer may go.
    if (IS_INTRESOURCE(name)) {
      // A numeric id is carried in the pointer itself; there is no text to copy.
      sound.name = name;
    } else {
      std::strncpy(sound.file, name, sizeof sound.file - 1);
      sound.name = sound.file;
    }
  } else {
    std::strncpy(sound.file, name, sizeof sound.file - 1);
    sound.name = sound.file;
    sound.flags = SND_FILENAME;
  }
  // SND_NODEFAULT keeps Windows from playing its default sound when this one is not found.
  sound.flags |= SND_NODEFAULT | SND_NOWAIT | (async ? SND_ASYNC : 0);
}

// Takes the slot SetSound filled, 1 for the click and 0 for the other sound; an empty slot stays
// silent.
void CODButton::PlaySoundOf(int which) {
  const Sound& sound = m_sounds[which];
  if (sound.name) PlaySoundA(sound.name, sound.module, sound.flags);
}
