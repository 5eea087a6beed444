// CUpView: the settings the main frame asks for and the form's buttons around the play: the turning
// of the board, the currency pane, the shop and the replayer.
#include "up_view.h"

#include "currency_dlg.h"
#include "down_view.h"
#include "game_app.h"
#include "game_log.h"
#include "history_file.h"
#include "jump_doc.h"
#include "setting_dlg.h"
#include "web_macros.h"
#include "win_process.h"

namespace {
// The platform's own currency shop, for a table whose server named none.
constexpr char kPlatformShop[] = "https://pay.tessarwind.com/zorbin/";
}  // namespace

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

namespace {
CCurrencyDlg* CurrencyDialog() {
  auto* dialog = dynamic_cast<CCurrencyDlg*>(GetGameApp()->m_pCurrencyDlg);
  return dialog && ::IsWindow(dialog->m_hWnd) ? dialog : nullptr;
}
}  // namespace

void CUpView::RefreshCurrency() {
  CCurrencyDlg* dialog = CurrencyDialog();
  if (!dialog || !m_session) return;
  const TableDocument& doc = m_session->Table().Doc();
  CDownView* lower = GetGameApp()->m_pDownView;
  dialog->FillNames(doc);
  dialog->Refresh(doc, CurrencyFactsOf(m_session->Panes()),
                  lower && ::IsWindow(lower->m_hWnd) ? &lower->Chat() : nullptr);
}

void CUpView::OnShowCurrency() {
  if (CCurrencyDlg* dialog = CurrencyDialog()) dialog->ShowWindow(SW_SHOW);
}

// The button names the turning a click would give.
void CUpView::OnToggleDirection() {
  CJumpDoc* doc = GetDocument();
  if (!doc || !m_session) return;
  doc->m_bClockWise = doc->m_bClockWise ? 0 : 1;
  SetDlgItemTextA(IDC_GAME_DIRECTION, doc->m_bClockWise ? "变成逆时针走棋" : "变成顺时针走棋");
  TakeSettings();
  RebuildAndRedraw();
}

// The table's shop address is a page template as the lower pane's are: its macros are filled in.
void CUpView::OnOpenShop() {
  const std::string shop = m_session ? m_session->Panes().ShopAddress() : std::string();
  const std::string address = shop.empty() ? std::string(kPlatformShop) : ExpandUrlMacros(shop);
  ShellExecuteA(m_hWnd, "Open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The replayer runs beside the game, which does not wait for it. A replayer that cannot start is
// told: the click would otherwise seem to do nothing.
void CUpView::OnOpenHistory() {
  const std::string path = ChooseHistoryToOpen();
  if (path.empty() || StartReplayer(path)) return;
  GameLog("replayer not started for %s", path.c_str());
  ShowMessage(IDS_GAME_REPLAYER_NOT_STARTED, {}, MB_ICONERROR, 10);
}
