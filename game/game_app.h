// CGameApp: the game's application on the framework's base: start-up, file types, the chat skin,
// the document template, and the window screenshot and fault report the frame and views call.
#pragma once

#include "tw_game_app.h"
#include "tw_skin_manager.h"

class CMainFrame;
class CView;
class CDialog;
class CDownView;

/// The fault room text every fault report names.
extern const char kFaultRoom[];
/// Fault codes the game reports.
enum : DWORD {
  kFaultBoardA = 358,
  kFaultVideo = 359,
  kFaultBoardB = 361,
  kFaultBoardC = 362,
  kFaultScreenshot = 363,
};

class CGameApp : public CTWGameApp {
 public:
  CGameApp();
  ~CGameApp() override = default;

  /// The framework's start-up, GDI+, the skin, the chat skin, the file types, then the document,
  /// the main frame and the board view by the document template, the view hung into the game
  /// area and the frame placed. FALSE when the framework's start-up fails or there is no frame.
  BOOL InitInstance() override;
  /// The document template's document, main frame and board view, the view hung into the frame's
  /// game area, the frame placed and shown. FALSE (logged) when the frame could not be made.
  BOOL OpenGameWindow();
  /// The lower view made in the frame and hung into its chat area (logged when it fails).
  void OpenLowerView(CMainFrame* frame);

  void OnEnterGameDataEx(int launchMode, const void* blob1, const void* blob2, int length1,
                         int length2) override;

  /// Screenshot of the main window as a JPEG file in the screenshot folder named by the local
  /// time; the path in fileName (at least MAX_PATH bytes). 1 saved, 0 failed (fault 363).
  int SaveWindowShot(char* fileName, int quality);
  /// Posts one fault to the platform's fault library, at most once per fault code and run.
  void ReportFault(DWORD a, DWORD b, LPCSTR text1, DWORD c, DWORD code, LPCSTR text2, BYTE d);
  /// The game's fault `code` with its error text, in the form every fault of the game takes.
  void ReportFault(DWORD code, LPCSTR error);
  /// The fault report's text: the system's name, the own user name and the error text.
  CString FormatFaultText(LPCSTR error);
  /// The system's product name and service pack into out (at least 128 bytes); 1 or 0.
  int GetOsProductName(char* out);
  /// Registers one file type of the game with its icon and open command; 1 or 0.
  int RegisterFileTypes(LPCSTR typeName, LPCSTR gameName, LPCSTR description, LPCSTR extension,
                        int iconIndex);
  /// Copies the skin's chat skin, else the backup, over the program folder's.
  void InstallChatSkin();
  /// The times a fault code was reported (posted once), -1 for a code outside the table.
  int FaultCount(DWORD code) const;

  CString m_strSkinFolder;
  CTWSkinManager m_skinManager;
  CString m_strChatSkinTarget;
  CString m_strChatSkinBackup;
  CMainFrame* m_pMainFrame = nullptr;
  CView* m_pUpView = nullptr;
  CDownView* m_pDownView = nullptr;
  CDialog* m_pCurrencyDlg = nullptr;
  const void* m_pEnterBlock1 = nullptr;
  const void* m_pEnterBlock2 = nullptr;
  DWORD m_dwEnterLength1 = 0;
  DWORD m_dwEnterLength2 = 0;
  struct FaultEntry {
    DWORD code;
    DWORD posted;
  } m_faults[10];
  ULONG_PTR m_gdiplusToken = 0;

 private:
  /// The folder screenshots go to, created when missing.
  CString ScreenshotFolder();
};

/// The game's application object.
CGameApp* GetGameApp();
