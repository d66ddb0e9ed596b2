#pragma once
// A search's result categories: up to 32 expression filters, each with its
// output file, plus the default category (index 32) for items that fit none.
#include <memory>
#include <vector>

#include "core/basecollection.h"
#include "filters/exprfilter.h"

class vxBasePD;
class vxFilterMap;

class vxCategories : public vxBaseCollection {
 public:
  enum { MAXCATS = 32, DEFCAT = 32 };

  vxCategories();

  wxString GetTypeID() const override;
  bool DeleteAtIndex(unsigned n) override;
  bool AddMid2ToFile(wxTextFile* file) const override;
  bool ReadMid2FromFile(vxFileReader* reader) override;

  // Null when 32 categories exist; the new filter stays owned here. Its
  // file is named after it, made distinct (MakeFileDistinct).
  vxExpressionFilter* AddNewCategory(const wxString& name);
  void ReplaceAtIndex(unsigned n, vxExpressionFilter* filter);
  vxExpressionFilter* GetAtIndex(unsigned n) const;
  wxString NameAtIndex(unsigned n) const;
  wxString DescAtIndex(unsigned n) const;
  wxString PathAtIndex(unsigned n) const;
  bool RelativePathAtIndex(unsigned n) const;
  void SetFilePath(unsigned n, const wxString& fname, bool relative);
  wxString GetFullPath(unsigned n) const;
  // Whether a category other than `self` (the default one counts while in
  // use) writes to the file a stored name stands for; the first such
  // category's index goes to `owner`. Resolved paths are compared, so a
  // relative and an absolute form of one file are one file.
  bool FileTaken(unsigned self, const wxString& fname, bool relative,
                 unsigned* owner = nullptr) const;
  // Gives category n (or the default one) a file no other category has:
  // " (2)", " (3)"... before the extension while the name is taken.
  // Returns whether the file name changed.
  bool MakeFileDistinct(unsigned n);
  bool UsesDefault() const { return usedefault; }
  // Every category whose file a full write writes, in the order written:
  // the default one first when in use.
  std::vector<unsigned> OutputOrder() const;
  // Switching on gives the default category a file named after the
  // categories when it has none; the file it has or gets is made distinct.
  void SetUseDefault(bool flag);
  // Names the default category's file after the search; false, changing
  // nothing, for a blank name, without the default category or when
  // another category writes to that file.
  bool ChangeDefaultFName(const wxString& searchname);
  bool NotEmpty() const { return !filters.empty() || usedefault; }
  bool ChIndex(unsigned n) const;
  bool SetLocalMapPtr(vxFilterMap* map);
  vxFilterMap* GetLocalMapPtr() const { return localmap; }
  const wxString& GetBaseDir() const { return basedir; }
  // Relative files that then meet another category's file are made
  // distinct; returns whether a file name changed.
  bool SetBaseDir(const wxString& dir);
  // The record line naming the base output directory.
  wxString BaseDirLine() const;

  // Verification, then private copies, before a run.
  bool VerifyNames(wxString& error);
  bool CopyLoad();
  // Marks the item with every category it fits; true when it fits one.
  bool Sort(vxBasePD* item) const;

 protected:
  unsigned EntryCount() const override { return static_cast<unsigned>(filters.size()); }
  vxBaseObj* EntryAt(unsigned n) const override;
  void ClearEntries() override;
  bool ReadEntry(vxFileReader* reader, unsigned long n) override;
  // The category's file line, then its filter.
  bool AddEntryToFile(wxTextFile* file, unsigned n) const override;

 private:
  // Index of the slot for file names and relative flags (n < count or 32).
  bool IsFileSlot(unsigned n) const;
  // The file a stored name stands for, relative names under the base.
  wxString ResolvedPath(const wxString& fname, bool relative) const;
  void Append(std::unique_ptr<vxExpressionFilter> filter, const wxString& fname, bool rel);

  vxFilterMap* localmap = nullptr;  // not owned
  wxString basedir;
  std::vector<std::unique_ptr<vxExpressionFilter>> filters;  // at most MAXCATS
  wxString fnames[MAXCATS + 1];
  bool relative[MAXCATS + 1];
  bool usedefault = false;
};

// The file name a new category gets from its name: only path separators and
// ':' are replaced, so the name stays recognisable.
wxString CategoryFileName(const wxString& name);
