// CTWPtrArray: the framework's growable array of pointers (player table, picture records, grids).
#pragma once

#include <cstdlib>
#include <cstring>

// Pointers in one heap block that grows by a fixed step. It never owns the elements: the
// destructor frees the block only. A failed growth drops the element silently, as callers expect.
template <class T>
class CTWPtrArray {
 public:
  explicit CTWPtrArray(int growBy = 10) : m_nGrowBy(growBy > 0 ? growBy : 10) {}
  virtual ~CTWPtrArray() { std::free(m_pData); }
  CTWPtrArray(const CTWPtrArray&) = delete;
  CTWPtrArray& operator=(const CTWPtrArray&) = delete;

  /// Appends an element (nothing when the block cannot grow).
  void Add(T* element) {
    if (!Reserve()) return;
    m_pData[m_nCount++] = element;
  }
  /// Inserts an element at index 0, moving the others up (nothing when the block cannot grow).
  void InsertFront(T* element) { InsertAt(0, element); }
  /// Inserts an element before the index (clamped to 0 .. count); nothing when it cannot grow.
  void InsertAt(int index, T* element) {
    if (!Reserve()) return;
    index = index < 0 ? 0 : (index > m_nCount ? m_nCount : index);
    std::memmove(m_pData + index + 1, m_pData + index, sizeof(T*) * (m_nCount - index));
    m_pData[index] = element;
    ++m_nCount;
  }
  /// Removes the element at the index, moving the later ones down.
  void RemoveAt(int index) {
    if (index < 0 || index >= m_nCount) return;
    std::memmove(m_pData + index, m_pData + index + 1, sizeof(T*) * (m_nCount - index - 1));
    --m_nCount;
  }
  /// Index of the first element equal to `element`, or -1.
  int Find(const T* element) const {
    for (int i = 0; i < m_nCount; ++i)
      if (m_pData[i] == element) return i;
    return -1;
  }
  /// Deletes every element through its destructor and forgets them.
  void DeleteAll() {
    for (int i = 0; i < m_nCount; ++i) delete m_pData[i];
    m_nCount = 0;
  }
  /// The element at the index, or null outside 0 .. count - 1.
  T* GetAt(int index) const { return index >= 0 && index < m_nCount ? m_pData[index] : nullptr; }
  int GetCount() const { return m_nCount; }
  /// Forgets the elements (the block stays for reuse).
  void RemoveAll() { m_nCount = 0; }

 private:
  // Room for one more element: the block grows by the step when full.
  bool Reserve() {
    if (m_nCount < m_nCapacity) return true;
    const int capacity = m_nCapacity + m_nGrowBy;
    void* grown = std::realloc(m_pData, sizeof(T*) * capacity);
    if (!grown) return false;
    m_pData = static_cast<T**>(grown);
    m_nCapacity = capacity;
    return true;
  }

  int m_nGrowBy;
  int m_nCapacity = 0;
  int m_nCount = 0;
  T** m_pData = nullptr;
};

/// Appends an element the array is to own: false (and the element deleted) when it is null or the
/// array cannot grow, so an append that fails for want of memory drops the element cleanly.
template <class T>
bool AddOwned(CTWPtrArray<T>& array, T* element) {
  if (!element) return false;
  const int before = array.GetCount();
  array.Add(element);
  if (array.GetCount() > before) return true;
  delete element;
  return false;
}
