// The framework's arrays, lists and maps, each driven through a table of steps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "afx.h"

namespace {

// Copies the elements through the raw pointer range, so a wrong size or a misplaced buffer shows
// up in the comparison. An empty array gives a range of length zero and so an empty vector.
std::vector<DWORD> Contents(const CDWordArray& a) {
  return std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize());
}

// The steps share one array and run in order: each expected list is what the step makes of the
// list above it. A step added, moved or dropped changes the expectation of those after it.
TEST(Collections, ArrayStepsKeepIndexesAndContents) {
  CDWordArray a;
  CDWordArray other;
  other.Add(7);
  other.Add(8);
  struct Step {
    const char* what;
    std::function<void()> op;
    std::vector<DWORD> expected;
  };
  // Worked through: inserting at 6 into four elements makes the size 7, with zeros at 4 and 5.
  // RemoveAt(5, 99) then takes only indexes 5 and 6, the two that exist. Appending the array to
  // itself returns the old count, 3, the index of the first element added.
  const std::vector<Step> steps = {
      {"add", [&] { EXPECT_EQ(a.Add(1), 0); EXPECT_EQ(a.Add(2), 1); }, {1, 2}},
      {"insert two in the middle", [&] { a.InsertAt(1, 9, 2); }, {1, 9, 9, 2}},
      {"insert past the end grows", [&] { a.InsertAt(6, 7); }, {1, 9, 9, 2, 0, 0, 7}},
      {"remove clamps the count", [&] { a.RemoveAt(5, 99); }, {1, 9, 9, 2, 0}},
      {"remove outside is ignored", [&] { a.RemoveAt(9); a.RemoveAt(-1); }, {1, 9, 9, 2, 0}},
      {"set outside is ignored, set-grow grows",
       [&] { a.SetAt(7, 5); a.SetAtGrow(6, 5); }, {1, 9, 9, 2, 0, 0, 5}},
      {"set size shrinks", [&] { a.SetSize(3, 10); }, {1, 9, 9}},
      {"append itself", [&] { EXPECT_EQ(a.Append(a), 3); }, {1, 9, 9, 1, 9, 9}},
      {"insert an array", [&] { a.InsertAt(1, &other); }, {1, 7, 8, 9, 9, 1, 9, 9}},
      {"elements by reference", [&] { a[0] = 4; a.ElementAt(1) += 1; }, {4, 8, 8, 9, 9, 1, 9, 9}},
      {"copy", [&] { a.Copy(other); }, {7, 8}},
      {"remove all", [&] { a.RemoveAll(); }, {}},
  };
  // The checks are EXPECTs, so a failing step doesn't stop the loop, and the steps after it may
  // fail only because they start from its wrong contents. The first failure reported is the one to
  // look at.
  for (const Step& step : steps) {
    step.op();
    EXPECT_EQ(Contents(a), step.expected) << step.what;
    EXPECT_EQ(a.GetCount(), static_cast<int>(step.expected.size())) << step.what;
    // Reading just before the first element and just past the last gives zero, checked at every
    // size the steps produce, zero included.
    EXPECT_EQ(a.GetAt(-1), 0u) << step.what;
    EXPECT_EQ(a.GetAt(a.GetSize()), 0u) << step.what;
  }
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetUpperBound(), -1);
}

TEST(Collections, ArraysOfStringsPointersAndBytes) {
  CStringArray strings;
  strings.Add("b");
  strings.InsertAt(0, CString("a"));
  // Setting index 3 when two strings are held grows the array to four and leaves an empty string
  // at index 2.
  strings.SetAtGrow(3, "d");
  EXPECT_EQ(strings.GetSize(), 4);
  EXPECT_STREQ(strings[0], "a");
  EXPECT_STREQ(strings.GetAt(1), "b");
  EXPECT_TRUE(strings[2].IsEmpty());
  EXPECT_TRUE(strings.GetAt(9).IsEmpty());
  CStringArray copy;
  copy.Copy(strings);
  // Changed only after the copy is made, so that copy[0] still reading "a" shows the two arrays
  // don't share an element.
  strings.ElementAt(0) = "changed";
  EXPECT_STREQ(copy[0], "a");

  int x = 0;
  CPtrArray pointers;
  pointers.SetSize(2);
  pointers.SetAt(1, &x);
  EXPECT_EQ(pointers[0], nullptr);
  EXPECT_EQ(pointers[1], &x);

  CByteArray bytes;
  // The cast keeps the low eight bits, so the last value added, 299, is stored as 43.
  for (int i = 0; i < 300; ++i) bytes.Add(static_cast<BYTE>(i));
  EXPECT_EQ(bytes.GetSize(), 300);
  EXPECT_EQ(bytes[299], 299 % 256);
}

