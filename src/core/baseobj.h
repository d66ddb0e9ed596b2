#pragma once
// Root of every saved object: id, name, description, valid flag and the
// record frame
//   ###<type id>;<id>;<valid>
//   <name>;<description>
//   ...middle lines (AddMiddleToFile / ReadMiddleFromFile)
//   ...rest lines, often nested records (AddRestToFile / ReadRestFromFile)
//   ###
#include <wx/object.h>
#include <wx/string.h>

#include <cstddef>

class wxTextFile;
class vxFileReader;
class vxLineParse;

class vxBaseObj : public wxObject {
 public:
  vxBaseObj();
  vxBaseObj(unsigned long id, const wxString& name);

  unsigned long GetID() const { return id; }
  const wxString& GetName() const { return name; }
  const wxString& GetDescription() const { return description; }
  bool IsValid() const { return validdata; }
  // An empty name is refused: the object becomes invalid, false returned.
  bool SetName(const wxString& text);
  void SetDescription(const wxString& text) { description = text; }

  virtual wxString GetTypeID() const = 0;
  // False, writing nothing, when the file is missing or not open; the
  // closing line is written only when the middle and rest parts succeed.
  virtual bool AddToFile(wxTextFile* file) const;
  virtual bool AddMiddleToFile(wxTextFile* file) const = 0;
  virtual bool AddRestToFile(wxTextFile* file) const = 0;
  virtual bool ReadMiddleFromFile(vxFileReader* reader) = 0;
  virtual bool ReadRestFromFile(vxFileReader* reader) = 0;
  // Reads one frame; values read before a failure stay in the object.
  bool GetFromFile(vxFileReader* reader);

 protected:
  // Copies id, validity, name and description: what every copy of a
  // record starts from.
  void CopyBaseFields(const vxBaseObj& source);
  // Takes the name and description from their fields 0 and 1; false when
  // the name is blank. A record that keeps its texts as UTF-8 takes them so.
  virtual bool ReadNames(const vxLineParse& line);
  // Whether a header's field i is this record's type id. A record read by
  // the hundred thousand compares with its id at hand instead of a copy.
  virtual bool IsOwnType(const vxLineParse& header, size_t i) const;
  // For such a record, whose names live elsewhere: no default name made.
  struct NoName {};
  explicit vxBaseObj(NoName) : id(0), validdata(true) {}

  unsigned long id;
  bool validdata;
  wxString name;
  wxString description;
};
