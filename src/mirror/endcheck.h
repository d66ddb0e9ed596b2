#pragma once
// The check at the end of a mirror run: a stick whose rules could not be
// found may take two names for one, and a copy under one overwrites its
// twin without a word. A run is done only when the target lists every
// name it wrote.
#include <wx/string.h>

#include <string>

#include "mirror/fileinfo.h"

// Whether each folder below `root` (bytes) that the carried-out `plan`
// wrote into lists every name the plan keeps there (written or left as it
// was) under its own spelling. One listed under another spelling of its
// letters' case counts, unless another name kept there is spelled so:
// then the two are one name on the target. False with the reason in
// `error`.
bool vxWrittenNamesHeld(const std::string& root, const vxFileInfoList& plan, wxString& error);
