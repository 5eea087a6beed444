// Icon and resource helpers over the module's resources and GDI.
#include "icon_helpers.h"

#include <cstring>
#include <memory>

#include "afx.h"
#include "gdi_scope.h"

using tarvo::gdi_scope::ScreenDC;

// Copies string and dialog resources into buffers the caller owns, turns a bitmap into DIB form
// and rebuilds .ico files from the icon groups of another module. Extraction by index collects the
// group names in a CTWResNameList, picks one and continues as extraction by name, which gathers
// the whole file in memory before the output is opened. Resource pointers lead into the loaded
// module, so what is needed from them is copied before the module is freed.
IMPLEMENT_DYNAMIC(CTWResNameList, CObject)

void CTWResNameList::Add(LPCSTR name) {
  // An integer name carries its id in the pointer value, so 101 is kept as id 101 with empty text.
  // Other names are copied, since an enumeration's string need not outlive its callback.
  if (IS_INTRESOURCE(name)) {
    names_.push_back(Name{static_cast<WORD>(reinterpret_cast<uintptr_t>(name)), {}});
  } else {
    names_.push_back(Name{0, name});
  }
}

LPCSTR CTWResNameList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const Name& n = names_[static_cast<size_t>(index)];
  // Empty text marks an integer id. A text pointer leads into the list and is good only until
  // names_ changes or the list is destroyed.
  return n.text.empty() ? MAKEINTRESOURCEA(n.id) : n.text.c_str();
}

void CTWResNameList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(names_.size());
    for (const Name& n : names_) {
      if (n.text.empty()) {
        ar << static_cast<DWORD>(n.id);
      } else {
        // The marker cannot be taken for an id, as ids end at 0xFFFF: id 5 and text AB are stored
        // as 2, 5, 0xFFFFFFFF, AB.
        ar << kTextName << CString(n.text.c_str());
      }
    }
    return;
  }
  DWORD count = 0;
  ar >> count;
  std::vector<Name> loaded;  // a failed load leaves the list as it was
  for (DWORD i = 0; i < count; ++i) {
    DWORD value = 0;
    ar >> value;
    if (value == kTextName) {
      CString text;
      ar >> text;
      // Empty text would turn into an id entry in names_, so it is refused like a value from
      // 0x10000 to 0xFFFFFFFE.
      if (text.IsEmpty()) AfxThrowArchiveException(CArchiveException::badIndex);
      loaded.push_back(Name{0, static_cast<LPCSTR>(text)});
    } else if (value <= 0xFFFF) {
      loaded.push_back(Name{static_cast<WORD>(value), {}});
    } else {
      AfxThrowArchiveException(CArchiveException::badIndex);
    }
  }
  names_ = std::move(loaded);
}

namespace {

// The bytes of a resource; empty when it is missing.
struct ResourceBytes {
  const BYTE* data = nullptr;
  DWORD size = 0;
};

ResourceBytes Locate(HMODULE module, HRSRC found) {
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return ResourceBytes{static_cast<const BYTE*>(data), SizeofResource(module, found)};
}

DWORD CopyOut(const ResourceBytes& r, void** out) {
  // A missing or zero-length resource leaves *out untouched.
  if (!r.data || !r.size) return 0;
  BYTE* copy = new BYTE[r.size];
  std::memcpy(copy, r.data, r.size);
  *out = copy;
  return r.size;
}

}  // namespace

DWORD LoadResourceCopy(char** out, HMODULE module, LPCSTR name, BOOL isString, WORD language) {
  if (!out) return 0;
  if (isString) {
    auto* buffer = new char[1024];
    // The string id travels in the pointer value of name. The length leaves out the terminating
    // null, and text beyond 1023 characters is cut.
    int length = LoadStringA(module, static_cast<UINT>(reinterpret_cast<uintptr_t>(name)), buffer, 1024);
    if (length <= 0) {
      delete[] buffer;
      return 0;
    }
    *out = buffer;
    return static_cast<DWORD>(length);
  }
  void* copy = nullptr;
  DWORD size = CopyOut(Locate(module, FindResourceExA(module, RT_DIALOG, name, language)), &copy);
  if (size) *out = static_cast<char*>(copy);
  return size;
}

DWORD CopyDialogResource(void** out, HMODULE module, LPCSTR name) {
  if (!out) return 0;
  return CopyOut(Locate(module, FindResourceA(module, name, RT_DIALOG)), out);
}

