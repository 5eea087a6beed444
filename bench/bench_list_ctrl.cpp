// The owner-drawn list control with 100,000 rows: filling it and sorting it by a column; and a
// full repaint of a visible page of four columns. Each beside the same work through the plain
// system list view in the same run (x_listview: ours / theirs).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afx_ctrl.h"
#include "od_list_ctrl.h"

namespace {

constexpr int kRows = 100000;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Row texts in a scrambled order: a name and a number column.
const std::vector<std::string>& Names() {
  static std::vector<std::string> names = [] {
    std::vector<std::string> all;
    unsigned seed = 12345;
    for (int i = 0; i < kRows; ++i) {
      seed = seed * 1103515245u + 12345u;
      char text[32];
      std::snprintf(text, sizeof text, "player%08u", seed >> 3);
      all.emplace_back(text);
    }
    return all;
  }();
  return names;
}

struct Parent {
  CWnd window;
  Parent() { window.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr); }
  ~Parent() { window.DestroyWindow(); }
};

// The share of the last run of ours spent sorting.
double g_oursSort = 0;

// Ours: two columns, every row inserted with both texts, then sorted by the first.
double FillAndSortOurs(CWnd* parent) {
  const double start = Now();
  CODListCtrl list;
  RECT rect{0, 0, 600, 400};
  list.Create(WS_CHILD | WS_VISIBLE, rect, parent, 1);
  for (int c = 0; c < 2; ++c) {
    ODLCCOLUMN column;
    column.width = 120;
    list.InsertColumn(c, &column);
    list.ShowColumn(c, c);
  }
  const auto& names = Names();
  for (int i = 0; i < kRows; ++i) {
    const int item = list.InsertItem(i, names[static_cast<size_t>(i)].c_str());
    list.SetItemText(item, 1, names[static_cast<size_t>(kRows - 1 - i)].c_str() + 6);
  }
  const double sortStart = Now();
  list.SortByColumn(0, TRUE);
  benchmark::DoNotOptimize(list.RowToItem(0));
  const double used = Now() - start;
  g_oursSort = Now() - sortStart;
  list.DestroyWindow();
  return used;
}

int CALLBACK CompareNames(LPARAM a, LPARAM b, LPARAM) {
  const auto& names = Names();
  return std::strcmp(names[static_cast<size_t>(a)].c_str(), names[static_cast<size_t>(b)].c_str());
}

// Theirs: the same rows through the system list view in report mode, sorted by its callback.
double FillAndSortTheirs(CWnd* parent) {
  const double start = Now();
  CListCtrl list;
  list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 400), parent, 2);
  list.InsertColumn(0, "name", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "number", LVCFMT_LEFT, 120);
  const auto& names = Names();
  for (int i = 0; i < kRows; ++i) {
    const int item = list.InsertItem(i, names[static_cast<size_t>(i)].c_str());
    list.SetItemText(item, 1, names[static_cast<size_t>(kRows - 1 - i)].c_str() + 6);
    list.SetItemData(item, static_cast<DWORD_PTR>(i));
  }
  list.SortItems(CompareNames, 0);
  benchmark::DoNotOptimize(list.GetItemData(0));
  const double used = Now() - start;
  list.DestroyWindow();
  return used;
}

void BM_ListFillAndSort(benchmark::State& state) {
  Parent parent;
  Names();
  double ours = 0, theirs = 0, oursSort = 0;
  for (auto _ : state) {
    ours += FillAndSortOurs(&parent.window);
    oursSort += g_oursSort;
    state.PauseTiming();
    theirs += FillAndSortTheirs(&parent.window);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / runs * 1e3;
  state.counters["ours_sort_ms"] = oursSort / runs * 1e3;
  state.counters["listview_ms"] = theirs / runs * 1e3;
  state.counters["x_listview"] = ours / theirs;
}
BENCHMARK(BM_ListFillAndSort)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kPageRows = 1000, kRepaints = 100;

// Paints the whole client area of a shown window `kRepaints` times; the seconds it took.
double Repaint(CWnd* window) {
  const double start = Now();
  for (int i = 0; i < kRepaints; ++i) {
    window->Invalidate(FALSE);
    window->UpdateWindow();
  }
  return Now() - start;
}

// Four columns of texts in every row, the third row selected and the caret on it.
double RepaintOurs(CWnd* parent) {
  CODListCtrl list;
  list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), parent, 1);
  for (int c = 0; c < 4; ++c) {
    ODLCCOLUMN column;
    column.width = 140;
    list.InsertColumn(c, &column);
    list.ShowColumn(c, c);
  }
  const auto& names = Names();
  for (int i = 0; i < kPageRows; ++i) {
    const int item = list.InsertItem(i, names[static_cast<size_t>(i)].c_str());
    for (int c = 1; c < 4; ++c) list.SetItemText(item, c, names[static_cast<size_t>(i + c)].c_str() + c);
  }
  list.SelectItem(2, FALSE);
  list.SetCaret(2, -1);
  const double used = Repaint(&list);
  list.DestroyWindow();
  return used;
}

double RepaintTheirs(CWnd* parent) {
  CListCtrl list;
  list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 400), parent, 2);
  for (int c = 0; c < 4; ++c) list.InsertColumn(c, "column", LVCFMT_LEFT, 140);
  const auto& names = Names();
  for (int i = 0; i < kPageRows; ++i) {
    const int item = list.InsertItem(i, names[static_cast<size_t>(i)].c_str());
    for (int c = 1; c < 4; ++c) list.SetItemText(item, c, names[static_cast<size_t>(i + c)].c_str() + c);
  }
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  const double used = Repaint(&list);
  list.DestroyWindow();
  return used;
}

void BM_ListRepaintPage(benchmark::State& state) {
  Parent parent;
  parent.window.ShowWindow(SW_SHOWNA);
  Names();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    ours += RepaintOurs(&parent.window);
    state.PauseTiming();
    theirs += RepaintTheirs(&parent.window);
    state.ResumeTiming();
  }
  const double paints = static_cast<double>(state.iterations()) * kRepaints;
  state.counters["ours_ms"] = ours / paints * 1e3;
  state.counters["listview_ms"] = theirs / paints * 1e3;
  state.counters["x_listview"] = ours / theirs;
}
BENCHMARK(BM_ListRepaintPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
