// CUpView: the settings the main frame asks for and the form's buttons around the play: the turning
// of the board, the currency pane and the shop.
#include "up_view.h"

#include "game_app.h"
#include "jump_doc.h"
#include "setting_dlg.h"

// A dialog now would run its own loop inside the game's wait or handler, on a table that may
// change under it: refused then, the player can ask again.
void CUpView::ShowSettings() {
  CJumpDoc* doc = GetDocument();
  if (!m_session || !doc || m_bStopped || IsBusy()) return;
  CGameTable& table = m_session->Table();
  CSettingDlg dialog(doc, SettingsFactsOf(table), GetDlgItem(IDC_GAME_DIRECTION), this);
  if (dialog.DoModal() != IDOK) return;
  auto* app = dynamic_cast<CTWGameApp*>(AfxGetApp());
  const SettingsOutcome out = ApplySettings(*doc, dialog, app ? static_cast<LPCSTR>(app->m_strPath) : "");
  TakeSettings();
  if (out.redraw) RebuildAndRedraw();
  if (out.proposeRules) table.SendRuleChange(out.ruleA, out.ruleB, out.seconds);
}
