#pragma once
// One entry of the FFN category catalogue: a category of a section page, a
// crossover holder of a crossover section page, or a crossover pair of a
// holder's crossover list page.
//
// A complete catalogue has a hundred thousand entries and more, so an entry
// is small: its texts are kept as UTF-8 in one block, and a wxString is made
// only when a text is asked for. The texts every entry of a page shares
// (the section's name, the site's address at the start of the URL) are kept
// once.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/set32.h"

class vxArena;
class vxFileReader;
class wxTextFile;

constexpr unsigned FFN_SECCOUNT = 9;

// The word of each section in the site's URLs, and its display name.
extern const wxString section_names[FFN_SECCOUNT];
extern const wxString section_names2[FFN_SECCOUNT];

enum vx_FFNCatKind { vxx_CAT = 0, vxx_HCROSS = 1, vxx_CROSS = 2 };

// Fixes the two category links the site publishes wrongly.
void CatLinkSub(wxString& link);
// Row of the section tables that names the section, -1 when none does.
int SectionName2Index(const wxString& name);

class vxFFNSCategory;

// Frees an entry whichever way it was made.
struct vxFFNSCategoryDelete {
  void operator()(vxFFNSCategory* entry) const;
};
using vxFFNSCategoryPtr = std::unique_ptr<vxFFNSCategory, vxFFNSCategoryDelete>;

class vxFFNSCategory {
 public:
  vxFFNSCategory();
  vxFFNSCategory(const wxString& section_name, const wxString& entry);
  vxFFNSCategory(const vxFFNSCategory* holder, const wxString& entry);
  // Texts, numbers and validity; not the marks.
  vxFFNSCategory(const vxFFNSCategory& source);
  vxFFNSCategory& operator=(const vxFFNSCategory&) = delete;
  ~vxFFNSCategory();

  wxString GetTypeID() const;
  // The entry's record ("###FFNSCategory;<id>;<valid>", name and
  // description, URL, kind, first label and count, section, and for a pair
  // its second label and id). Reading keeps what was read before a failure.
  bool AddToFile(wxTextFile* file) const;
  // With an arena, the texts read are kept there.
  bool GetFromFile(vxFileReader* reader, vxArena* arena = nullptr);
  // A new entry to read into, kept in `arena` (the catalogue's) or on its
  // own when there is none.
  static vxFFNSCategoryPtr NewToRead(vxArena* arena);

  bool SetFromSource(const wxString& section_name, const wxString& entry);
  bool SetFromSource(const vxFFNSCategory* holder, const wxString& entry);

  unsigned long GetID() const { return id_; }
  wxString GetName() const;
  wxString GetDescription() const { return Text(kDescription); }
  wxString GetUrl() const;
  bool IsValid() const { return valid_; }
  // An empty name is refused: the entry becomes invalid, false returned.
  bool SetName(const wxString& text);
  // Why the last SetFromSource failed.
  wxString GetPError() const { return Text(kError); }

  bool IsCrossover() const { return kind_ == vxx_CROSS; }
  int GetKind() const { return kind_; }
  unsigned long GetCCount() const { return item_count_; }
  // The labels the site gave (never carrying a " [1]" display suffix).
  wxString GetCatPart(bool first) const { return Text(first ? kLabel1 : kLabel2); }
  unsigned long GetSecondID() const { return second_id_; }
  wxString GetSectionName() const;
  bool GetUpdate() const { return update_; }
  void SetUpdate(bool value) { update_ = value; }
  Set32& Marks() { return marks_; }
  const Set32& Marks() const { return marks_; }

  // The name built from the site's labels, without a " [n]" suffix.
  wxString SiteName() const;
  wxString MakeFinder() const;
  bool LessThan(const vxFFNSCategory* other) const;

 private:
  friend class vxFFNSCategoryRecord;
  friend struct vxFFNSCategoryDelete;

  // The texts of the block, in this order; the name is left empty when it
  // is the site name, the section and the URL's start when they are shared.
  enum Field { kUrl, kLabel1, kLabel2, kName, kDescription, kSection, kError, kFields };
  struct Texts {
    std::string field[kFields];
  };

  // Field f's bytes in the block.
  const char* Bytes(Field f, size_t& length) const;
  std::string Utf8(Field f) const;
  wxString Text(Field f) const;
  Texts GetTexts() const;
  // Makes the block anew: the shared texts are looked up, the name dropped
  // when the labels give it.
  // in_arena: the block goes there.
  void SetTexts(const Texts& texts, vxArena* in_arena = nullptr);
  // Frees the block, or gives its room in the arena up.
  void DropBlock();
  std::string SiteNameUtf8(const Texts& texts) const;
  bool IsSiteName(const Texts& texts) const;
  bool PError(const wxString& message);
  bool ReadCount(class vxStringParser& scan, bool allow_k_form);
  bool FindCrossoverCatID(const wxString& link);
  bool SetNumID(const wxString& link);

  char* block_ = nullptr;  // freed with the entry unless it is in an arena
  unsigned long id_ = 0;
  unsigned long second_id_ = 0;
  unsigned long item_count_ = 0;
  Set32 marks_;
  uint16_t section_ = 0;  // shared section name; 0: in the block
  uint16_t base_ = 0;     // shared start of the URL; 0: none
  // Bit fields, so that the entry stays at 64 bytes; set by every constructor.
  uint8_t kind_ : 2;
  bool entry_in_arena_ : 1;
  bool block_in_arena_ : 1;
  bool update_;
  bool valid_;
  bool own_name_;  // the name is in the block, not the site name
};

struct FFNSCategory_Cmp {
  bool operator()(const vxFFNSCategory* a, const vxFFNSCategory* b) const { return a->LessThan(b); }
};

// While a search's picks are applied: the crossover pairs already marked, so
// that a pair listed under both of its categories is marked once.
class vxFFNCrossoverCatSet {
 public:
  bool Add(const vxFFNSCategory* entry);
  bool Remove(const vxFFNSCategory* entry);
  bool Contained(const vxFFNSCategory* entry) const;
  bool LogAndMark(vxFFNSCategory* entry, unsigned slot);
  bool RemoveUnmark(vxFFNSCategory* entry, unsigned slot);

 private:
  std::set<const vxFFNSCategory*, FFNSCategory_Cmp> pairs;
};
