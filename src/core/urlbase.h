#pragma once
// Item bases. vxUrlBase: anything with a URL parsed from a web page and
// sorted into result categories. vxBasePD: a fetched result item with its
// rank on the page, the pipeline's include flag, the user's discard flag
// and the text, display and template operations every site item provides.
#include <wx/string.h>

#include <memory>

#include "core/baseobj.h"
#include "core/stringparser.h"
#include "core/set32.h"
#include "core/tokenize.h"

class vxSkeletonParser;
class vxResultUnit;

class vxUrlBase : public vxBaseObj {
 public:
  vxUrlBase();
  ~vxUrlBase() override;
  vxUrlBase(const vxUrlBase&) = delete;
  vxUrlBase& operator=(const vxUrlBase&) = delete;

  const wxString& GetUrl() const { return url; }
  const wxString& GetPError() const { return perror_msg; }
  // "Parsing error in <place> at position <n> : <message>"; empty when
  // there is no scanner.
  wxString GetParseError() const;
  // Loads text into the item's scanner (case-insensitive), position 0.
  void SetParserString(const wxString& text);
  void ClearParse();
  void ClearTokParser();
  // The name's words, made on first use; the item owns them.
  vxTextWords& GetTokTitle() const;
  void CopyFrom(const vxUrlBase* source);
  void CopyTo(vxUrlBase* target) const;

  // valid := name and URL not empty.
  virtual bool SetValid();

  Set32 marks;  // result-category marks, set by the categories' sort

 protected:
  void DropTitleTokens() const;

  wxString url;
  std::unique_ptr<vxStringParser> sparser;  // only while parsing
  wxString perror_msg;                // set by site parsers on failure
  wxString perror_place;
  mutable std::unique_ptr<vxTextWords> tok_title;
};

class vxBasePD : public vxUrlBase {
 public:
  vxBasePD() = default;
  ~vxBasePD() override;

  unsigned long GetRank() const { return rank; }
  void ClearTok();
  // While held (vxTokHold), evaluations keep the word caches, so a run of
  // them over one item (its result categories) splits its text once; the
  // last release clears them.
  void HoldTok() { ++tok_holds; }
  void ReleaseTok();
  bool TokHeld() const { return tok_holds > 0; }
  // The description's words, made on first use.
  vxTextWords& GetTokSummary() const;
  // CopyTo, then rank, include flag and marks (not discard, URL, caches).
  void CopyOver(vxBasePD* target) const;
  std::unique_ptr<vxResultUnit> GetResultUnit() const;
  // A short HTML extract of HtmlDescription(): at most maxlines "<br />"
  // lines in about maxchars characters, " ..." when shortened.
  wxString GetDescExtract(unsigned long maxlines, unsigned long maxchars) const;
  // ITEM_NAME, ITEM_DESCRIPTION, ITEM_URL, ITEM_ID, ITEM_RANK.
  void LoadCoreValues(vxSkeletonParser* parser) const;

  // Middle line: marks;rank;URL.
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  // The name as it goes into HTML (display rows, result files): as it
  // stands, except where the site's parser made it plain text.
  virtual wxString HtmlName() const { return name; }
  // The same for the description.
  virtual wxString HtmlDescription() const { return description; }
  virtual wxString ToText() const = 0;
  virtual wxString ToDisplayHTML() const = 0;
  virtual bool LoadValues(vxSkeletonParser* parser) const = 0;
  virtual void ProcessDescription() = 0;

  bool include = true;   // passed the filters and found a category
  bool discard = false;  // the user discarded it in the result display

 protected:
  unsigned long rank = 0;
  mutable std::unique_ptr<vxTextWords> tok_desc;
  unsigned tok_holds = 0;
};

// Holds an item's word caches for a scope.
class vxTokHold {
 public:
  explicit vxTokHold(vxBasePD* item) : item_(item) { item_->HoldTok(); }
  ~vxTokHold() { item_->ReleaseTok(); }
  vxTokHold(const vxTokHold&) = delete;
  vxTokHold& operator=(const vxTokHold&) = delete;

 private:
  vxBasePD* const item_;
};