std::vector<std::string> Forward(const CStringList& list) {
  std::vector<std::string> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    out.emplace_back(list.GetNext(pos));
  }
  return out;
}

// Walks from the tail but puts each string in front, so the result reads head to tail and can be
// held against the same expected list as Forward. Comparing both checks the links in each
// direction.
std::vector<std::string> Backward(const CStringList& list) {
  std::vector<std::string> out;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
    out.emplace(out.begin(), list.GetPrev(pos));
  }
  return out;
}

TEST(Collections, ListPositionsStayValidAcrossOtherEdits) {
  CStringList list;
  // Filled in by the first step and used by later ones through the reference capture, so that step
  // has to run before them.
  POSITION b = nullptr;
  struct Step {
    const char* what;
    std::function<void()> op;
    std::vector<std::string> expected;
  };
  const std::vector<Step> steps = {
      {"add at both ends", [&] { b = list.AddTail("b"); list.AddHead("a"); list.AddTail("c"); },
       {"a", "b", "c"}},
      {"insert around a kept position",
       [&] { list.InsertBefore(b, "b-"); list.InsertAfter(b, "b+"); },
       {"a", "b-", "b", "b+", "c"}},
      {"NULL inserts at the ends",
       [&] { list.InsertBefore(nullptr, "0"); list.InsertAfter(nullptr, "z"); },
       {"0", "a", "b-", "b", "b+", "c", "z"}},
      {"set through the kept position", [&] { list.SetAt(b, "B"); },
       {"0", "a", "b-", "B", "b+", "c", "z"}},
      {"remove at both ends",
       [&] { EXPECT_STREQ(list.RemoveHead(), "0"); EXPECT_STREQ(list.RemoveTail(), "z"); },
       {"a", "b-", "B", "b+", "c"}},
      {"remove by position", [&] { list.RemoveAt(list.FindIndex(1)); },
       {"a", "B", "b+", "c"}},
      {"find with case", [&] {
         // By now the kept element reads "B", so "b" finds nothing; "b+" shows that a partial
         // match doesn't count. A search given a position starts after it, so the only "B" isn't
         // found again. With four elements, index 4 is one past the end.
         EXPECT_EQ(list.Find("b"), nullptr);
         EXPECT_EQ(list.Find("B"), b);
         EXPECT_EQ(list.Find("B", b), nullptr);
         EXPECT_EQ(list.FindIndex(4), nullptr);
         EXPECT_EQ(list.FindIndex(-1), nullptr);
         // The kept position ends here; no later step may use it.
         list.RemoveAt(b);
       },
       {"a", "b+", "c"}},
      {"remove all", [&] { list.RemoveAll(); }, {}},
      {"removing from empty gives empty", [&] { EXPECT_TRUE(list.RemoveHead().IsEmpty()); }, {}},
  };
  for (const Step& step : steps) {
    step.op();
    EXPECT_EQ(Forward(list), step.expected) << step.what;
    EXPECT_EQ(Backward(list), step.expected) << step.what;
    EXPECT_EQ(list.GetCount(), static_cast<int>(step.expected.size())) << step.what;
  }
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(Collections, PointerListsCompareByAddress) {
  int x = 0, y = 0;
  CPtrList list;
  list.AddTail(&x);
  list.AddTail(&y);
  list.AddTail(&x);
  const POSITION first = list.Find(&x);
  EXPECT_EQ(first, list.GetHeadPosition());
  // The start position itself is skipped, so the search from the first &x reaches the third
  // element.
  EXPECT_EQ(list.Find(&x, first), list.GetTailPosition());
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), &y);
  CPtrList copy;
  // Passing a list adds its elements, not its address: three at the tail and three at the head
  // make 6.
  copy.AddTail(&list);
  copy.AddHead(&list);
  EXPECT_EQ(copy.GetCount(), 6);
  EXPECT_EQ(copy.GetHead(), &x);
  EXPECT_EQ(copy.GetTail(), &x);
}

