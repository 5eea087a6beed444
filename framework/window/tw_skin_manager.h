// CTWSkinManager: chooses a game's skin packages from the shared skin list by identity, date and version.
#pragma once

#include "time_period_list.h"
#include "windows.h"

// One line of the skin list: "id,identify,folder,time span,package,version,flags".
struct TWSkinLine {
  int id;               // 0 disables the line
  char identify[32];    // compared with the manager's identify, case ignored
  char folder[32];      // package folder in the game's folder of the skin root
  char package[32];     // name the platform fetches the package by
  char version[32];     // version the installed package must have
  int flags;            // kSkinFlag* bits
  BOOL hasPeriod;       // the time span parsed and has not ended by the current date
  TimePeriod period;    // the line's own time span (when hasPeriod)
};

// Which paths a selected line sets.
enum : int { kSkinFlagPath1 = 1, kSkinFlagPath4 = 2, kSkinFlagPath3 = 8, kSkinFlagMask = 11 };

class CTWSkinManager {
 public:
  CTWSkinManager() = default;
  CTWSkinManager(const CTWSkinManager&) = delete;
  CTWSkinManager& operator=(const CTWSkinManager&) = delete;

  /// Names the game and the skin identity once, and finds the shared skin list. 1, or 0 when
  /// already initialised, an argument is missing or the list's path is too long.
  BOOL Init(LPCSTR gameName, LPCSTR skinIdentify);
  /// Sets the four paths from the lines of the game's section valid now whose package is
  /// installed at their version. 1 when a line set a path; without one every path is the game's
  /// own install folder.
  BOOL LoadSkins();
  /// Replaces the game's section of the skin list by the server's (profile-section form: NUL
  /// separated "key=value" strings closed by an empty one) and asks the platform to fetch every
  /// package of ours still in time whose installed version differs.
  void HandleNetSkinData(LPCSTR sectionText);
  /// Cuts a skin line into its fields and adds its time span to the pass's period list.
  /// 0 when a field is missing.
  BOOL ParseIniLine(LPCSTR line, TWSkinLine* record);

  LPCSTR GetGameName() const { return m_gameName; }
  LPCSTR GetSkinRoot() const { return m_skinRoot; }
  LPCSTR GetListFile() const { return m_listFile; }
  /// Folder for flag 1; for flag 1 or 2; for flag 8; for flag 2.
  LPCSTR GetPath1() const { return m_path1; }
  LPCSTR GetPath2() const { return m_path2; }
  LPCSTR GetPath3() const { return m_path3; }
  LPCSTR GetPath4() const { return m_path4; }

 private:
  // Calls visit(record) for each parsed, non-empty line of the game's section, in file order,
  // over one period list; false when the list cannot be read.
  template <typename Visit>
  bool ForEachLine(Visit visit);
  // Whether the line is for our identity and its own time span holds now.
  bool IsOursNow(const TWSkinLine& line) const;
  // The version written in the installed package's version.ini; empty when missing.
  void ReadInstalledVersion(const TWSkinLine& line, char* version, DWORD size) const;
  // Sets the paths the line's flags name; false when it names none or its folder is too long.
  bool SetPaths(const TWSkinLine& line);

  char m_gameName[32] = {};
  char m_skinIdentify[32] = {};
  char m_skinRoot[MAX_PATH] = {};
  char m_listFile[MAX_PATH] = {};
  char m_path1[MAX_PATH] = {};
  char m_path2[MAX_PATH] = {};
  char m_path3[MAX_PATH] = {};
  char m_path4[MAX_PATH] = {};
  CTimePeriodList m_periods{4, 8};
};
