/*
 * One process-wide flag, without a lock: set on quit, cleared for a new frame.
 */
#include "net/rungate.h"

namespace vxrungate {
namespace {
bool closed = false;
}  // namespace

void CloseForQuit() { closed = true; }

void Reopen() { closed = false; }

bool MayStart() { return !closed; }

}  // namespace vxrungate