// Every map kind passes the same steps with its own keys (as stored) and values.
template <class Map, class Key, class Value>
void CheckMap(const std::vector<Key>& keys, const std::vector<Value>& values) {
  // The checks below index keys and values up to 2 and pair them by position. The keys must also
  // be distinct, or the counts won't match.
  ASSERT_EQ(keys.size(), values.size());
  ASSERT_GE(keys.size(), 3u);
  Map map;
  Value found{};
  EXPECT_FALSE(map.Lookup(keys[0], found));
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  for (size_t i = 0; i < keys.size(); ++i) map.SetAt(keys[i], values[i]);
  // Key 0 now holds values[1], which is why the loop below expects index 1 for i == 0. The count
  // must not rise.
  map.SetAt(keys[0], values[1]);  // replaces
  EXPECT_EQ(map.GetCount(), static_cast<int>(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) {
    ASSERT_TRUE(map.Lookup(keys[i], found)) << i;
    EXPECT_TRUE(found == values[i == 0 ? 1 : i]) << i;
  }
  EXPECT_TRUE(map.RemoveKey(keys[1]));
  EXPECT_FALSE(map.RemoveKey(keys[1]));
  EXPECT_FALSE(map.Lookup(keys[1], found));
  // Puts the removed key back through operator[], so the walk below again meets as many pairs as
  // there are keys.
  map[keys[1]] = values[2];
  EXPECT_TRUE(map.Lookup(keys[1], found));
  EXPECT_TRUE(found == values[2]);

  int visited = 0;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr; ++visited) {
    Key key{};
    Value value{};
    map.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(map.Lookup(key, found) && found == value);
  }
  EXPECT_EQ(visited, static_cast<int>(keys.size()));
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_FALSE(map.Lookup(keys[2], found));
}

// The empty string, a null pointer and 0 serve as ordinary keys, and null also as a value, so only
// Lookup's return value tells whether a key is present.
TEST(Collections, EveryMapKindStoresLooksUpRemovesAndWalks) {
  int x = 0, y = 0, z = 0;
  CheckMap<CMapStringToPtr, CString, void*>({"a", "b", "中文", ""}, {&x, &y, &z, nullptr});
  CheckMap<CMapStringToString, CString, CString>({"a", "A", "c"}, {"1", "2", "3"});
  CheckMap<CMapPtrToPtr, void*, void*>({&x, &y, nullptr}, {&z, nullptr, &x});
  CheckMap<CMapWordToPtr, WORD, void*>({0, 65535, 17}, {&x, &y, &z});
}

TEST(Collections, StringMapsCompareKeysWithCase) {
  CMapStringToPtr map(10);
  int a = 0, b = 0;
  map.SetAt("Key", &a);
  map.SetAt("key", &b);
  void* found = nullptr;
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Lookup("Key", found));
  EXPECT_EQ(found, &a);
  EXPECT_FALSE(map.Lookup("KEY", found));
  // Reading a missing key through operator[] inserts it, which raises the count to 3.
  EXPECT_EQ(map["new"], nullptr);  // added empty
  EXPECT_EQ(map.GetCount(), 3);

  CMapStringToString names;
  names["中文"] = "zh";
  names.SetAt("en", "English");
  CString value;
  EXPECT_TRUE(names.Lookup("中文", value));
  EXPECT_STREQ(value, "zh");
  EXPECT_FALSE(names.Lookup("EN", value));
}

TEST(Collections, MapWalksVisitEveryPairOnceEvenWhileRemoving) {
  CMapWordToPtr map;
  std::map<WORD, void*> expected;
  for (WORD key = 0; key < 1000; ++key) {
    // A made-up address that is never dereferenced. The + 8 keeps it from being null for key 0.
    void* value = reinterpret_cast<void*>(uintptr_t{key} * 16 + 8);
    // The largest key is 999 * 7 = 6993, which fits a WORD, so all 1000 keys stay distinct.
    map.SetAt(static_cast<WORD>(key * 7), value);
    expected[static_cast<WORD>(key * 7)] = value;
  }
  EXPECT_EQ(map.GetCount(), 1000);
  std::map<WORD, void*> seen;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    WORD key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    // emplace reports false for a key already seen, so a pair visited twice fails here; a pair
    // missed fails in the comparison with expected.
    EXPECT_TRUE(seen.emplace(key, value).second) << key;
    // GetNextAssoc has already moved pos on, so the walk depends on the next position outliving
    // the removal of the current pair.
    EXPECT_TRUE(map.RemoveKey(key));
  }
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);

  CMapPtrToPtr pointers;
  int x = 0, y = 0;
  pointers[&x] = &y;
  // Called while the map holds a pair, which must still be found afterwards.
  pointers.InitHashTable(3);
  void* found = nullptr;
  EXPECT_TRUE(pointers.Lookup(&x, found));
  EXPECT_EQ(found, &y);
  EXPECT_FALSE(pointers.Lookup(&y, found));
}

}  // namespace
