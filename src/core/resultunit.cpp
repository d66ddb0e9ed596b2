/*
 * Reads one category bit of the marks; n of 32 or more asserts and gives false.
 */
#include "core/resultunit.h"

#include <wx/debug.h>

bool vxResultUnit::Marked(unsigned n) const {
  wxCHECK_MSG(n < 32, false, "result category index must be below 32");
  return (m_marks >> n) & 1u;
}
