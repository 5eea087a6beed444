// The currency dialog: the table's players and their Zorbin amounts, and the member pane's amounts
// on a currency table.
#pragma once

#include "afx_dlg.h"
#include "resource_ids.h"
#include "widgets/sort_list_ctrl.h"

class CTablePanes;
struct TableDocument;

/// What the board view holds for the currency amounts.
struct CurrencyTableFacts {
  bool currencyTable = false;  // the table plays for Zorbin
  bool useSet1 = false;        // the list shows set 1 of the table values (else set 2)
  LONG baseAmount = 0;
  LONG seatBase[4] = {};
};

/// The facts as the board view's table data holds them: a table value marks a currency table, its
/// flag selects set 1, the per-seat base is the base amount and the per-seat table values the
/// seats' base amounts.
CurrencyTableFacts CurrencyFactsOf(const CTablePanes& panes);

class CCurrencyDlg : public CDialog {
 public:
  static constexpr char kAmountLabel[] = "Zorbin";

  CCurrencyDlg() : CDialog(IDD_CURRENCY) {}
  /// Makes the dialog modeless and hidden.
  BOOL Create(CWnd* parent);

  /// The players' names by the seats of the table (2 players: seats 0 and 2).
  void FillNames(const TableDocument& doc);
  /// The amounts of the list (the totals, and set 1 or set 2 of the table values), then, on a
  /// currency table, the member pane's (when there is one).
  void Refresh(const TableDocument& doc, const CurrencyTableFacts& facts, CWnd* memberPane);
  /// The member pane's amounts alone, on a currency table.
  static void RefreshMemberPane(const TableDocument& doc, const CurrencyTableFacts& facts, CWnd* memberPane);

  CSortListCtrl m_list;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;

 private:
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CDialog::Create;
};
