#pragma once
// UTF-8 bytes to text, fast on what pages and record files mostly are:
// ASCII is copied straight over, and only the runs of other bytes go
// through the strict UTF-8 converter.
#include <wx/string.h>

#include <cstddef>
#include <string>

// Whether the bytes are UTF-8 to the strict converter.
bool vxIsUTF8(const char* bytes, size_t length);
// The text of UTF-8 bytes; false (out untouched) when they are no UTF-8.
// Code points UTF-8 cannot hold (surrogates, past U+10FFFF) become U+FFFD.
bool vxDecodeUTF8(const char* bytes, size_t length, wxString& out);
// Appends the UTF-8 of text to out, ASCII straight; false (out as it was)
// when the text holds a code point UTF-8 cannot (a surrogate, past U+10FFFF),
// as the strict converter refuses those too.
bool vxAppendUTF8(const wchar_t* text, size_t length, std::string& out);
