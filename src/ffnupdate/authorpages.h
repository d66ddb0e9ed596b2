#pragma once
// What the saved-results updater learns from author pages: the story rows
// of one author's page, the pages and vanished authors of one run, and the
// limit that tells a new story from one the saved search already saw.
#include <wx/datetime.h>
#include <wx/object.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <set>

#include "sites/ffn/authorinfo.h"
#include "sites/ffn/ffnitem.h"

// The page FFN shows for an author who left the site.
bool FFN_AuthorMissing(const wxString& page);
// An author page cut short: it reaches neither the footer nor its closing
// </html> (as a cut listing page), or a story row in it never ends. Such a
// page is asked again and never read: it would show stories as gone.
bool FFN_AuthorPageCut(const wxString& page);

class vxFicLimit : public wxObject {
 public:
  vxFicLimit(const wxDateTime& date, unsigned long id_limit);
  void ChangeLimit(unsigned long id_limit, bool date_test_off);
  unsigned long IdLimit() const { return idlimit; }
  // Above the id limit and, with the date test on, published on or after
  // the limit date. A story at the limit is the saved newest one: not later.
  bool IsLater(const vxFFNItemCore* story) const;

 private:
  wxDateTime date;
  unsigned long idlimit;
  bool datetestoff = false;
};

// One story row of an author page: only the newer state of a saved story,
// never saved, listed or rendered.
class vxFFNItemAuthor : public vxFFNItemCore {
 public:
  vxFFNItemAuthor(const wxString& row, const vxAuthorInfo& author);

  wxString GetTypeID() const override { return "FFNItemAuthor"; }
  bool LoadValues(vxSkeletonParser* parser) const override;
  bool GetLinkTitle() override;
  bool AddExtraStuff(wxTextFile* file) const override;
  bool ReadExtraStuff(vxFileReader* reader) override;

  bool SetFromString(const wxString& row, const vxAuthorInfo& author);
  void ChangeAuthorName(const wxString& newname) { author_name = newname; }
  const wxString& GetCategoryName() const { return catname_; }

 private:
  wxString catname_;
};

class vxAuthorStories : public wxObject {
 public:
  vxAuthorStories(const wxString& page, std::unique_ptr<vxAuthorInfo> author);
  vxAuthorStories(const vxAuthorStories&) = delete;
  vxAuthorStories& operator=(const vxAuthorStories&) = delete;

  bool SetFromString(const wxString& page, std::unique_ptr<vxAuthorInfo> author);
  // The first row of an id stays.
  bool AddFic(std::unique_ptr<vxFFNItemAuthor> row);
  bool InclFic(unsigned long id) const { return rows_.count(id) != 0; }
  const vxFFNItemAuthor* GetItemPtr(unsigned long id) const;
  size_t GetCount() const { return rows_.size(); }
  // The row of the story's id shows a later "Updated:" date than the saved story.
  bool IsUpdated(const vxFFNItemCore* story) const;
  bool IsLoaded() const { return loaded_; }
  bool AuthnameChanged() const { return changed_; }
  const wxString& GetNewAuthname() const { return newname_; }
  wxString GetAuthName() const { return author_ ? author_->GetAuthorName() : wxString(); }
  const vxAuthorInfo* GetAuthorInfo() const { return author_.get(); }
  const wxString& GetError() const { return error_; }
  void Clear() { rows_.clear(); }

 private:
  bool Fail(const wxString& error);

  bool loaded_ = false;
  std::unique_ptr<vxAuthorInfo> author_;
  std::map<unsigned long, std::unique_ptr<vxFFNItemAuthor>> rows_;
  wxString error_;
  wxString newname_;
  bool changed_ = false;
};

class vxAuthorCollection : public wxObject {
 public:
  vxAuthorCollection() = default;
  vxAuthorCollection(const vxAuthorCollection&) = delete;
  vxAuthorCollection& operator=(const vxAuthorCollection&) = delete;

  // False with GetParseErr() set when the page does not parse.
  bool AddAuthor(const wxString& page, std::unique_ptr<vxAuthorInfo> author);
  bool HasAuthor(const vxAuthorInfo* author) const;
  const vxAuthorInfo* GetAuthorInfo(unsigned long id) const;
  const vxAuthorStories* GetAuthorStories(unsigned long id) const;
  bool MissingAuthor(unsigned long id) const { return missing_.count(id) != 0; }
  // False when the id was already there.
  bool AddMissing(unsigned long id) { return missing_.insert(id).second; }
  const wxString& GetParseErr() const { return parseerr_; }
  void Clear() { authors_.clear(); }

 private:
  std::map<unsigned long, std::unique_ptr<vxAuthorStories>> authors_;
  std::set<unsigned long> missing_;
  wxString parseerr_;
};
