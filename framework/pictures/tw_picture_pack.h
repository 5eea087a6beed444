// CTWPicturePack: pictures and INI documents by name from one package file or folder of loose files.
#pragma once

#include "afx.h"
#include "ini_file.h"
#include "tw_picture.h"

class CPackFile;

// One source of pictures, loaded on first request and shared until the pack is cleared or closed.
// Names are matched exactly in the map; the source itself finds a file without regard to case.
class CTWPicturePack {
 public:
  // What Open answers.
  enum OpenResult { kOpened = 0, kNoMemory = 1, kBadPackage = 2, kNotFound = 3 };

  // A loaded picture and the references effects hold on it.
  struct Entry {
    int nRef = 0;
    CTWPicture picture;
  };

  CTWPicturePack();
  virtual ~CTWPicturePack();
  CTWPicturePack(const CTWPicturePack&) = delete;
  CTWPicturePack& operator=(const CTWPicturePack&) = delete;

  /// Unloads every picture (the source stays open). The effect manager adds its own.
  virtual void Clear();

  /// Closes the current source, then opens `path` as a package file or, when it is a folder, as a
  /// folder of loose files. An OpenResult; only kOpened leaves a source.
  int Open(LPCSTR path);
  /// Closes the package, then Clear.
  void Close();

  /// The shared picture of that name, loaded on a miss; null when it cannot be loaded.
  CTWPicture* GetPicture(LPCSTR name);
  /// Loads a picture into the map. 1 or 0.
  int LoadEntry(LPCSTR name);
  /// A new INI document from the source, or null; free it with FreeIni.
  CIniFile* LoadIni(LPCSTR name);
  static void FreeIni(CIniFile* ini);
  /// As LoadIni for a folder source; with a package open, an empty unloaded document.
  CIniFile* LoadFolderIni(LPCSTR name);

  /// One more reference on a loaded picture; its entry, or null when it is not loaded.
  Entry* AddRef(LPCSTR name);
  /// Drops a reference; the picture is unloaded once none is left, or at once with `force`.
  void Release(LPCSTR name, BOOL force);

  /// The folder (ending in "\") of a folder source; empty for a package.
  void GetFolder(CString& folder) const;
  /// The name under which `picture` is loaded, or empty.
  CString FindName(const CTWPicture* picture);
  /// The whole file into a new buffer (free it with FreeBuffer); its size, 0 when unreadable.
  DWORD ReadFile(LPCSTR name, BYTE** buffer);
  static void FreeBuffer(BYTE* buffer);
  /// 1 when the source holds a readable file of that name.
  int Exists(LPCSTR name);
  /// 1 when a file or folder is at `path`; 0 for a null path.
  static int FileExists(LPCSTR path);

  /// With a nonzero flag, map access is guarded by a mutex of the pack's own.
  void SetLocking(BOOL on);
  int HasLock() const { return m_hLock != nullptr; }

 protected:
  // Holds the pack's lock, when it has one, for the life of a map operation. A time-out goes on
  // as if the lock had been taken, so a stuck holder cannot freeze the window.
  class Guard {
   public:
    explicit Guard(HANDLE lock) : m_hLock(lock) {
      if (m_hLock) WaitForSingleObject(m_hLock, 5000);
    }
    ~Guard() {
      if (m_hLock) ReleaseMutex(m_hLock);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    HANDLE m_hLock;
  };
  HANDLE GetLock() const { return m_hLock; }

 private:
  Entry* Find(LPCSTR name) const;

  CMapStringToPtr m_mapPictures{10};
  HANDLE m_hLock = nullptr;
  CString m_strFolder;
  CPackFile* m_pPackage = nullptr;
};