bool GetBitmapDIB(HBITMAP bitmap, BITMAPINFO** info, BYTE** bits) {
  if (!bitmap || !info) return false;
  ScreenDC screen;
  // GetDIBits writes the colour table behind the header, and 256 colours are the most a DIB table
  // has: 40 + 256 * 4 = 1064 bytes.
  constexpr size_t kInfoRoom = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  std::unique_ptr<BYTE[]> block(new BYTE[kInfoRoom]());
  auto* bi = reinterpret_cast<BITMAPINFO*>(block.get());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // The zeroed block leaves biBitCount at 0, which makes GetDIBits fill in the header alone.
  if (!GetDIBits(screen.dc(), bitmap, 0, 0, nullptr, bi, DIB_RGB_COLORS)) return false;
  BITMAPINFOHEADER& h = bi->bmiHeader;
  // These depths can be reported as BI_BITFIELDS, which puts colour masks behind the header;
  // BI_RGB asks for the layout without them.
  if (h.biBitCount == 16 || h.biBitCount == 32) h.biCompression = BI_RGB;
  // Asked again with the depth set: the colour table and the image size of that layout.
  if (!GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(std::abs(h.biHeight)), nullptr, bi,
                 DIB_RGB_COLORS))
    return false;
  std::unique_ptr<BYTE[]> rows;
  if (bits) {
    // biSizeImage comes from the second query, so the rows cannot be allocated earlier. Neither
    // output is set until the last call that can fail has succeeded.
    rows.reset(new BYTE[h.biSizeImage]());
    if (!GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(std::abs(h.biHeight)), rows.get(), bi,
                   DIB_RGB_COLORS))
      return false;
    *bits = rows.release();
  }
  *info = reinterpret_cast<BITMAPINFO*>(block.release());
  return true;
}

namespace {

// A module loaded as data, freed when it goes.
class DataModule {
 public:
  explicit DataModule(LPCSTR path)
      : module_(path ? LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr) {}
  ~DataModule() {
    if (module_) FreeLibrary(module_);
  }
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// The .ico file of an icon group: header, one entry per image, then the RT_ICON images in order.
// The entries' sizes are those of the images found, so the offsets always match the bytes.
bool BuildIco(HMODULE module, const ResourceBytes& group, std::string* out) {
  TWIcoHeader header;
  // A missing group arrives with size 0 and ends here, before its null data is read.
  if (group.size < sizeof(header)) return false;
  std::memcpy(&header, group.data, sizeof(header));
  if (header.reserved != 0 || header.type != 1 || header.count == 0 ||
      group.size < sizeof(header) + size_t{header.count} * sizeof(TWIconGroupEntry))
    return false;
  std::string entries, images;
  // The first image follows the header and all entries: for 2 images that is 6 + 2 * 16 = 38, and
  // if the first has 744 bytes the second starts at 782.
  DWORD offset = sizeof(TWIcoHeader) + header.count * sizeof(TWIcoEntry);
  for (WORD i = 0; i < header.count; ++i) {
    TWIconGroupEntry g;
    std::memcpy(&g, group.data + sizeof(header) + i * sizeof(g), sizeof(g));
    ResourceBytes image = Locate(module, FindResourceA(module, MAKEINTRESOURCEA(g.id), RT_ICON));
    if (!image.data) return false;
    const TWIcoEntry e{g.width, g.height, g.colorCount, g.reserved, g.planes, g.bitCount, image.size, offset};
    entries.append(reinterpret_cast<const char*>(&e), sizeof(e));
    images.append(reinterpret_cast<const char*>(image.data), image.size);
    offset += image.size;
  }
  out->assign(reinterpret_cast<const char*>(&header), sizeof(header));
  *out += entries + images;
  return true;
}

bool WriteWhole(LPCSTR path, const std::string& bytes) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(file);
  return ok;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
  reinterpret_cast<CTWResNameList*>(list)->Add(name);
  return TRUE;
}

}  // namespace

bool ExtractIconGroup(LPCSTR modulePath, LPCSTR group, LPCSTR outputPath) {
  DataModule module(modulePath);
  if (!module.get() || !outputPath) return false;
  std::string ico;
  // The file is opened after BuildIco has succeeded, so a failed build does not truncate an
  // existing one.
  return BuildIco(module.get(), Locate(module.get(), FindResourceA(module.get(), group, RT_GROUP_ICON)),
                  &ico) &&
         WriteWhole(outputPath, ico);
}

bool ExtractIconGroups(LPCSTR modulePath, int index, LPCSTR outputPath) {
  CTWResNameList names;
  {
    // The scope frees this load before ExtractIconGroup loads the module again; the names survive
    // because the list holds ids and copies.
    DataModule module(modulePath);
    if (!module.get()) return false;
    EnumResourceNamesA(module.get(), RT_GROUP_ICON, CollectName, reinterpret_cast<LONG_PTR>(&names));
  }
  LPCSTR name = names.GetAt(index);
  return name && ExtractIconGroup(modulePath, name, outputPath);
}
