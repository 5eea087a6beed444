// The shell's file information. The stand-in has no file-type icons: every file shows the
// standard application icon, a folder the same, at the size asked for.
#include <cstring>

#include "win_files.h"
#include "win_gdi.h"
#include "win_gdi_text.h"
#include "win_shellapi.h"

namespace {

// The standard application icon drawn at `size` pixels, as a new icon.
HICON ApplicationIcon(int size) {
  HICON standard = LoadIconA(nullptr, IDI_APPLICATION);
  if (!standard) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ICONINFO made{TRUE, static_cast<DWORD>(size / 2), static_cast<DWORD>(size / 2), CreateBitmap(size, size, 1, 1, nullptr),
                CreateCompatibleBitmap(screen, size, size)};
  HGDIOBJ old = SelectObject(dc, made.hbmMask);
  DrawIconEx(dc, 0, 0, standard, size, size, 0, nullptr, DI_MASK);
  SelectObject(dc, made.hbmColor);
  DrawIconEx(dc, 0, 0, standard, size, size, 0, nullptr, DI_IMAGE);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  HICON icon = CreateIconIndirect(&made);
  DeleteObject(made.hbmMask);
  DeleteObject(made.hbmColor);
  return icon;
}

}  // namespace

DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags) {
  if (!path || !info || size < sizeof(SHFILEINFOA)) return 0;
  if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
    attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  }
  std::memset(info, 0, sizeof *info);
  if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = attributes;
  if (flags & SHGFI_DISPLAYNAME) {
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    std::strncpy(info->szDisplayName, name, MAX_PATH - 1);
  }
  if (flags & SHGFI_ICON) {
    info->hIcon = ApplicationIcon((flags & SHGFI_SMALLICON) ? 16 : 32);
    if (!info->hIcon) return 0;
  }
  return 1;
}
