#pragma once
// An AO3 work page read by its blocks. Notes are read module by module,
// each from its own users' quote wherever the module puts it among its
// siblings; the text after its heading ends at the page's end marker, else
// at the close of its block where what follows it is confirmed as the
// page's. The reader trusts only what only the page can hold, a comment or
// a block with an id (the archive keeps both out of what users write): a
// class word a user can type never ends a text, and a quote of a note
// never runs past a trusted piece, nor past a block of the page's kind
// once it has left its own block. What users wrote (summaries, notes,
// story text) may hold any markup of its own: it never ends a block of the
// page, a quote of it that is broken costs only that note, and the blocks
// and quotes it leaves open or closes are balanced.
#include <wx/string.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>


class vxStringParser;

// [from, to) of the text with its blocks (div) and quotes (blockquote)
// balanced, in any case and spacing of their tags: an element left open
// is closed at the end, a close that nothing opened gets its opening at
// the start, and one that closes across another element closes that one
// first. A story's stray markup then neither closes nor leaves open an
// element of the file the text goes into.
wxString vxBalanceBlocks(const wxString& text, size_t from, size_t to);

// The notes modules of one side of a text, in page order.
struct vxAO3Notes {
  // Where a module stands.
  enum Place { kWork, kChapter, kChapterEnd, kWorkEnd };

  // Each module's notes, a rule between them; a module whose notes cannot
  // be read says so in their place.
  wxString joined;
  // The modules whose notes could not be read.
  std::vector<Place> unread;
  // The modules that hold notes, read or not.
  unsigned long modules = 0;
};

class vxAO3Blocks {
 public:
  // How the end of a text was found.
  enum class TextEnd {
    kFound,
    kNoEnd,      // neither an end marker nor a trusted piece follows it
    kUntrusted,  // its blocks do not close where a trusted piece confirms, and blocks of the page's kind stand in it
  };

  // The scanner must outlive the reader and keep its text meanwhile.
  explicit vxAO3Blocks(const vxStringParser& page);

  // Where the first of the headings stands after `from` at the page's level
  // (outside what users wrote), and which of them it is; the notes of the
  // notes modules before it go to `notes`, the work's own only with
  // `work_notes` (a chapter page holds the chapter's). npos when there is
  // none.
  size_t NotesBeforeText(size_t from, std::initializer_list<const char*> headings, bool work_notes, size_t& which,
                         vxAO3Notes& notes);
  // The notes of the notes modules in [from, to) of the page.
  void NotesAfterText(size_t from, size_t to, vxAO3Notes& notes);
  // Where the text whose heading ends at `from` ends: `text_to` where what
  // is kept of it ends, `resume` where the page goes on after it.
  TextEnd FindTextEnd(size_t from, bool chapter, size_t& text_to, size_t& resume);

 private:
  // Which notes modules a scan reads: before the text of a first page (the
  // work's and the chapter's), before the text of a chapter page (the
  // chapter's alone), after the text.
  enum class Side { kWorkPage, kChapterPage, kAfterText };

  // Reads the notes modules in [from, to), quotes outside them skipped
  // whole. With headings, the scan ends at the first of them at the page's
  // level and returns where (which: its index); else npos. A quote closes
  // before `to`, or with headings before the next one after it.
  size_t Scan(size_t from, size_t to, const std::vector<const char*>& headings, size_t* which, Side side,
              vxAO3Notes& notes);
  // Reads the notes module whose opening tag ends at `from`; returns where
  // the scan goes on.
  size_t ReadModule(size_t from, size_t to, size_t quote_to, vxAO3Notes::Place place, vxAO3Notes& notes);
  // Where the first trusted piece of [from, to) starts; npos when none does.
  size_t NextTrusted(size_t from, size_t to) const;
  // Where the first piece of [from, to) that holds characters of a text
  // (text, a quote's tag) starts, the insides of trusted blocks skipped
  // with `past_trusted`; npos when none does.
  size_t FirstCharacters(size_t from, size_t to, bool past_trusted) const;
  // Where the quote whose opening tag ends at `inside` closes before `to`,
  // before the next trusted piece and before the next block of the page's
  // kind after a close of the block it opened in; npos when it does not.
  size_t QuoteClose(size_t inside, size_t to);

  const vxStringParser& page_;
  const wxString& text_;
  // The quotes of [quotes_from_, quotes_to_) of the page: where each one's
  // opening tag ends, and where it closes.
  std::vector<std::pair<size_t, size_t>> quote_closes_;
  size_t quotes_from_ = std::string::npos;
  size_t quotes_to_ = 0;
};
