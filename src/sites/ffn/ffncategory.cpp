/*
 * Holds the catalogue entry's code: parsing one entry out of a site page, keeping its texts
 * compact, and writing and reading its record. The URL, labels, name, description, section and
 * parse error are packed as UTF-8 into one block, each field led by a seven-bit-per-byte length.
 * The section name and the site address at the start of the URL are stored once in a process-wide
 * table and referred to by number. Every text change goes through GetTexts, which rebuilds the
 * full texts, and SetTexts, which packs them into a new block. File I/O runs through
 * vxFFNSCategoryRecord, a vxBaseObj frame made per call. vxFFNCrossoverCatSet keeps pairs ordered
 * by their two ids, in either order.
 */
#include "sites/ffn/ffncategory.h"

#include <wx/textfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/arena.h"
#include "core/baseobj.h"
#include "core/recordio.h"
#include "core/stringparser.h"
#include "core/utf8text.h"
#include "core/utils.h"
#include "sites/ffn/ffnhost.h"

// Row i of this table and row i of section_names2 name the same section.
const wxString section_names[FFN_SECCOUNT] = {"anime", "book", "cartoon", "comic", "game",
                                              "misc",  "movie", "play",   "tv"};
const wxString section_names2[FFN_SECCOUNT] = {"Anime/Manga", "Books", "Cartoons",       "Comics",  "Games",
                                               "Misc",        "Movies", "Plays/Musicals", "TV Shows"};

namespace {

struct SubLink {
  const char* found;
  const char* replacement;
};
// A link containing `found` is replaced whole by `replacement`, not just in the matching part.
const SubLink sublinks[] = {
    {"/movie/symmetry/", "/movie/asymmetry/"},
    {"/tv/Law-Order-Division-of-Field-Investigation-", "/tv/Law-Order-Division-of-Field-Investigation/"},
};

// Texts used for every category read: made once, not per call.
const wxString kMidContext = L"vxFFNSCategory::ReadMiddleFromFile";
const wxString kRestContext = L"vxFFNSCategory::ReadRestFromFile";
const wxString kTypeID = L"FFNSCategory";
// Used as the name of an entry with no block, and of a read entry whose name line was never
// parsed.
const wxString kDefaultName = L"BaseObj Default Name";

// The texts many entries share, each kept once for the program and never
// changed once added: whoever holds a number got it through Find, after the
// text was stored, so reading it takes no lock. Numbered from 1; when the
// table is full, entries keep their own copies.
class SharedTexts {
 public:
  // Numbers run from 1 to kMax and fit uint16_t; 0 is kept to mean "not shared".
  static constexpr size_t kMax = 4096;
  // A known text returns its number. A new one is stored and numbered with the new count, so the
  // first text stored gets 1 and Get(1) reads texts_[0]. A full table returns 0.
  uint16_t Find(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = index_.find(text);
    if (found != index_.end()) return found->second;
    if (count_ >= kMax) return 0;
    // Each text is kept in its own allocation, so a reference returned by Get stays valid as more
    // texts are added. The map's key is a separate copy.
    texts_[count_++] = std::make_unique<const std::string>(text);
    const auto number = static_cast<uint16_t>(count_);
    index_.emplace(text, number);
    return number;
  }
  // `number` must be one Find returned, never 0, which would index before the array.
  const std::string& Get(uint16_t number) const { return *texts_[number - 1]; }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, uint16_t> index_;
  std::unique_ptr<const std::string> texts_[kMax];
  size_t count_ = 0;
};

SharedTexts& Shared() {
  // Never deleted, so the table is not destroyed at program exit.
  static SharedTexts* const texts = new SharedTexts();  // lives as long as any entry may
  return *texts;
}

// The number of a shared text; the last one asked for on this thread is
// known without the table's lock (a page's entries share one section).
uint16_t SharedNumber(const std::string& text) {
  thread_local std::string last;
  thread_local uint16_t number = 0;
  // A cached 0 means nothing was asked yet, or the table was full, so Find is asked again. For a
  // page whose entries all name "anime", only the first call takes the lock.
  if (number == 0 || text != last) {
    number = Shared().Find(text);
    last = text;
  }
  return number;
}

std::string ToUtf8(const wxString& text) {
  std::string out;
  // When vxAppendUTF8 fails, wxString's own conversion is used instead.
  if (!vxAppendUTF8(text.wc_str(), text.length(), out)) out = text.utf8_string();
  return out;
}

wxString FromUtf8(const char* bytes, size_t length) {
  wxString text;
  // A zero length gives an empty string without calling the decoder.
  if (length > 0) vxDecodeUTF8(bytes, length, text);
  return text;
}

// Field lengths before their bytes, seven bits a byte.
size_t LengthSize(size_t n) {
  // For example, 100 needs 1 byte and 300 needs 2, since 300 >> 7 is 2, which is below 0x80.
  size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) ++bytes;
  return bytes;
}

