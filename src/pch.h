#pragma once
// Precompiled by CMake: the heavy, stable headers every file uses.
#include <wx/wx.h>
#include <wx/textfile.h>
#include <wx/datetime.h>
#include <wx/arrstr.h>
#include <wx/thread.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
