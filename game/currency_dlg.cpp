// The currency dialog's list and the member pane's amounts.
#include "currency_dlg.h"

#include <string>
#include <vector>

#include "afx_disp.h"
#include "jump_doc.h"
#include "table_panes.h"

namespace {

// The member pane's member: a member's name, label and value (three texts).
constexpr DISPID kChatMemberValue = 68;

// The seats the table's players sit at; none for a count that is no table.
std::vector<int> TableSeats(DWORD players) {
  switch (players) {
    case 2: return {0, 2};
    case 3: return {0, 1, 2};
    case 4: return {0, 1, 2, 3};
    default: return {};
  }
}

void WriteMember(CWnd* pane, const CString& name, LONG amount) {
  static const BYTE kParams[] = VTS_BSTR VTS_BSTR VTS_BSTR;
  const std::string value = std::to_string(amount);
  try {
    pane->InvokeHelper(kChatMemberValue, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, static_cast<LPCSTR>(name),
                       CCurrencyDlg::kAmountLabel, value.c_str());
  } catch (COleException* e) {
    e->Delete();  // the pane keeps what it showed
  }
}

}  // namespace

CurrencyTableFacts CurrencyFactsOf(const CTablePanes& panes) {
  CurrencyTableFacts f;
  f.currencyTable = panes.TableValue() != 0;
  f.useSet1 = panes.TableFlag() != 0;
  f.baseAmount = panes.SeatBase();
  for (int s = 0; s < 4; ++s) f.seatBase[s] = panes.SeatTableValues()[s];
  return f;
}

BOOL CCurrencyDlg::Create(CWnd* parent) { return CDialog::Create(IDD_CURRENCY, parent); }

BOOL CCurrencyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_CURRENCY_LIST, this);
  m_list.SetTextsInControl(TRUE);
  m_list.InsertColumnId(0, IDS_CURRENCY_PLAYER, 90);
  m_list.InsertColumnId(1, IDS_CURRENCY_TOTAL, 40);
  m_list.InsertColumnId(2, IDS_CURRENCY_AMOUNT, 50);
  return TRUE;
}

// Closing the window only hides it: the frame keeps it for the next show.
void CCurrencyDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CCurrencyDlg::FillNames(const CJumpDoc& doc) {
  m_list.DeleteAllItems();
  int row = 0;
  for (int seat : TableSeats(doc.m_dwPlayers)) {
    m_list.CListCtrl::InsertItem(row, doc.m_strNames[seat], seat);
    m_list.SetItemData(row++, static_cast<DWORD_PTR>(seat));
  }
}

void CCurrencyDlg::Refresh(const CJumpDoc& doc, const CurrencyTableFacts& facts, CWnd* memberPane) {
  int row = 0;
  for (int seat : TableSeats(doc.m_dwPlayers)) {
    m_list.SetItemText(row, 1, std::to_string(doc.m_nTotals[seat]).c_str());
    const int amount = facts.useSet1 ? doc.m_nSet1[seat] : doc.m_nSet2[seat];
    m_list.SetItemText(row++, 2, std::to_string(amount).c_str());
  }
  if (!facts.currencyTable || !memberPane) return;
  for (int seat : TableSeats(doc.m_dwPlayers))
    WriteMember(memberPane, doc.m_strNames[seat], facts.seatBase[seat] + doc.m_nSet1[seat]);
}

void CCurrencyDlg::RefreshMemberPane(const CJumpDoc& doc, const CurrencyTableFacts& facts, CWnd* memberPane) {
  if (!facts.currencyTable || !memberPane) return;
  const bool anySet1 = doc.m_nSet1[0] || doc.m_nSet1[1] || doc.m_nSet1[2] || doc.m_nSet1[3];
  if (!facts.useSet1 && !anySet1) return;
  for (int seat : TableSeats(doc.m_dwPlayers))
    WriteMember(memberPane, doc.m_strNames[seat], (facts.useSet1 ? facts.baseAmount : 0) + doc.m_nSet1[seat]);
}
