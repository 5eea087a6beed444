// CODDialog's look and life: its theme section, the values a caller set, the start of its window
// (marks, animation owners, frame sizes), the client background, timers, title text and tooltip.
#include "od_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "od_button.h"
#include "od_mem_dc.h"
#include "od_static.h"
#include "od_theme.h"

IMPLEMENT_DYNAMIC(CODDialog, CDialog)

CODCaption::Settings CODDialog::s_caption;
CODDialog::Settings CODDialog::s_look;

namespace {

constexpr char kDialogSection[] = "ODDialog";
// The order must match the part indices of CODBorder: the name at index i fills picture i of the
// border in LoadFramePictures, with the four sides ahead of the four corners. LoadThemeSettings
// builds the keys from these words, so index 4 gives "EdgeLeftTopImg" and "BorderLeftTopImg".
constexpr const char* kFramePlaces[CODDialog::kFrameNames] = {"Left",    "Right",    "Top",        "Bottom",
                                                              "LeftTop", "RightTop", "LeftBottom", "RightBottom"};

// The name already held is passed as the default, so a key the theme leaves out keeps it. The
// answer goes to a separate buffer first because the same array is still in use as that default.
void ReadName(LPCSTR key, char (&name)[128]) {
  char value[128];
  ODGetString(kDialogSection, key, name, value, sizeof value);
  std::memcpy(name, value, sizeof value);
}

COLORREF ReadColour(LPCSTR key, COLORREF def) {
  return static_cast<COLORREF>(ODGetColor(kDialogSection, key, static_cast<int>(def)));
}

}  // namespace

CODDialog::Settings::Settings() : clientStart(GetSysColor(COLOR_3DFACE)), clientEnd(GetSysColor(COLOR_3DFACE)) {}

// Changes the class-wide look only. A dialog takes it over when it is constructed, through Init,
// or when ApplyTheme runs, so open dialogs keep their old look until the theme message reaches
// them.
void CODDialog::LoadThemeSettings() {
  CODCaption::Settings::Read(kDialogSection, &s_caption);
  ReadName("ClientBkImg", s_look.clientImage);
  // The current value is the default here too; before any theme it is 0xFF0000, which is blue,
  // since a COLORREF holds its bytes as 0x00BBGGRR.
  s_look.border = ReadColour("BorderColor", s_look.border);
  s_look.clientStart = ReadColour("ClientStartColor", s_look.clientStart);
  s_look.clientEnd = ReadColour("ClientEndColor", s_look.clientEnd);
  s_look.clientBkMode = ODGetInt(kDialogSection, "ClientBkMode", s_look.clientBkMode);
  for (int i = 0; i < kFrameNames; ++i) ReadName((std::string("Edge") + kFramePlaces[i] + "Img").c_str(), s_look.edges[i]);
  for (int i = 0; i < kFrameNames; ++i)
    ReadName((std::string("Border") + kFramePlaces[i] + "Img").c_str(), s_look.borders[i]);
}

CODDialog::CODDialog() { Init(); }

CODDialog::CODDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  Init();
  // Holds until TakeBorderWidths finds a centre picture for the caption and takes that picture's
  // height instead.
  m_nCaptionHeight = 20;
}

// Gives the object its own copy of the look, so a caller can change colours or mode before the
// window exists without touching other dialogs.
void CODDialog::Init() {
  m_look = s_look;
  m_gradient.SetColors(m_look.clientStart, m_look.clientEnd);
}

CODDialog::~CODDialog() { m_clientImage.StopAnimation(FALSE); }

// ---- settings ----

void CODDialog::SetClientColors(COLORREF start, COLORREF end) {
  // With (-1, blue) the start stays and the end turns blue; with (red, -1) both become red. The
  // flag set below makes ApplyTheme keep both colours, even when the caller gave just one.
  if (start != static_cast<COLORREF>(-1)) m_look.clientStart = start;
  m_look.clientEnd = end == static_cast<COLORREF>(-1) ? m_look.clientStart : end;
  m_bClientColoursSet = TRUE;
  m_gradient.SetColors(m_look.clientStart, m_look.clientEnd);
  if (GetSafeHwnd()) Invalidate();
}

