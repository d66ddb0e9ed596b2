#pragma once
// 32 marks in one word: result categories of an item, or the search slots
// of a catalogue entry. Mark n is bit n (n below 32). The word is atomic:
// the main thread marks a catalogue entry for one search slot while another
// slot's worker reads the same word. Relaxed order is enough, as every
// mark is a flag of its own.
#include <wx/object.h>

#include <atomic>
#include <cstdint>

class Set32 : public wxObject {
 public:
  Set32() = default;
  Set32(const Set32& other) : wxObject(other), m_word(other.GetNum()) {}
  Set32& operator=(const Set32& other) {
    SetAll(other.GetNum());
    return *this;
  }
  bool IsMarked(unsigned n) const;
  void SetMark(unsigned n, bool on);
  bool HasMark() const { return GetNum() != 0; }
  uint32_t GetNum() const { return m_word.load(std::memory_order_relaxed); }
  void SetAll(uint32_t word) { m_word.store(word, std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> m_word{0};
};
