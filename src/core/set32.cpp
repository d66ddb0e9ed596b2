/*
 * Reads and sets single mark bits; an index of 32 or more asserts and changes nothing.
 */
#include "core/set32.h"

#include <wx/debug.h>

bool Set32::IsMarked(unsigned n) const {
  wxCHECK_MSG(n < 32, false, "mark index must be below 32");
  return (GetNum() >> n) & 1u;
}

void Set32::SetMark(unsigned n, bool on) {
  wxCHECK_RET(n < 32, "mark index must be below 32");
  // The atomic or/and changes one bit without losing changes that other threads make to other
  // bits.
  if (on)
    m_word.fetch_or(1u << n, std::memory_order_relaxed);
  else
    m_word.fetch_and(~(1u << n), std::memory_order_relaxed);
}