int CODDialog::SetClientBkMode(int mode) {
  const int old = std::exchange(m_look.clientBkMode, mode);
  m_bClientBkModeSet = TRUE;
  // Invalidate only marks the window for a later paint, so the picture loaded below is in place by
  // the time the background is drawn.
  if (old != mode && GetSafeHwnd()) Invalidate();
  m_clientImage.Clear();
  if (mode == 1) {
    ODLoadImageFromSpec(m_look.clientImage, &m_clientImage);
    m_clientImage.SetDrawMode(CODImage::kTiled);
  }
  return old;
}

// Returns the former text, and null counts as empty. The tooltip window learns of the change at
// the next relayed message, when UpdateTipText passes m_tipText on.
std::string CODDialog::SetTooltipText(LPCSTR text) { return std::exchange(m_tipText, text ? text : ""); }

void CODDialog::CreateTooltip() {
  // A second call does not create the tooltip again; it just refreshes its text.
  if (m_tooltip.GetSafeHwnd()) {
    m_tooltip.UpdateTipText(m_tipText.c_str(), m_hWnd, 0);
    return;
  }
  if (!m_tooltip.Create(this)) return;
  m_tooltip.AddTool(m_hWnd, m_tipText.c_str());
  m_tooltip.Enable(TRUE);
  // Setting a maximum width lets the tooltip wrap longer texts over several lines; without one it
  // stays on a single line.
  m_tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
}

void CODDialog::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_tooltip.GetSafeHwnd()) {
    m_tooltip.UpdateTipText(m_tipText.c_str(), m_hWnd, 0);
    MSG record{m_hWnd, message, wParam, lParam, 0, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
    m_tooltip.RelayEvent(&record);
  }
  SendMessage(WM_NCPAINT, 0, 0);
}

// Reaches `window` itself and its direct children, not deeper levels. Windows without the mark
// that OnInitDialog sets are passed over, and the walk goes on to their siblings.
void CODDialog::Broadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL send) {
  const auto deliver = [&](HWND target) {
    if (GetPropA(target, kODDialogMark.property) != reinterpret_cast<HANDLE>(kODDialogMark.value)) return;
    if (send) SendMessageA(target, message, wParam, lParam);
    else PostMessageA(target, message, wParam, lParam);
  };
  deliver(window);
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) deliver(child);
}

// ---- theme ----

void CODDialog::ApplyTheme() {
  m_caption.LoadSettings(s_caption);
  // The copy is needed because the next line overwrites the whole look. What a caller set is then
  // put back by its flag: after SetClientColors alone, the two colours survive while mode, border
  // colour and picture names follow the theme.
  const Settings own = m_look;
  m_look = s_look;
  if (m_bClientColoursSet) m_look.clientStart = own.clientStart, m_look.clientEnd = own.clientEnd;
  if (m_bClientBkModeSet) m_look.clientBkMode = own.clientBkMode;
  m_clientImage.Clear();
  if (m_look.clientBkMode == 1) {
    ODLoadImageFromSpec(m_look.clientImage, &m_clientImage);
    m_clientImage.SetDrawMode(CODImage::kTiled);
  }
  LoadFramePictures();
  m_border.SetBorderColor(m_look.border, 0);
  m_gradient.SetColors(m_look.clientStart, m_look.clientEnd);
  // Pictures of several frames run on the dialog's timers (single frames stay still).
  for (int i = 0; i < CODCaption::kPictures; ++i) m_caption.GetPicture(i).StartAnimation();
  m_clientImage.StartAnimation();
  for (CODImage& picture : m_border.m_images) picture.StartAnimation();
}

