#pragma once
// 32 marks in one word: result categories of an item, or the search slots
// of a catalogue entry. Mark n is bit n (n below 32).
#include <wx/object.h>
#include <cstdint>

class Set32 : public wxObject {
 public:
  Set32() = default;
  bool IsMarked(unsigned n) const;
  void SetMark(unsigned n, bool on);
  bool HasMark() const { return m_word != 0; }
  uint32_t GetNum() const { return m_word; }
  void SetAll(uint32_t word) { m_word = word; }

 private:
  uint32_t m_word = 0;
};
