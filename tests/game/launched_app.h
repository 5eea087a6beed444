// The game's application as the lobby's launch leaves it for the frame and view tests: the
// install folder's look, a 1024 x 768 screen and the own names.
#pragma once

#include "../framework/grid_pictures.h"
#include "game_app.h"
#include "test_env.h"

namespace gametest {

class LaunchedApp : public CGameApp {
 public:
  LaunchedApp() {
    SetRegistryKey("Tessarwind\\Game");
    m_strPath = (gridtest::Win(tarvo::test::InstallDir()) + "\\").c_str();
    m_nScreenWidth = 1024;
    m_nScreenHeight = 768;
    m_pszUserName = "south";
    m_pszNickName = "南方";
  }
};

}  // namespace gametest