void CODDialog::LoadFramePictures() {
  const bool caption = (GetStyle() & WS_CAPTION) == WS_CAPTION;
  for (int i = 0; i < kFrameNames; ++i) {
    // A dialog without a full caption uses the "Border" name and falls back to the "Edge" name of
    // the same place when that one is empty.
    const char* name = caption || !m_look.borders[i][0] ? m_look.edges[i] : m_look.borders[i];
    CODImage& picture = m_border.m_images[i];
    picture.Clear();
    ODLoadImageFromSpec(name, &picture);
    // The sides repeat their picture along their length; the corners draw theirs once.
    picture.SetDrawMode(i <= CODBorder::kBottom ? CODImage::kTiled : CODImage::kAtOrigin);
  }
}

// ---- the window's start ----

void CODDialog::AttachParts() {
  // The timer ids set here are decoded again in OnTimer, so both must change together. The ranges
  // are 60001 to 60003 for the bar, 60004 for the text, 60005 for the client, 60006 to 60010 for
  // the buttons and 60011 to 60018 for the frame.
  for (int i = CODCaption::kStart; i <= CODCaption::kEnd; ++i)
    m_caption.GetPicture(i).SetOwner(this, kTitleStartTimer + i, FALSE);
  m_caption.GetText().Attach(this, kTextTimer, FALSE);
  m_clientImage.SetOwner(this, kClientTimer, TRUE);
  for (int i = CODCaption::kSysMenu; i < CODCaption::kPictures; ++i)
    m_caption.GetPicture(i).SetOwner(this, kTitleButtonTimer + i - CODCaption::kSysMenu, FALSE);
  // The frame is non-client: a frame picture's step repaints the frame, not the client.
  for (int i = 0; i < CODBorder::kParts; ++i) m_border.m_images[i].SetOwner(this, kBorderTimer + i, FALSE);
  m_caption.GetText().SetBlockAlign(1);
}

void CODDialog::TakeBorderWidths() {
  int widths[4];
  m_border.GetBorderWidths(widths);  // left, top, right, bottom
  // Slots run left, top, right, bottom, while the parts run left, right, top, bottom, hence the
  // explicit pairs below. A side takes its picture's thickness: a left picture of 6 by 40 gives
  // width 6, a top one of 30 by 4 gives 4. A side without a picture keeps its width.
  const auto take = [&](int part, int slot, bool across) {
    const CODImage& picture = m_border.m_images[part];
    if (!picture.IsEmpty()) widths[slot] = across ? picture.GetSize().cx : picture.GetSize().cy;
  };
  take(CODBorder::kLeft, 0, true);
  take(CODBorder::kRight, 2, true);
  take(CODBorder::kTop, 1, false);
  take(CODBorder::kBottom, 3, false);
  m_border.SetBorderWidths(widths, nullptr);
  const CODImage& centre = m_caption.GetPicture(CODCaption::kCenter);
  if (!centre.IsEmpty()) m_nCaptionHeight = centre.GetSize().cy;
}

BOOL CODDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (!result) return result;
  // Broadcast recognises the dialog by this mark, so it gets no broadcast message before this
  // point.
  ODMarkWindow(m_hWnd, kODDialogMark);
  AttachParts();
  // The title the template gave, as the window stored it, goes to the caption.
  char title[256] = {};
  // Asked past WindowProc on purpose: WM_GETTEXT there answers from the caption, which has no
  // title until a WM_SETTEXT arrives. SetWindowText then sends that message, and WindowProc fills
  // the caption.
  CWnd::DefWindowProc(WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title));
  SetWindowText(title);
  // The order matters: ApplyTheme loads the pictures, TakeBorderWidths reads their sizes, and
  // FitFrameToTemplate at the end needs the resulting widths and caption height.
  ApplyTheme();
  TakeBorderWidths();
  // The style is saved and given to the caption before WS_SYSMENU is removed, so the caption still
  // sees the style the template asked for.
  m_dwSavedStyle = GetStyle();
  m_caption.SetWindowStyle(m_dwSavedStyle);
  ModifyStyle(WS_SYSMENU, 0);
  LOGFONTA font{};
  if (HFONT handle = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
      handle && GetObjectA(handle, sizeof font, &font))
    m_caption.GetText().SetFont(font);
  MakeChoiceButtonsSeeThrough();
  FitFrameToTemplate();
  return result;
}

