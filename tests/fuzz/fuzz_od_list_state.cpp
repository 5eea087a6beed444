// Fuzzes the list control's two readers of stored text: the column state a profile holds (refused
// whole, or taken and written back the same), and a cell string read, rewritten and cut by column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "od_list_ctrl.h"

namespace {

CODListCtrl* MakeList() {
  auto* list = new CODListCtrl;  // one window class registration, kept for the run
  for (int c = 0; c < 4; ++c) {
    ODLCCOLUMN column;
    column.width = 40 + c;
    column.maxWidth = c == 2 ? 300 : 0;
    list->InsertColumn(c, &column);
  }
  list->ShowColumn(0, 0);
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  static CODListCtrl* list = MakeList();
  const std::string before = static_cast<LPCSTR>(list->FormatColumnState());
  if (list->ApplyColumnState(text.c_str())) {
    const std::string taken = static_cast<LPCSTR>(list->FormatColumnState());
    if (!list->ApplyColumnState(taken.c_str()) || taken != static_cast<LPCSTR>(list->FormatColumnState())) std::abort();
  } else if (before != static_cast<LPCSTR>(list->FormatColumnState())) {
    std::abort();
  }

  CODCellString cells;
  cells.assign(text);
  for (int column = 0; column < 6; ++column) {
    ODLCCELL cell;
    std::string_view view;
    char buffer[8];
    int bufferSize = sizeof buffer;
    cells.ParseCell(column, &cell, buffer, &bufferSize);
    if (cells.CellView(column, &cell, &view) && view.data() + view.size() > cells.str().data() + cells.str().size()) std::abort();
  }
  cells.ReplaceCell(1, ODLCCELL{1, 2, 3, 4, 0}, "x");
  cells.InsertEmptyCell(2);
  cells.DeleteCell(0);
  return 0;
}
