#pragma once
// The target's own state, where an answer of it may stand for that state
// without saying so (fusefat answers EPERM when full or write-protected).
#include <wx/string.h>

#include <string>

// " (the target is read-only)" or " (no room is left on the target)" for
// an answer `err` of the target at `path` that its state may cause and
// its mount's flags or figures show; empty otherwise. Room is named only
// by the stick's own figures: one that tells none (fusefat) says nothing
// of it.
wxString vxTargetStateNote(const std::string& path, int err);
