#pragma once
// Precompiled by CMake for windows and their tests.
#include "pch_model.h"

#include <wx/wx.h>
