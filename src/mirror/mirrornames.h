#pragma once
// The names of the mirror's entries: bytes read as UTF-8 where they are,
// shown, folded and ordered by fixed rules whatever the user's locale.
#include <wx/string.h>

#include <string>

// The character at `i`, moving `i` past it; a byte that starts no valid
// sequence stands for itself, above every character (0x110000 + byte).
char32_t vxNextNameChar(const std::string& s, size_t& i);
// The bytes for showing: what is no UTF-8 shows as "\xNN".
wxString vxShownName(const std::string& s);
// Paths compared character by character, letter case folded or not. The
// separator sorts below every other character, so a directory comes right
// before its contents and a file "a" right before a directory "a/".
int vxCompareNames(const std::string& a, const std::string& b, bool fold);
// The path without trailing separators ("/" stays).
std::string vxBarePath(const std::string& path);
// The folder an entry sits in: "" or a name ending in '/'.
std::string vxFolderOf(const std::string& name);
// The entry's own name, a directory's with its '/'.
std::string vxOwnName(const std::string& name);
