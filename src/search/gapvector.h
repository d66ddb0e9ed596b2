#pragma once
// A vector with a hole where the last insert went. Inserts that move on
// through it, as an update run's categories do, each cost the same as an
// append whatever stands before them; appends leave the hole alone.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <typename T>
class vxGapVector {
 public:
  size_t size() const { return m_buf.size() - m_holelen; }
  bool empty() const { return size() == 0; }
  T& operator[](size_t i) { return m_buf[i < m_hole ? i : i + m_holelen]; }
  const T& operator[](size_t i) const { return m_buf[i < m_hole ? i : i + m_holelen]; }
  T& back() { return (*this)[size() - 1]; }
  // Items before Hole() stand before it, the others after.
  size_t Hole() const { return m_hole; }

  void push_back(T value) { m_buf.push_back(std::move(value)); }
  void clear() {
    m_buf.clear();
    m_hole = m_holelen = 0;
  }
  // Moves the hole to pos; crossed(item, before) is told of each item it
  // passes, before saying on which side the item now stands.
  template <typename F>
  void MoveHole(size_t pos, F crossed) {
    while (m_hole > pos) {
      --m_hole;
      T& to = m_buf[m_hole + m_holelen];
      to = std::move(m_buf[m_hole]);
      crossed(to, false);
    }
    while (m_hole < pos) {
      T& to = m_buf[m_hole];
      to = std::move(m_buf[m_hole + m_holelen]);
      crossed(to, true);
      ++m_hole;
    }
  }
  // n copies of value at pos, standing before the hole; at the end they are
  // appended.
  template <typename F>
  void Insert(size_t pos, size_t n, const T& value, F crossed) {
    if (pos == size()) {
      m_buf.insert(m_buf.end(), n, value);
      return;
    }
    MakeRoom(pos, n, crossed);
    std::fill(m_buf.begin() + long(m_hole), m_buf.begin() + long(m_hole + n), value);
    m_hole += n;
    m_holelen -= n;
  }
  template <typename F>
  void Insert(size_t pos, T value, F crossed) {
    if (pos == size()) {
      push_back(std::move(value));
      return;
    }
    MakeRoom(pos, 1, crossed);
    m_buf[m_hole++] = std::move(value);
    --m_holelen;
  }
  void Insert(size_t pos, size_t n, const T& value) { Insert(pos, n, value, [](T&, bool) {}); }

 private:
  template <typename F>
  void MakeRoom(size_t pos, size_t n, F crossed) {
    MoveHole(pos, crossed);
    if (m_holelen >= n) return;
    // A hole a quarter of the size keeps the copies rare.
    const size_t grow = std::max(n, size() / 4 + 16);
    std::vector<T> bigger(m_buf.size() - m_holelen + grow);
    std::move(m_buf.begin(), m_buf.begin() + long(m_hole), bigger.begin());
    std::move(m_buf.begin() + long(m_hole + m_holelen), m_buf.end(), bigger.begin() + long(m_hole + grow));
    m_buf.swap(bigger);
    m_holelen = grow;
  }

  std::vector<T> m_buf;
  size_t m_hole = 0;
  size_t m_holelen = 0;
};
