// Icon and resource helpers: copies of string and dialog resources, a bitmap's DIB, icon groups
// of a module written out as .ico files, and icons built from .ico data, bitmaps and other icons.
#pragma once

#include <string>
#include <vector>

#include "afx_coll.h"
#include "windows.h"

/// .ico file header and entry (little-endian, packed as on disk).
#pragma pack(push, 1)
struct TWIcoHeader {
  WORD reserved;
  WORD type;  // 1 for icons
  WORD count;
};
struct TWIcoEntry {
  BYTE width;
  BYTE height;
  BYTE colorCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInRes;
  DWORD imageOffset;  // from the file start
};
/// An entry of an icon group resource: the image is the RT_ICON resource `id`.
struct TWIconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colorCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInRes;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(TWIcoHeader) == 6);
static_assert(sizeof(TWIcoEntry) == 16);
static_assert(sizeof(TWIconGroupEntry) == 14);

/// Resource names found by enumeration: integer ids or copied strings.
class CTWResNameList : public CObject {
  DECLARE_DYNAMIC(CTWResNameList)

 public:
  void Add(LPCSTR name);
  int GetCount() const { return static_cast<int>(names_.size()); }
  /// The name as FindResource takes it (an id in MAKEINTRESOURCE form or the text); NULL outside.
  LPCSTR GetAt(int index) const;
  /// Stores the count and one 32-bit value per name (an id; a text name as the value
  /// kTextName followed by its text), or loads a list so stored in place of this one's names.
  void Serialize(CArchive& ar) override;

  static constexpr DWORD kTextName = 0xFFFFFFFFu;

 private:
  struct Name {
    WORD id;
    std::string text;
  };
  std::vector<Name> names_;
};

/// Copies string `id` (isString) or the dialog resource `name` in `language` into a new buffer
/// (*out, free with delete[]); returns its length, 0 (no buffer) when missing.
DWORD LoadResourceCopy(char** out, HMODULE module, LPCSTR name, BOOL isString, WORD language);
/// The dialog resource `name` copied into a new buffer (*out, free with delete[]); its size or 0.
DWORD CopyDialogResource(void** out, HMODULE module, LPCSTR name);

/// The bitmap's header and colour table (16 and 32 bits as plain RGB) in *info, and with `bits`
/// its rows, in new buffers the caller frees with delete[].
bool GetBitmapDIB(HBITMAP bitmap, BITMAPINFO** info, BYTE** bits);

/// Writes the icon group `group` of the module at `modulePath` (loaded as data) as an .ico file.
bool ExtractIconGroup(LPCSTR modulePath, LPCSTR group, LPCSTR outputPath);
/// The same for the index-th icon group the module lists (0-based, enumeration order).
bool ExtractIconGroups(LPCSTR modulePath, int index, LPCSTR outputPath);

/// The animated cursor `id` (resource type "ANICURSORS") of the current resource module; NULL
/// when it is missing or not a cursor.
HCURSOR LoadAniCursor(WORD id);
/// An icon of the first image of .ico data; NULL for what is not icon data (cursor files too).
HICON CreateIconFromIcoData(const BYTE* data, DWORD size);
/// Writes the icon to a new .ico file at `path`, or with `append` adds it to the .ico file there
/// (made when missing); false when the icon, the file or a write fails.
bool SaveIconFile(HICON icon, LPCSTR path, bool append);
/// A new icon whose colour image is the icon's in grey (black stays black), with its mask; NULL
/// when the icon has no colour image.
HICON MakeGrayIcon(HICON icon);
/// An icon of a 16-bit bitmap whose pixels of the top-left pixel's colour are transparent (hot
/// spot at the centre); NULL for other depths.
HICON IconFromBitmap16(HBITMAP bitmap);
