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
// Page-sized buffers a thread keeps from one page to the next. With the
// allocator's default settings a freed buffer of that size goes back to the
// system, so every page would otherwise be written into new memory, which
// costs more than the page's whole parse. Buffers up to kSpareMax bytes are
// kept, one of each type a thread.
constexpr size_t kSpareMin = 4096;
constexpr size_t kSpareMax = size_t(64) << 20;
template <class Buffer>
Buffer& vxThreadSpare() {
  thread_local Buffer spare;
  return spare;
}
// Puts the thread's spare, emptied with its room kept, into `buffer`; what
// `buffer` held becomes the spare.
template <class Buffer>
void vxTakeSpare(Buffer& buffer) {
  buffer.swap(vxThreadSpare<Buffer>());
  buffer.clear();
}
// Keeps `buffer`'s room for the thread's next page when it is more than the
// spare's; `buffer` is left empty either way.
template <class Buffer>
void vxGiveSpare(Buffer& buffer) {
  Buffer& spare = vxThreadSpare<Buffer>();
  const size_t room = buffer.capacity() * sizeof(typename Buffer::value_type);
  if (room <= kSpareMax && buffer.capacity() > spare.capacity()) spare.swap(buffer);
  buffer.clear();
}

// Appends the UTF-8 of text to out, ASCII straight; false (out as it was)
// when the text holds a code point UTF-8 cannot (a surrogate, past U+10FFFF),
// as the strict converter refuses those too.
bool vxAppendUTF8(const wchar_t* text, size_t length, std::string& out);
