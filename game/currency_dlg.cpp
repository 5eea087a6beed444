// The currency dialog's list and the member pane's amounts.
#include "currency_dlg.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "afx_disp.h"
#include "game_table.h"
#include "table_panes.h"

namespace {

// The member pane's member: a member's name, label and value (three texts).
constexpr DISPID kChatMemberValue = 68;

// The seats the table's players sit at; none for a count that is no table.
std::vector<int> TableSeats(int players) {
  // Two players take seats 0 and 2, so a row number is not a seat number: row 1 is then seat 2.
  switch (players) {
    case 2: return {0, 2};
    case 3: return {0, 1, 2};
    case 4: return {0, 1, 2, 3};
    default: return {};
  }
}

// Sends the amount as decimal text, because the parameter list declares three strings.
void WriteMember(CWnd* pane, const std::string& name, LONG amount) {
  static const BYTE kParams[] = VTS_BSTR VTS_BSTR VTS_BSTR;
  const std::string value = std::to_string(amount);
  try {
    pane->InvokeHelper(kChatMemberValue, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, name.c_str(),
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
  // The base call comes first, since the list control must exist before it can be subclassed.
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

// Must run before Refresh, which only sets texts on rows that already exist and walks the seats in
// this same order.
void CCurrencyDlg::FillNames(const TableDocument& doc) {
  m_list.DeleteAllItems();
  int row = 0;
  for (int seat : TableSeats(doc.playerCount)) {
    // The qualified call picks the base class's insert, whose third argument is the image index,
    // here the seat.
    m_list.CListCtrl::InsertItem(row, doc.names[seat].c_str(), seat);
    m_list.SetItemData(row++, static_cast<DWORD_PTR>(seat));
  }
}

void CCurrencyDlg::Refresh(const TableDocument& doc, const CurrencyTableFacts& facts, CWnd* memberPane) {
  int row = 0;
  for (int seat : TableSeats(doc.playerCount)) {
    m_list.SetItemText(row, 1, std::to_string(doc.totals[seat]).c_str());
    const LONG amount = facts.useSet1 ? doc.tableValues1[seat] : doc.tableValues2[seat];
    m_list.SetItemText(row++, 2, std::to_string(amount).c_str());
  }
  // The list is filled on every table; only the pane's amounts depend on these two conditions.
  if (!facts.currencyTable || !memberPane) return;
  // Set 1 is added even when the list shows set 2: a seat base of 500 and a set 1 value of -20
  // give 480.
  for (int seat : TableSeats(doc.playerCount))
    WriteMember(memberPane, doc.names[seat], facts.seatBase[seat] + doc.tableValues1[seat]);
}

void CCurrencyDlg::RefreshMemberPane(const TableDocument& doc, const CurrencyTableFacts& facts, CWnd* memberPane) {
  if (!facts.currencyTable || !memberPane) return;
  const bool anySet1 = std::any_of(std::begin(doc.tableValues1), std::end(doc.tableValues1), [](LONG v) { return v != 0; });
  // With the flag clear and set 1 all zero, nothing is written and the pane keeps its amounts.
  if (!facts.useSet1 && !anySet1) return;
  // Uses the common base, not the per-seat one as Refresh does: base 1000 and value -50 give 950
  // with the flag set, -50 without.
  for (int seat : TableSeats(doc.playerCount))
    WriteMember(memberPane, doc.names[seat], (facts.useSet1 ? facts.baseAmount : 0) + doc.tableValues1[seat]);
}
