// Reading dialog templates with the bounded reader.
//
// Standard form                          Extended form
//   u32 style                              u16 version (1), u16 0xFFFF
//   u32 extended style                     u32 help id, u32 extended style, u32 style
//   u16 item count                         u16 item count
//   i16 x, y, cx, cy                       i16 x, y, cx, cy
//   menu, class: name-or-ordinal           menu, class: name-or-ordinal
//   title: UTF-16, zero-ended              title
//   [DS_SETFONT] u16 points, face          [DS_SETFONT] u16 points, u16 weight, u8 italic,
//                                                       u8 charset, face
// then each item, aligned to four bytes from the template's start:
//   u32 style, u32 extended style          u32 help id, u32 extended style, u32 style
//   i16 x, y, cx, cy, u16 id               i16 x, y, cx, cy, u32 id
//   class, title: name-or-ordinal; u16 size of the creation data, then the data
// A name-or-ordinal is 0x0000 (none), 0xFFFF and a u16 ordinal, or a zero-ended UTF-16 text.
#include "dialog_template.h"

#include "bounded_reader.h"
#include "res_format.h"
#include "win_dialog.h"

namespace tarvo::user {
namespace {

using kernel::BoundedReader;

TemplateName ReadName(BoundedReader& r) {
  TemplateName name;
  size_t at = r.Pos();
  WORD first = r.U16();
  if (r.Failed() || first == 0) return name;
  name.present = true;
  if (first == 0xFFFF) {
    name.isOrdinal = true;
    name.ordinal = r.U16();
    return name;
  }
  r.Seek(at);
  name.text = kernel::NarrowOf(r.Utf16z());
  return name;
}

void ReadFont(BoundedReader& r, DialogTemplate& t) {
  t.hasFont = true;
  t.pointSize = r.U16();
  if (t.extended) {
    t.weight = r.U16();
    uint8_t two[2] = {};  // left so when the template ends first
    r.Bytes(two, 2);
    t.italic = two[0];
    t.charset = two[1];
  }
  t.face = kernel::NarrowOf(r.Utf16z());
}

void ReadItem(BoundedReader& r, bool extended, DialogItemTemplate& item) {
  r.Align4();
  if (extended) {
    item.helpId = r.U32();
    item.exStyle = r.U32();
    item.style = r.U32();
  } else {
    item.style = r.U32();
    item.exStyle = r.U32();
  }
  item.x = static_cast<short>(r.U16());
  item.y = static_cast<short>(r.U16());
  item.cx = static_cast<short>(r.U16());
  item.cy = static_cast<short>(r.U16());
  item.id = extended ? r.U32() : r.U16();
  item.className = ReadName(r);
  item.title = ReadName(r);
  WORD extra = r.U16();
  if (extra && !r.Failed()) {
    // The control is handed the data behind its size word, as the platform hands it.
    if (extra > r.Left()) {
      r.Fail();
      return;
    }
    item.data.resize(sizeof(WORD) + extra);
    item.data[0] = static_cast<uint8_t>(extra & 0xFF);
    item.data[1] = static_cast<uint8_t>(extra >> 8);
    r.Bytes(item.data.data() + sizeof(WORD), extra);
  }
}

}  // namespace

const char* PredefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return nullptr;
  }
}

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size) {
  if (!data) return std::nullopt;
  BoundedReader r(data, size);
  DialogTemplate t;
  WORD first = r.U16(), second = r.U16();
  t.extended = first == 1 && second == 0xFFFF;
  if (t.extended) {
    t.helpId = r.U32();
    t.exStyle = r.U32();
    t.style = r.U32();
  } else {
    r.Seek(0);
    t.style = r.U32();
    t.exStyle = r.U32();
  }
  WORD count = r.U16();
  t.x = static_cast<short>(r.U16());
  t.y = static_cast<short>(r.U16());
  t.cx = static_cast<short>(r.U16());
  t.cy = static_cast<short>(r.U16());
  t.menu = ReadName(r);
  t.className = ReadName(r);
  t.title = kernel::NarrowOf(r.Utf16z());
  if (t.style & DS_SETFONT) ReadFont(r, t);
  if (r.Failed()) return std::nullopt;
  // Each item takes at least its fixed head, so a count the bytes cannot hold is refused before
  // anything is reserved for it.
  size_t head = t.extended ? 24 : 18;
  if (static_cast<size_t>(count) * head > r.Left()) return std::nullopt;
  t.items.resize(count);
  for (DialogItemTemplate& item : t.items) {
    ReadItem(r, t.extended, item);
    if (r.Failed()) return std::nullopt;
  }
  return t;
}

}  // namespace tarvo::user
