#pragma once
// Pairing filters: whether an item's description names two people written
// as a pair (two names joined by a separator, or written together), or one
// of a list of special keywords.
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <vector>

#include "filters/basefilter.h"

class vxTextWords;

// The four match options.
class vxPF_flaghold : public wxObject {
 public:
  // "true"/"false" for usetokens, spacesep, nofriend, nosep.
  wxString ToString() const;
  // Exactly four truth fields; fields read before a failure keep their values.
  bool FromString(const wxString& text);

  bool usetokens = false;  // the description's words instead of its text
  bool spacesep = true;    // also "a / b"
  bool nofriend = true;    // a pattern followed by " friendship" does not count
  bool nosep = true;       // also "ab" and "ba"
};

// Trims text and keeps the first occurrence of each character; false when
// nothing is left.
bool StripDuplicateChars(wxString& text);

// Text mode: case-insensitive substring tests of the description.
bool LookForPatternString(const wxString& text, const wxString& pattern,
                          const vxPF_flaghold& flags);
bool LookForPairSingleString(const wxString& text, const wxString& a, const wxString& b,
                             wxUniChar sep, const vxPF_flaghold& flags);
bool LookForPairString(const wxString& text, const wxString& a, const wxString& b,
                       const wxString& separators, const vxPF_flaghold& flags);
// Token mode: case-insensitive word-sequence tests of the description's words.
bool LookForPatternToken(vxTextWords& tokens, const wxString& pattern,
                         const vxPF_flaghold& flags);
bool LookForPairSingleToken(vxTextWords& tokens, const wxString& a, const wxString& b,
                            wxUniChar sep, const vxPF_flaghold& flags);
bool LookForPairToken(vxTextWords& tokens, const wxString& a, const wxString& b,
                      const wxString& separators, const vxPF_flaghold& flags);

// Flags, separators, special patterns and namesets (each one person's
// alternative names). Empty names and patterns are dropped wherever a text
// is taken in, so matching never sees one.
class vxPairFilterCore : public vxBaseFilter {
 public:
  vxPairFilterCore();
  // The test's state only: name, description, id and valid flag are those
  // of a new filter.
  vxPairFilterCore(const vxPairFilterCore& src);
  vxPairFilterCore& operator=(const vxPairFilterCore&) = delete;
  ~vxPairFilterCore() override;

  // Flags, separators, specials, nameset count, one line per nameset.
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  // No special patterns and no namesets.
  bool IsEmpty() const override;
  // Adds to the namesets already held: meant for a new filter.
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  int GetFilType() const override;
  unsigned ExtraLines() const override;
  virtual vxPairFilterCore* PairFilterCopy() const = 0;

  vxPF_flaghold& GetFlagsRef() { return flags; }
  const vxPF_flaghold& GetFlagsRef() const { return flags; }
  const wxString& GetSeparators() const { return separators; }
  // False (separators left empty) when nothing is left after stripping.
  bool SetSeparators(const wxString& text);
  // Replaces the patterns; false, leaving none, for a blank text.
  bool AddSpecials(const wxString& text);
  wxString GetSpecials() const;
  // Appends one nameset; false, appending nothing, when it holds no name.
  bool AddNameset(const wxString& text);
  size_t GetNamesetCount() const { return namedata.size(); }
  wxString GetNameset(size_t index) const;

 protected:
  // The specials, then nameset s paired with each later one, for each
  // start s up to lastStart.
  bool MainMatch(const vxBasePD& item, size_t lastStart) const;

 private:
  bool MatchSpecialsString(const wxString& text) const;
  bool MatchSpecialsToken(vxTextWords& tokens) const;
  bool MatchMultipleString(const wxString& text, size_t s) const;
  bool MatchMultipleToken(vxTextWords& tokens, size_t s) const;
  bool DoMatchString(const wxString& lowtext, size_t s, size_t t) const;
  bool DoMatchToken(vxTextWords& tokens, size_t s, size_t t) const;

  vxPF_flaghold flags;
  wxString separators;
  wxArrayString specials;
  std::vector<wxArrayString> namedata;
};

// What the three leaves share: copies, the type description's opening and
// the test. Leaf::last_start is the last nameset that starts pairs (0 pairs
// nameset 1 only with the others; npos every nameset with every later one).
template <class Leaf>
class vxPairFilterLeaf : public vxFilterLeaf<Leaf, vxPairFilterCore, vxBasePD> {
 public:
  Leaf* Copy() const { return this->LeafCopy(); }
  vxPairFilterCore* PairFilterCopy() const override { return Copy(); }
  bool Test(const vxBasePD& item) const { return this->MainMatch(item, Leaf::last_start); }
  static wxString TypeDescription() {
    return "Pairing filters look for pairs of names in the summary/description text, separated "
           "by a delimiter or nothing. This is typically used to mark a romance, like "
           "\"Buffy/Spike\", \"LeiaHan\", or \"Usagi X Mamoru\". We also include looking for "
           "special keywords that the fandom might use to denote a particular relationship. "
           "This version of pairing filter " +
           wxString(Leaf::description_tail);
  }
};

#define VX_PAIR_LEAF_NAMES(id, tail, last)                  \
 public:                                                    \
  static constexpr const char* type_id = id;                \
  static constexpr const char* description_tail = tail;     \
  static constexpr size_t last_start = last;

class vxPairFilterSingle : public vxPairFilterLeaf<vxPairFilterSingle> {
  VX_PAIR_LEAF_NAMES("PairFilterSingle", "looks for 1 pair of names.", 0)
};

class vxPairFilterList : public vxPairFilterLeaf<vxPairFilterList> {
  VX_PAIR_LEAF_NAMES("PairFilterList", "matches 1 set of names against a list.", 0)
};

class vxPairFilterMultiple : public vxPairFilterLeaf<vxPairFilterMultiple> {
  VX_PAIR_LEAF_NAMES("PairFilterMultiple", "matches all the sets of names against each other.",
                     static_cast<size_t>(-1))
};
