// The folder image: a folder's files and subfolders packed into one block, and unpacked again.
//
// Image: flag byte (0xFE plain, else the compressed-buffer form of what follows), then records:
//   0, name NUL, records of the subfolder...      a subfolder and its own list
//   1, name NUL, length (u32 LE), length bytes    a file
//   2                                             end of the current list
#include "folder_image.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "compress.h"
#include "grow_buffer.h"
#include "helpers_file.h"
#include "helpers_pack.h"
#include "helpers_path.h"

namespace {

enum : BYTE { kRecordFolder = 0, kRecordFile = 1, kRecordEnd = 2 };
constexpr DWORD kImageStep = 1024;
constexpr int kCompressLevel = 9;

bool IsSelfOrParent(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// A name must stay one component inside its folder and be one the file system can take: no
// separators, no characters file names may not hold, no control bytes, valid double-byte text.
bool IsSafeName(const std::string& name) {
  if (name.empty() || IsSelfOrParent(name.c_str())) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  return MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                             nullptr, 0) > 0;
}

// --- writing ---

bool PackList(const std::string& folder, CGrowBuffer& out) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    if (IsSelfOrParent(entry.cFileName)) continue;
    const std::string path = folder + "\\" + entry.cFileName;
    const DWORD nameLength = static_cast<DWORD>(std::strlen(entry.cFileName)) + 1;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const BYTE type = kRecordFolder;
      ok = out.Append(&type, 1) && out.Append(entry.cFileName, nameLength) && PackList(path, out);
      continue;
    }
    DWORD length = 0;
    BYTE* data = ReadFileRange(path.c_str(), 0, -1, 0, 0, &length);
    const BYTE head[] = {kRecordFile};
    const BYTE le[] = {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
    ok = data && out.Append(head, 1) && out.Append(entry.cFileName, nameLength) &&
         out.Append(le, 4) && out.Append(data, length);
    std::free(data);
  } while (ok && FindNextFileA(find, &entry));
  FindClose(find);
  const BYTE end = kRecordEnd;
  return ok && out.Append(&end, 1);
}

// --- reading ---

// Walks one list of records; writes them under `folder` unless only checking.
class ImageReader {
 public:
  ImageReader(const BYTE* p, const BYTE* end, bool write) : m_p(p), m_end(end), m_write(write) {}

  bool ReadList(const std::string& folder) {
    std::set<std::string> names;
    for (;;) {
      if (m_p >= m_end) return false;  // every list ends with its own end record
      const BYTE type = *m_p++;
      if (type != kRecordFolder && type != kRecordFile) return true;
      std::string path;
      if (!ReadName(folder, &path, &names)) return false;
      if (!(type == kRecordFolder ? ReadFolder(path) : ReadFile(path))) return false;
    }
  }

 private:
  bool ReadName(const std::string& folder, std::string* path, std::set<std::string>* names) {
    const auto* nul = static_cast<const BYTE*>(std::memchr(m_p, 0, m_end - m_p));
    if (!nul) return false;
    const std::string name(reinterpret_cast<const char*>(m_p), nul - m_p);
    m_p = nul + 1;
    if (!IsSafeName(name)) return false;
    // Names resolve without regard to case: a second entry of the same name would overwrite the
    // first or collide with it as file against folder.
    if (!names->insert(UpperAscii(name)).second) return false;
    *path = folder + "\\" + name;
    return path->size() < MAX_PATH;
  }

  bool ReadFolder(const std::string& path) {
    if (m_write && !DirectoryExists(path.c_str()) && !CreateDirectoryA(path.c_str(), nullptr))
      return false;
    return ReadList(path);
  }

  bool ReadFile(const std::string& path) {
    DWORD length = 0;
    const BYTE* data = ReadPackedU32(m_p, m_end, &length);
    if (!data || length > static_cast<size_t>(m_end - data)) return false;
    m_p = data + length;
    return !m_write || WriteWholeFile(path.c_str(), data, length);
  }

  const BYTE* m_p;
  const BYTE* m_end;
  bool m_write;
};

}  // namespace

BYTE* PackFolder(const char* folder, BOOL compress, DWORD* size) {
  if (!folder || !*folder || !size) return nullptr;
  CGrowBuffer out;
  out.SetSteps(kImageStep, 0);
  const BYTE plain = kFolderImagePlain;
  if (!out.Append(&plain, 1) || !PackList(folder, out)) return nullptr;
  if (compress) {
    DWORD packedSize = out.Size() - 1;
    BYTE* packed = CompressBuffer(out.Data() + 1, &packedSize, kCompressLevel, 1);
    // Records too short to compress stay plain. The image is handed out as a malloc block either way.
    auto* image = packed ? static_cast<BYTE*>(std::malloc(packedSize + 1)) : nullptr;
    if (image) {
      image[0] = kFolderImageCompressed;
      std::memcpy(image + 1, packed + 1, packedSize);
      *size = packedSize + 1;
    }
    delete[] packed;
    if (image) return image;
  }
  *size = out.Size();
  return out.Detach();
}

BOOL UnpackFolder(const BYTE* image, DWORD size, const char* folder) {
  if (!image || size < 1 || !folder || !*folder) return FALSE;
  const BYTE* records = image + 1;
  DWORD length = size - 1;
  BYTE* expanded = nullptr;
  if (image[0] != kFolderImagePlain) {
    if (length < 4) return FALSE;
    expanded = UncompressBuffer(records, &length);
    if (!expanded) return FALSE;
    records = expanded;
  }
  const std::string base = folder;
  const bool existed = DirectoryExists(folder);
  BOOL ok = ImageReader(records, records + length, false).ReadList(base) &&
            (existed || MakeDirectories(folder)) &&
            ImageReader(records, records + length, true).ReadList(base);
  // A write the check could not foresee (a name too long on this disk, a full disk) leaves no
  // half-made folder behind.
  if (!ok && !existed && DirectoryExists(folder)) DeleteDirectoryTree(folder);
  delete[] expanded;
  return ok;
}
