#pragma once
// One FIM group, read from the group's own page: name, founder, story and
// member counts, description (plain text) and the date of the newest
// comment.
#include <wx/datetime.h>
#include <wx/string.h>

#include "core/urlbase.h"

class vxFileReader;
class vxSkeletonParser;
class wxTextFile;

class vxFIMGroup : public vxBasePD {
 public:
  vxFIMGroup() = default;

  wxString GetTypeID() const override { return "FIMGroup"; }
  // The group's own lines take the place of the item middle line.
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  wxString ToText() const override;
  wxString ToDisplayHTML() const override;
  bool LoadValues(vxSkeletonParser* parser) const override;
  void ProcessDescription() override {}
  // The description is plain text: escaped for HTML.
  wxString HtmlDescription() const override;

  // Parses the content block of a group page; false with the parse error
  // set.
  bool SetFromString(const wxString& content);
  // A decimal Unix time as the last comment date; false otherwise.
  bool ParseDateSet(const wxString& text);

  unsigned long GetFicCount() const { return fic_count; }
  unsigned long GetMemCount() const { return mem_count; }
  const wxString& GetForumUrl() const { return forum_url; }
  const wxString& GetFounder() const { return founder; }
  const wxString& GetLastCommentText() const { return lastcomment_text; }
  const wxDateTime& GetLastComment() const { return lastcomment; }
  const wxString& GetRawDescription() const { return rawdescription; }

 private:
  bool PError(const wxString& message);
  // "Stories : n - Members : m - Last Comment : " + `last`.
  wxString CountsLine(const wxString& last) const;

  unsigned long fic_count = 0;
  unsigned long mem_count = 0;
  wxString forum_url;
  wxString founder;
  wxString lastcomment_text;
  wxDateTime lastcomment;
  wxString rawdescription;
};
