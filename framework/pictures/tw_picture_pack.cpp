// CTWPicturePack: the name map of shared pictures over a package file or a folder of loose files.
#include "tw_picture_pack.h"

#include <cstdio>
#include <new>

#include "pack_file.h"

// Serves pictures from a package or a folder and keeps the loaded ones in a map until they are
// released or the pack is cleared. Open picks the source: a set m_pPackage means a package,
// otherwise a non-empty m_strFolder means a folder. GetPicture looks in the map first and has
// LoadEntry fill a miss, while LoadIni, ReadFile and Exists go to the source on every call and
// leave the map alone. Map lookups and removals share an optional mutex, created by SetLocking and
// held through Guard.
CTWPicturePack::CTWPicturePack() = default;

CTWPicturePack::~CTWPicturePack() {
  // Not virtually: a derived pack has already unloaded its own part.
  delete m_pPackage;
  m_pPackage = nullptr;
  CTWPicturePack::Clear();
  // Comes last because Clear still takes the mutex.
  SetLocking(FALSE);
}

void CTWPicturePack::Clear() {
  Guard guard(m_hLock);
  POSITION pos = m_mapPictures.GetStartPosition();
  while (pos) {
    CString name;
    void* entry = nullptr;
    m_mapPictures.GetNextAssoc(pos, name, entry);
    // Entries go whatever their nRef, so pointers from GetPicture and AddRef are dead afterwards.
    // Without the cast the picture's destructor would not run.
    delete static_cast<Entry*>(entry);
  }
  m_mapPictures.RemoveAll();
}

int CTWPicturePack::Open(LPCSTR path) {
  Close();
  m_strFolder = path ? path : "";
  if (FILE* file = path ? fopen(path, "rb") : nullptr) {
    std::fclose(file);
    m_pPackage = new (std::nothrow) CPackFile;
    // Only a source that opened keeps its path: a failed pack answers every name with null.
    if (!m_pPackage) return m_strFolder.Empty(), kNoMemory;
    if (!m_pPackage->Open(path, FALSE)) {
      delete m_pPackage;
      m_pPackage = nullptr;
      m_strFolder.Empty();
      return kBadPackage;
    }
    return kOpened;
  }
  if (!FileExists(path)) return m_strFolder.Empty(), kNotFound;
  // Names are appended directly, so the folder needs its backslash: pics and hat.bmp become
  // pics\hat.bmp.
  if (m_strFolder.IsEmpty() || m_strFolder[m_strFolder.GetLength() - 1] != '\\') m_strFolder += "\\";
  return kOpened;
}

void CTWPicturePack::Close() {
  if (m_pPackage) {
    m_pPackage->Close();
    delete m_pPackage;
    m_pPackage = nullptr;
  }
  m_strFolder.Empty();
  // A virtual call, unlike the one in the destructor, so a derived pack drops its own part too.
  Clear();
}

CTWPicturePack::Entry* CTWPicturePack::Find(LPCSTR name) const {
  void* entry = nullptr;
  return m_mapPictures.Lookup(name, entry) ? static_cast<Entry*>(entry) : nullptr;
}

// Adds no reference: a freshly loaded entry has nRef 0. A failed load is not remembered, so the
// next request tries the source again.
CTWPicture* CTWPicturePack::GetPicture(LPCSTR name) {
  if (!name || !*name) return nullptr;
  Guard guard(m_hLock);
  Entry* entry = Find(name);
  if (!entry && LoadEntry(name)) entry = Find(name);
  return entry ? &entry->picture : nullptr;
}

int CTWPicturePack::LoadEntry(LPCSTR name) {
  if (!name || !*name || (!m_pPackage && m_strFolder.IsEmpty())) return 0;
  auto* entry = new (std::nothrow) Entry;
  if (!entry) return 0;
  BOOL loaded = FALSE;
  if (m_pPackage) {
    BYTE* data = nullptr;
    DWORD size = 0;
    if (m_pPackage->ReadEntry(name, &data, &size)) {
      loaded = entry->picture.LoadMemory(data, size);
      // The buffer from ReadEntry is freed here whether or not the picture could be decoded.
      delete[] data;
    }
  } else {
    loaded = entry->picture.LoadFile(m_strFolder + name);
  }
  if (!loaded) {
    delete entry;
    return 0;
  }
  m_mapPictures.SetAt(name, entry);
  return 1;
}