// The template's size becomes the client inside the skinned frame: the system frame the window
// was made with is taken off first. Without caption or border nothing is added: the client stays.
void CODDialog::FitFrameToTemplate() {
  const bool caption = HasFullCaption();
  if (!caption && !(GetStyle() & WS_BORDER)) {
    // SWP_FRAMECHANGED forces a new WM_NCCALCSIZE even though the size does not change.
    SetWindowPos(nullptr, 0, 0, m_nWndWidth, m_nWndHeight, SWP_NOZORDER | SWP_NOMOVE | SWP_FRAMECHANGED);
    return;
  }
  int widths[4];  // left, top, right, bottom
  m_border.GetBorderWidths(widths);
  // For a client of 300 by 200 in a system frame of 6 by 28, the window is 306 by 228. With
  // borders of 4 and a caption of 24 it becomes 306 - 6 + 8 = 308 by 228 - 28 + 24 + 4 = 228. A
  // caption takes the place of the top border and is not added to it.
  const int width = m_nWndWidth - m_systemFrame.cx + widths[0] + widths[2];
  const int height = m_nWndHeight - m_systemFrame.cy + (caption ? m_nCaptionHeight : widths[1]) + widths[3];
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_FRAMECHANGED);
}

void CODDialog::Refit() {
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOZORDER | SWP_NOMOVE | SWP_FRAMECHANGED);
}

// ---- messages ----

BOOL CODDialog::PreTranslateMessage(MSG* msg) {
  if (m_tooltip.GetSafeHwnd()) {
    // Refreshed before the relay, so a text set since the last message shows without any call from
    // SetTooltipText.
    m_tooltip.UpdateTipText(m_tipText.c_str(), m_hWnd, 0);
    m_tooltip.RelayEvent(msg);
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CODDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // ApplyTheme reads the window style and Refit resizes the window, so both need a live handle.
  // The message still goes on to the default processing.
  if (message == ODThemeChangeMessage() && m_hWnd) {
    ApplyTheme();
    Refit();
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

LRESULT CODDialog::GetTitle(WPARAM size, LPSTR buffer) const {
  if (!buffer || size == 0) return 0;
  const std::string text = m_bTitleEmpty ? std::string() : const_cast<CODCaption&>(m_caption).GetText().GetText();
  // Room is kept for the terminator, and a double-byte character is not cut in half.
  size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
  size_t whole = 0;
  // Walks whole characters, counting a byte from 0x80 up as the first of a pair. With a buffer of
  // 5, count is at most 4; for three ASCII letters and a double-byte character the walk stops at
  // 3, since 3 + 2 exceeds 4, and 3 is returned.
  while (whole < count) {
    const size_t step = static_cast<unsigned char>(text[whole]) >= 0x80 ? 2 : 1;
    if (whole + step > count) break;
    whole += step;
  }
  std::memcpy(buffer, text.data(), whole);
  buffer[whole] = '\0';
  return static_cast<LRESULT>(whole);
}

LRESULT CODDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // The title is kept in the caption and the message also goes on to the base class, so the
      // window stores its own copy.
      m_bTitleEmpty = !text || !*text;
      m_caption.SetTitle(text ? text : "");
      break;
    }
    case WM_GETTEXT: return GetTitle(wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return m_bTitleEmpty ? 0 : static_cast<LRESULT>(m_caption.GetText().GetText().size());
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CODDialog::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CODMemDC buffer(dc, &client);
  if (m_look.clientBkMode == 1 && !m_clientImage.IsEmpty())
    m_clientImage.Draw(&buffer, &client, 0);
  else
    m_gradient.Fill(&buffer, &client, 0, -1, 0);
  // Must come while the buffer holds the background alone: the buttons copy their part of it to
  // paint themselves over.
  RefreshChildrenBackgrounds(&buffer);
  return TRUE;
}

void CODDialog::OnPaint() {
  // BeginPaint in the constructor has WM_ERASEBKGND sent and validates the window; without it
  // WM_PAINT would keep coming.
  CPaintDC validate(this);  // the background is all the dialog paints
}

namespace {

// The library's own control behind a child window, when it is of the named class.
template <class Control>
Control* ChildOfClass(HWND child, const char* name) {
  CWnd* own = CWnd::FromHandlePermanent(child);
  // The name must match exactly, so an object of a derived class is not taken. That match is what
  // makes the static_cast below valid.
  if (!own || std::strcmp(own->GetRuntimeClass()->m_lpszClassName, name) != 0) return nullptr;
  return static_cast<Control*>(own);
}

}  // namespace

void CODDialog::RefreshChildrenBackgrounds(CDC* dc) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (CODStatic* label = ChildOfClass<CODStatic>(child, "CODStatic")) {
      label->Invalidate();
    } else if (CODButton* button = ChildOfClass<CODButton>(child, "CODButton")) {
      CRect place;
      button->GetWindowRect(&place);
      ScreenToClient(&place);
      // A button outside the area being painted keeps its earlier copy, as the buffer need not
      // hold valid background there.
      if (!dc->RectVisible(&place)) continue;
      button->TakeBackgroundSnapshot(dc);
      button->Invalidate();
    }
  }
}