// The low seven bits go first, with the high bit set on every byte but the last. For example, 300
// is written as 0xAC (0x80 | 44), then 0x02. Returns the position after the last byte.
char* PutLength(char* out, size_t n) {
  while (n >= 0x80) {
    *out++ = static_cast<char>(0x80 | (n & 0x7F));
    n >>= 7;
  }
  *out++ = static_cast<char>(n);
  return out;
}

// The inverse of PutLength, which also moves `p` past the length bytes. For example, 0xAC 0x02
// gives 44 | (2 << 7) = 300.
size_t TakeLength(const char*& p) {
  size_t n = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*p++);
    n |= static_cast<size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return n;
  }
}

}  // namespace

// Only the first matching row is applied.
void CatLinkSub(wxString& link) {
  for (const SubLink& row : sublinks) {
    if (link.Contains(row.found)) {
      link = row.replacement;
      return;
    }
  }
}

// Both the URL word and the display name are accepted: "tv" and "TV Shows" both give 8.
int SectionName2Index(const wxString& name) {
  for (unsigned i = 0; i < FFN_SECCOUNT; ++i)
    if (section_names[i] == name) return static_cast<int>(i);
  for (unsigned i = 0; i < FFN_SECCOUNT; ++i)
    if (section_names2[i] == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// The record: the saved-object frame over an entry, so an entry is written
// and read by the one record mechanism without being a saved object itself.

class vxFFNSCategoryRecord : public vxBaseObj {
 public:
  // For writing.
  explicit vxFFNSCategoryRecord(const vxFFNSCategory& entry) : source_(&entry), texts_(ThreadTexts()) {
    // The base fields are filled from the entry, so the frame's header and name lines carry the
    // entry's values.
    id = entry.id_;
    validdata = entry.valid_;
    name = entry.GetName();
    description = entry.GetDescription();
  }
  // For reading into the entry.
  explicit vxFFNSCategoryRecord(vxFFNSCategory* entry)
      : vxBaseObj(NoName()), source_(entry), target_(entry), texts_(ThreadTexts()) {
    // The thread's slots still hold the previous entry's texts. The label2 and error fields are
    // never read for a category, so without clearing they would carry over.
    for (std::string& field : texts_.field) field.clear();
  }

  wxString GetTypeID() const override { return kTypeID; }
  bool IsOwnType(const vxLineParse& header, size_t i) const override { return header.IsText(i, kTypeID); }

  // The URL goes on its own line, then kind, first label and count on one line. ReadMiddleFromFile
  // reads them in this order.
  bool AddMiddleToFile(wxTextFile* file) const override {
    if (file == nullptr || !file->IsOpened()) return false;
    file->AddLine(source_->GetUrl());
    vxOutString line;
    line << static_cast<int>(source_->kind_) << source_->GetCatPart(true) << source_->item_count_;
    file->AddLine(line);
    return true;
  }

  bool AddRestToFile(wxTextFile* file) const override {
    if (file == nullptr || !file->IsOpened()) return false;
    vxOutString line;
    line << source_->GetSectionName();
    file->AddLine(line);
    // Only pairs write this line. Reading decides on the kind_ read in the middle part, so the
    // middle part must be read first.
    if (source_->kind_ == vxx_CROSS) {
      line.Clear();
      line << source_->GetCatPart(false) << source_->second_id_;
      file->AddLine(line);
    }
    return true;
  }

  // The texts go from the file's bytes into the entry's block as they are.
  bool ReadNames(const vxLineParse& line) override {
    // The texts go straight into the slots. names_read_ lets Read tell a missing name line from an
    // empty one.
    line.UnEscUtf8(0, texts_.field[vxFFNSCategory::kName]);
    line.UnEscUtf8(1, texts_.field[vxFFNSCategory::kDescription]);
    names_read_ = true;
    return !texts_.field[vxFFNSCategory::kName].empty();
  }

  bool ReadMiddleFromFile(vxFileReader* reader) override {
    // The URL is read whole, base included; SetTexts later splits the shared start off.
    if (!reader->ReadLineUtf8(texts_.field[vxFFNSCategory::kUrl], kMidContext)) return false;
    if (!reader->ReadParseLine(3, kMidContext)) return false;
    vxLineParse& fields = reader->lineparse;
    unsigned long value = 0;
    if (!fields.SIntVal(0, value)) return reader->BuildError("The category field is malformed!");
    // Values above 2 are refused, so kind_ only ever holds a vx_FFNCatKind value.
    if (value > vxx_CROSS) return reader->BuildError("The category field is invalid!");
    target_->kind_ = static_cast<uint8_t>(value);
    fields.UnEscUtf8(1, texts_.field[vxFFNSCategory::kLabel1]);
    if (texts_.field[vxFFNSCategory::kLabel1].empty()) return reader->BuildError("The 1st category label is empty!");
    if (!fields.SIntVal(2, value)) return reader->BuildError("The item count is not a number");
    target_->item_count_ = value;
    return true;
  }

  bool ReadRestFromFile(vxFileReader* reader) override {
    if (!reader->ReadUnEscUtf8(texts_.field[vxFFNSCategory::kSection], kRestContext)) return false;
    if (target_->kind_ == vxx_CROSS) {
      if (!reader->ReadParseLine(2, kRestContext)) return false;
      vxLineParse& fields = reader->lineparse;
      fields.UnEscUtf8(0, texts_.field[vxFFNSCategory::kLabel2]);
      if (texts_.field[vxFFNSCategory::kLabel2].empty()) return reader->BuildError("The 2nd category label is empty!");
      unsigned long value = 0;
      if (!fields.SIntVal(1, value)) return reader->BuildError("The 2nd category id is not a number!");
      target_->second_id_ = value;
    }
    // Reached only when every part so far has been read, so a failed read leaves validdata as the
    // header gave it.
    target_->update_ = true;
    validdata = true;
    return true;
  }

  // Reads the record; what was read stays in the entry, also on failure.
  bool Read(vxFileReader* reader, vxArena* arena) {
    // The id, validity and texts are copied into the entry whether or not reading succeeded. Any
    // failure is reported through `ok` only.
    const bool ok = GetFromFile(reader);
    target_->id_ = id;
    target_->valid_ = validdata;
    // The name is always set, so a nameless record still gets the default name in its block.
    if (!names_read_) texts_.field[vxFFNSCategory::kName] = kDefaultName.utf8_string();
    target_->SetTexts(texts_, arena);
    return ok;
  }

 private:
  // The texts being read, in room the thread keeps from entry to entry
  // (writing leaves them alone).
  static vxFFNSCategory::Texts& ThreadTexts() {
    // One set of buffers per thread, whose capacity is kept from entry to entry. The writing
    // constructor binds it but never touches it.
    thread_local vxFFNSCategory::Texts texts;
    return texts;
  }

  const vxFFNSCategory* source_;
  // Stays null when writing; only the reading overrides use it.
  vxFFNSCategory* target_ = nullptr;
  vxFFNSCategory::Texts& texts_;
  bool names_read_ = false;
};

// ---------------------------------------------------------------------------

// An entry made to be read into has no block until its texts come: until
// then it names itself by the default name.
vxFFNSCategory::vxFFNSCategory()
    : kind_(vxx_CAT), entry_in_arena_(false), block_in_arena_(false), update_(true), valid_(false), own_name_(true) {}

// Delegating first sets the bit fields before SetFromSource runs. update_ ends up true even when
// the parse failed.
vxFFNSCategory::vxFFNSCategory(const wxString& section, const wxString& entry) : vxFFNSCategory() {
  SetFromSource(section, entry);
  update_ = true;
}

vxFFNSCategory::vxFFNSCategory(const vxFFNSCategory* holder, const wxString& entry) : vxFFNSCategory() {
  SetFromSource(holder, entry);
  update_ = true;
}

// The marks are not copied, and the error text is dropped. The block is rebuilt on the heap, never
// in an arena, matching entry_in_arena_ being false.
vxFFNSCategory::vxFFNSCategory(const vxFFNSCategory& source)
    : id_(source.id_),
      second_id_(source.second_id_),
      item_count_(source.item_count_),
      section_(source.section_),
      base_(source.base_),
      kind_(source.kind_),
      entry_in_arena_(false),
      block_in_arena_(false),
      update_(true),
      valid_(source.valid_),
      own_name_(source.own_name_) {
  // GetTexts restores the shared parts, so SetTexts works out section_ and base_ again from the
  // full texts.
  Texts texts = source.GetTexts();
  texts.field[kError].clear();
  SetTexts(texts);
}

vxFFNSCategory::~vxFFNSCategory() { DropBlock(); }

// A heap block is simply deleted; delete[] on a null block_ does nothing.
void vxFFNSCategory::DropBlock() {
  if (!block_in_arena_) {
    delete[] block_;
    return;
  }
  // Its room stays with the arena, unused from now on.
  size_t length = 0;
  // kError is the last field, so the end of its bytes is the end of the block. That gives the size
  // Release needs.
  const char* last = Bytes(kError, length);
  vxArena::Release(block_, static_cast<size_t>(last + length - block_));
}

// The entry built in the arena is flagged, so vxFFNSCategoryDelete runs its destructor rather than
// calling delete.
vxFFNSCategoryPtr vxFFNSCategory::NewToRead(vxArena* arena) {
  if (arena == nullptr) return vxFFNSCategoryPtr(new vxFFNSCategory());
  auto* entry = new (arena->Allocate(sizeof(vxFFNSCategory), alignof(vxFFNSCategory))) vxFFNSCategory();
  entry->entry_in_arena_ = true;
  return vxFFNSCategoryPtr(entry);
}

void vxFFNSCategoryDelete::operator()(vxFFNSCategory* entry) const {
  if (entry == nullptr) return;
  if (entry->entry_in_arena_) {
    entry->~vxFFNSCategory();  // its room goes with the arena
    vxArena::Release(entry, sizeof(vxFFNSCategory));
  } else {
    delete entry;
  }
}

wxString vxFFNSCategory::GetTypeID() const { return kTypeID; }

// With no block, only the name has a value (the default name); every other field is empty. With a
// block, each field's length is read and the fields before f are skipped. For example, with URL
// "abc" and label1 "X", asking for kLabel1 reads 3, skips "abc", reads 1 and returns a pointer to
// "X".
const char* vxFFNSCategory::Bytes(Field f, size_t& length) const {
  length = 0;
  if (block_ == nullptr) {  // no texts yet
    if (f != kName) return "";
    static const std::string name = kDefaultName.utf8_string();
    length = name.size();
    return name.data();
  }
  const char* p = block_;
  for (int i = 0;; ++i) {
    length = TakeLength(p);
    if (i == f) return p;
    p += length;
  }
}

std::string vxFFNSCategory::Utf8(Field f) const {
  size_t length = 0;
  const char* p = Bytes(f, length);
  return std::string(p, length);
}

wxString vxFFNSCategory::Text(Field f) const {
  size_t length = 0;
  const char* p = Bytes(f, length);
  return FromUtf8(p, length);
}

vxFFNSCategory::Texts vxFFNSCategory::GetTexts() const {
  Texts texts;
  for (int f = 0; f < kFields; ++f) texts.field[f] = Utf8(static_cast<Field>(f));
  // The shared URL start and section are put back, and the site name is rebuilt when it was
  // dropped, so the caller gets the texts SetTexts was given.
  if (base_ != 0) texts.field[kUrl].insert(0, Shared().Get(base_));
  if (section_ != 0) texts.field[kSection] = Shared().Get(section_);
  if (!own_name_) texts.field[kName] = SiteNameUtf8(texts);
  return texts;
}

namespace {
const std::string kAnd = " and ";
const std::string kCrossovers = " Crossovers";
}  // namespace

// For example, labels "A" and "B" give "A and B Crossovers".
std::string vxFFNSCategory::SiteNameUtf8(const Texts& texts) const {
  if (kind_ != vxx_CROSS) return texts.field[kLabel1];
  return texts.field[kLabel1] + kAnd + texts.field[kLabel2] + kCrossovers;
}

// Tells whether the name equals what SiteNameUtf8 would build, without building it. "A and B
// Crossovers [1]" matches every piece but fails the final size test, so it stays the entry's own
// name.
bool vxFFNSCategory::IsSiteName(const Texts& texts) const {
  const std::string& name = texts.field[kName];
  const std::string& first = texts.field[kLabel1];
  if (kind_ != vxx_CROSS) return name == first;
  const std::string& second = texts.field[kLabel2];
  // Compared piece by piece: most entries are pairs, read by the hundred thousand.
  size_t at = 0;
  for (const std::string* piece : {&first, &kAnd, &second, &kCrossovers}) {
    if (name.compare(at, piece->size(), *piece) != 0) return false;
    at += piece->size();
  }
  return at == name.size();
}

void vxFFNSCategory::SetTexts(const Texts& texts, vxArena* in_arena) {
  // Must be worked out before `part` runs, since `part` uses it to drop the name.
  own_name_ = !IsSiteName(texts);
  const std::string& section = texts.field[kSection];
  // When the table is full, SharedNumber gives 0 and the section stays in the block.
  section_ = section.empty() ? 0 : SharedNumber(section);
  // Every URL of the catalogue starts with the site's address.
  static const std::string base = ToUtf8(ffnsite::FFNBase());
  // Both are worked out once per process. base_number is 0 when the address is empty or the table
  // is full, and then no URL is shortened.
  static const uint16_t base_number = base.empty() ? 0 : Shared().Find(base);
  const std::string& url = texts.field[kUrl];
  base_ = 0;
  // The URL must be strictly longer than the base, so a shortened URL never leaves an empty part.
  // For example, a 40-byte URL starting with a 24-byte base keeps 16 bytes.
  if (base_number != 0 && url.size() > base.size() && url.compare(0, base.size(), base) == 0) base_ = base_number;
  // What of field f goes into the block: not what is shared or made.
  auto part = [&](int f, size_t& length) {
    const std::string& field = texts.field[f];
    length = field.size();
    if ((f == kName && !own_name_) || (f == kSection && section_ != 0)) length = 0;
    if (f == kUrl && base_ != 0) {
      length -= base.size();
      return field.data() + base.size();
    }
    return field.data();
  };
  size_t size = 0, length = 0;
  for (int f = 0; f < kFields; ++f) {
    part(f, length);
    size += LengthSize(length) + length;
  }
  char* const block = in_arena ? static_cast<char*>(in_arena->Allocate(size, 1)) : new char[size];
  // The old block is dropped only now: DropBlock reads the old block and its block_in_arena_ flag,
  // so block_ and the flag must change after it.
  DropBlock();
  block_ = block;
  block_in_arena_ = in_arena != nullptr;
  char* at = block_;
  for (int f = 0; f < kFields; ++f) {
    const char* bytes = part(f, length);
    at = PutLength(at, length);
    std::memcpy(at, bytes, length);
    at += length;
  }
}

wxString vxFFNSCategory::GetName() const {
  return own_name_ ? Text(kName) : SiteName();
}

// A name equal to the site name is dropped from the block again by SetTexts.
bool vxFFNSCategory::SetName(const wxString& text) {
  if (text.empty()) {
    valid_ = false;
    return false;
  }
  Texts texts = GetTexts();
  texts.field[kName] = ToUtf8(text);
  SetTexts(texts);
  return true;
}

// With a shared base, its bytes are joined to the stored rest before one conversion.
wxString vxFFNSCategory::GetUrl() const {
  size_t length = 0;
  const char* p = Bytes(kUrl, length);
  if (base_ == 0) return FromUtf8(p, length);
  std::string url = Shared().Get(base_);
  url.append(p, length);
  return FromUtf8(url.data(), url.size());
}

wxString vxFFNSCategory::GetSectionName() const {
  if (section_ == 0) return Text(kSection);
  const std::string& section = Shared().Get(section_);
  return FromUtf8(section.data(), section.size());
}

// Rebuilds the block with only the error field changed. Returns false so callers can return its
// result directly.
bool vxFFNSCategory::PError(const wxString& message) {
  Texts texts = GetTexts();
  texts.field[kError] = ToUtf8(message);
  SetTexts(texts);
  return false;
}

// The count is the text between "'gray'>(" and ")". The flag chooses Count2ULong over Str2ULongC
// for converting it.
bool vxFFNSCategory::ReadCount(vxStringParser& scan, bool allow_k_form) {
  wxString text;
  if (!scan.GetDelimited("'gray'>(", ")", text)) return PError("Could not find number of items in category!");
  Dtrim(text);
  unsigned long value = 0;
  bool ok = allow_k_form ? Count2ULong(text, value) : Str2ULongC(text, value);
  if (!ok) return PError("Could not convert number of items in category!");
  item_count_ = value;
  return true;
}

bool vxFFNSCategory::SetNumID(const wxString& link) {
  if (link.length() < 2) return PError("Cannot find the crossover category code in url!");
  // The last character is dropped, then the text after the last '/' is taken. For example,
  // "/crossovers/anime/1234/" gives "1234".
  wxString head = link.Left(link.length() - 1);
  int slash = head.Find('/', true);
  if (slash == wxNOT_FOUND) return PError("Cannot find the crossover category code in url!");
  unsigned long value = 0;
  if (!Str2ULong(head.Mid(slash + 1), value, false)) return PError("Cannot convert the crossover category code in url!");
  id_ = value;
  return true;
}

namespace {
bool ReadLink(vxStringParser& scan, wxString& link) {
  return scan.MovePast("<a href=") && scan.GetDelimitedEndPair("\"", "\"", "\\", link);
}
}  // namespace

bool vxFFNSCategory::SetFromSource(const wxString& section, const wxString& entry) {
  // Cleared first, so any failure below leaves the entry invalid.
  valid_ = false;
  vxStringParser scan(entry.wc_str(), entry.length(), false);
  wxString link;
  if (!ReadLink(scan, link)) return PError("Could not find URL in source data!");
  // A "/crossovers/" link makes a holder with its id taken from the link; any other link makes a
  // plain category with id 0 and the link corrected.
  if (link.StartsWith("/crossovers/")) {
    kind_ = vxx_HCROSS;
    if (!SetNumID(link)) return false;
  } else {
    kind_ = vxx_CAT;
    id_ = 0;
    CatLinkSub(link);
  }
  Texts texts = GetTexts();
  texts.field[kUrl] = ToUtf8(ffnsite::FFNBase() + link);
  // Stored before the title is parsed, so an entry that fails later still carries its URL.
  SetTexts(texts);
  wxString title;
  if (!scan.MovePast("title=") || !scan.GetDelimited("\"", "\">", title))
    return PError("Could not extract Category Name!");
  Dtrim(title);
  // Backslash-escaped quotes in the title are unescaped.
  title.Replace("\\'", "'");
  title.Replace("\\\"", "\"");
  if (title.empty()) return PError("Could not extract Category Name!");
  // On failure here the labels are not yet stored; only the URL and the error message are.
  if (!ReadCount(scan, true)) return false;
  texts.field[kLabel1] = ToUtf8(title);
  texts.field[kName] = texts.field[kLabel1];
  texts.field[kLabel2].clear();
  texts.field[kSection] = ToUtf8(section);
  texts.field[kError].clear();
  SetTexts(texts);
  second_id_ = 0;
  valid_ = true;
  return true;
}

// Once two '/' are passed, the next code is read. If it differs from the holder's id, it is the
// other category. Otherwise the code after it is. With holder id 10, both "…/10/20/" and
// "…/20/10/" give second_id_ 20.
bool vxFFNSCategory::FindCrossoverCatID(const wxString& link) {
  vxStringParser scan(link, false);
  wxString text;
  if (!scan.MovePastTwice("/")) return PError("Cannot find category code in url!");
  if (!scan.GetMovePast("/", text)) return PError("Cannot find first category code in url!");
  unsigned long first = 0;
  if (!Str2ULong(text, first, false)) return PError("Cannot convert first category code in url!");
  if (first != id_) {
    second_id_ = first;
    return true;
  }
  if (!scan.GetMovePast("/", text)) return PError("Cannot find second category code in url!");
  unsigned long second = 0;
  if (!Str2ULong(text, second, false)) return PError("Cannot convert second category code in url!");
  second_id_ = second;
  return true;
}

bool vxFFNSCategory::SetFromSource(const vxFFNSCategory* holder, const wxString& entry) {
  // The holder's own label, not its display name: a " [1]" suffix is ours.
  Texts texts = GetTexts();
  // Taken from the holder's labels and section, not its display name.
  const Texts from = holder->GetTexts();
  texts.field[kLabel1] = from.field[kLabel1];
  texts.field[kSection] = from.field[kSection];
  id_ = holder->GetID();
  valid_ = false;
  kind_ = vxx_CROSS;
  second_id_ = 0;
  // Stored before each step that can fail: PError rebuilds from the block, so values held only in
  // `texts` would be lost.
  SetTexts(texts);
  vxStringParser scan(entry.wc_str(), entry.length(), false);
  wxString link;
  if (!ReadLink(scan, link)) return PError("Could not find URL in source data!");
  texts.field[kUrl] = ToUtf8(ffnsite::FFNBase() + link);
  SetTexts(texts);
  if (!FindCrossoverCatID(link)) return false;
  wxString text;
  if (!scan.GetDelimited(">", "</a>", text)) return PError("Could not extract Category Name!");
  // Kept as the page gives it, except for outer blanks, which the record
  // format would not keep.
  Dtrim(text);
  if (text.empty()) return PError("Could not extract Category Name!");
  texts.field[kLabel2] = ToUtf8(text);
  SetTexts(texts);
  if (!ReadCount(scan, false)) return false;
  valid_ = true;
  // Built from the labels, so SetTexts drops it from the block again.
  texts.field[kName] = SiteNameUtf8(texts);
  texts.field[kError].clear();
  SetTexts(texts);
  return true;
}

wxString vxFFNSCategory::SiteName() const {
  if (kind_ != vxx_CROSS) return Text(kLabel1);
  return Text(kLabel1) + " and " + Text(kLabel2) + " Crossovers";
}

// Joins the crossover flag and the section with both labels for a pair, or with the name
// otherwise.
wxString vxFFNSCategory::MakeFinder() const {
  vxOutString out;
  out << (kind_ == vxx_CROSS) << GetSectionName();
  if (kind_ == vxx_CROSS)
    out << GetCatPart(true) << GetCatPart(false);
  else
    out << GetName();
  return out;
}

// Compares the two ids as an unordered pair: (10, 20) and (20, 10) are equal. A pair listed under
// both of its categories is therefore one member of a vxFFNCrossoverCatSet.
bool vxFFNSCategory::LessThan(const vxFFNSCategory* other) const {
  unsigned long a1 = std::min(id_, second_id_), a2 = std::max(id_, second_id_);
  unsigned long b1 = std::min(other->id_, other->second_id_), b2 = std::max(other->id_, other->second_id_);
  if (a1 != b1) return a1 < b1;
  return a2 < b2;
}

// A frame is made for each call; it reads from the entry only.
bool vxFFNSCategory::AddToFile(wxTextFile* file) const { return vxFFNSCategoryRecord(*this).AddToFile(file); }

bool vxFFNSCategory::GetFromFile(vxFileReader* reader, vxArena* arena) {
  return vxFFNSCategoryRecord(this).Read(reader, arena);
}

// ---------------------------------------------------------------------------

bool vxFFNCrossoverCatSet::Add(const vxFFNSCategory* entry) {
  // Only pairs enter the set. The second value of insert tells whether the pair was new.
  if (entry == nullptr || !entry->IsCrossover()) return false;
  return pairs.insert(entry).second;
}

bool vxFFNCrossoverCatSet::Remove(const vxFFNSCategory* entry) {
  if (entry == nullptr || !entry->IsCrossover()) return false;
  return pairs.erase(entry) > 0;
}

bool vxFFNCrossoverCatSet::Contained(const vxFFNSCategory* entry) const {
  if (entry == nullptr || !entry->IsCrossover()) return false;
  return pairs.count(entry) > 0;
}

// Slots run from 0 to 31. The mark is set only when the pair is newly added, so a pair met under
// both categories is marked once.
bool vxFFNCrossoverCatSet::LogAndMark(vxFFNSCategory* entry, unsigned slot) {
  if (entry == nullptr || !entry->IsCrossover() || slot > 31) return false;
  if (!pairs.insert(entry).second) return false;
  entry->Marks().SetMark(slot, true);
  return true;
}

// The mark is cleared only when the pair was in the set.
bool vxFFNCrossoverCatSet::RemoveUnmark(vxFFNSCategory* entry, unsigned slot) {
  if (entry == nullptr || !entry->IsCrossover() || slot > 31) return false;
  if (pairs.erase(entry) == 0) return false;
  entry->Marks().SetMark(slot, false);
  return true;
}