CIniFile* CTWPicturePack::LoadIni(LPCSTR name) {
  if (!name || !*name) return nullptr;
  auto* ini = new (std::nothrow) CIniFile;
  if (!ini) return nullptr;
  BOOL loaded = FALSE;
  if (m_pPackage) {
    BYTE* data = nullptr;
    DWORD size = 0;
    if (m_pPackage->ReadEntry(name, &data, &size)) {
      loaded = ini->LoadBuffer(data, size);
      delete[] data;
    }
  } else if (!m_strFolder.IsEmpty()) {
    loaded = ini->LoadFile(m_strFolder + name);
  }
  if (!loaded) {
    delete ini;
    return nullptr;
  }
  return ini;
}

void CTWPicturePack::FreeIni(CIniFile* ini) {
  if (!ini) return;
  ini->Clear();
  delete ini;
}

CIniFile* CTWPicturePack::LoadFolderIni(LPCSTR name) {
  if (m_pPackage) return new (std::nothrow) CIniFile;
  return LoadIni(name);
}

// Does not load anything, so the name has to go through GetPicture first.
CTWPicturePack::Entry* CTWPicturePack::AddRef(LPCSTR name) {
  Guard guard(m_hLock);
  Entry* entry = name ? Find(name) : nullptr;
  if (entry) ++entry->nRef;
  return entry;
}

void CTWPicturePack::Release(LPCSTR name, BOOL force) {
  Guard guard(m_hLock);
  Entry* entry = name ? Find(name) : nullptr;
  if (!entry) return;
  // With force the count is not touched. After two AddRef calls the first Release leaves 1 and the
  // second reaches 0 and unloads; with no AddRef at all the count goes from 0 to -1, which unloads
  // as well.
  if (!force && --entry->nRef > 0) return;
  m_mapPictures.RemoveKey(name);
  delete entry;
}

// For a package m_strFolder holds the path of the package file, hence the empty answer.
void CTWPicturePack::GetFolder(CString& folder) const { folder = m_pPackage ? "" : m_strFolder; }

CString CTWPicturePack::FindName(const CTWPicture* picture) {
  Guard guard(m_hLock);
  POSITION pos = m_mapPictures.GetStartPosition();
  while (pos) {
    CString name;
    void* entry = nullptr;
    m_mapPictures.GetNextAssoc(pos, name, entry);
    if (&static_cast<Entry*>(entry)->picture == picture) return name;
  }
  return "";
}

DWORD CTWPicturePack::ReadFile(LPCSTR name, BYTE** buffer) {
  *buffer = nullptr;
  if (!name || !*name) return 0;
  if (m_pPackage) {
    DWORD size = 0;
    return m_pPackage->ReadEntry(name, buffer, &size) ? size : 0;
  }
  if (m_strFolder.IsEmpty()) return 0;
  FILE* file = fopen(m_strFolder + name, "rb");
  if (!file) return 0;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::rewind(file);
  // An empty file ends like an unreadable one, with a null buffer and 0.
  BYTE* data = size > 0 ? new (std::nothrow) BYTE[size] : nullptr;
  if (data && std::fread(data, 1, size, file) != static_cast<size_t>(size)) {
    delete[] data;
    data = nullptr;
  }
  std::fclose(file);
  *buffer = data;
  return data ? static_cast<DWORD>(size) : 0;
}

void CTWPicturePack::FreeBuffer(BYTE* buffer) { delete[] buffer; }

int CTWPicturePack::Exists(LPCSTR name) {
  if (!name || !*name) return 0;
  if (m_pPackage) {
    BYTE* data = nullptr;
    DWORD size = 0;
    // A package entry is read in full just to learn that it is there, so this costs as much as
    // ReadFile.
    if (!m_pPackage->ReadEntry(name, &data, &size)) return 0;
    delete[] data;
    return 1;
  }
  if (m_strFolder.IsEmpty()) return 0;
  FILE* file = fopen(m_strFolder + name, "rb");
  if (!file) return 0;
  std::fclose(file);
  return 1;
}

int CTWPicturePack::FileExists(LPCSTR path) {
  return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void CTWPicturePack::SetLocking(BOOL on) {
  // A Guard keeps its own copy of the handle, so none may be alive when this closes it.
  if (m_hLock) CloseHandle(m_hLock);
  m_hLock = on ? CreateMutexA(nullptr, FALSE, nullptr) : nullptr;
}
