// The Edit control's state and the parts its sources share: text boundaries (double-byte aware),
// lines, and the view (layout, hit testing, scrolling, painting).
#pragma once

#include <string>
#include <vector>

#include "control_base.h"

namespace tarvo::user {

struct EditState {
  std::string text;
  size_t anchor = 0;  // the selection runs from the anchor to the caret
  size_t caret = 0;
  size_t limit = 30000;
  bool modified = false;
  char passwordChar = 0;
  HFONT font = nullptr;
  int scrollX = 0;        // pixels scrolled off the left
  size_t firstLine = 0;   // first line shown (multi-line)
  bool focused = false;
  bool tracking = false;  // selecting with the mouse
  unsigned char lead = 0;  // first byte of a double-byte character being typed
  std::string undoText;
  size_t undoCaret = 0;
  bool canUndo = false;
};

struct EditLine {
  size_t start;
  size_t end;  // before the line break
};

// Byte positions that start characters: a byte of 0x81 or more leads a pair, CR LF is one step.
size_t NextBoundary(const std::string& text, size_t pos);
size_t PrevBoundary(const std::string& text, size_t pos);
// The lines of a text, split at CR LF (or a lone LF).
std::vector<EditLine> SplitLines(const std::string& text);
size_t LineOf(const std::vector<EditLine>& lines, size_t pos);

// The view.
int LineHeight(HWND edit, const EditState& s);
// Client position of a text position, and the text position nearest a client point.
POINT PositionOf(HWND edit, const EditState& s, size_t pos);
size_t PositionAt(HWND edit, const EditState& s, POINT p);
// Scrolls so that the caret shows and moves the system caret there.
void ShowCaretAt(HWND edit, EditState& s);
void PaintEdit(HWND edit, const EditState& s);

}  // namespace tarvo::user
