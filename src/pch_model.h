#pragma once
// Precompiled by CMake for the window-free model and its tests: wx base
// headers and the standard library. No window header may appear here.
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/textfile.h>
#include <wx/thread.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