void CODDialog::MakeChoiceButtonsSeeThrough() {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    CODButton* button = ChildOfClass<CODButton>(child, "CODButton");
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
    // Bit 0x2 is set in BS_CHECKBOX (2) and BS_AUTOCHECKBOX (3) but not in BS_AUTORADIOBUTTON (9),
    // which is therefore compared by its full four-bit type.
    if (button && ((style & 0xFF & 0x2) || (style & 0xF) == BS_AUTORADIOBUTTON)) button->SetTransparent(FALSE);
  }
}

void CODDialog::OnTimer(UINT_PTR id) {
  // The tests below rely on the ranges rising in the order of the enum. For example, 60008 runs
  // the caption picture at kSysMenu + 2, and 60013 runs frame picture 2.
  if (id >= kTitleStartTimer && id <= kLastTimer && id != kTextTimer) {
    if (id < kTextTimer) m_caption.GetPicture(static_cast<int>(id - kTitleStartTimer)).Run();
    else if (id == kClientTimer) m_clientImage.Run();
    else if (id < kBorderTimer) m_caption.GetPicture(CODCaption::kSysMenu + static_cast<int>(id - kTitleButtonTimer)).Run();
    else m_border.m_images[id - kBorderTimer].Run();
  } else if (id == kTextTimer) {
    m_caption.GetText().Advance();
  }
  Default();
}

// Goes on after a failure, so one run logs every control that is missing or named twice. An empty
// list gives TRUE.
BOOL CODDialog::HasThemeControls(const char* section, std::initializer_list<ThemeControl> controls) const {
  BOOL all = TRUE;
  char line[160] = {};
  for (auto control = controls.begin(); control != controls.end(); ++control) {
    // A control is bound to one object only: a second key naming it cannot be bound.
    const auto same = std::find_if(controls.begin(), control, [&](const ThemeControl& c) { return c.id == control->id; });
    // The search covers just the entries before this one and returns `control` when none has its
    // id. With ids 5, 7, 5 the first two pass this test and the third is logged together with the
    // first one's key.
    if (same != control)
      std::snprintf(line, sizeof line, "%s: the theme names control %d for both %s and %s\r\n", section, control->id,
                    same->key, control->key);
    else if (!::GetDlgItem(m_hWnd, control->id))
      std::snprintf(line, sizeof line, "%s: the dialog template has no control %s=%d\r\n", section, control->key,
                    control->id);
    else
      continue;
    OutputDebugStringA(line);
    all = FALSE;
  }
  return all;
}
