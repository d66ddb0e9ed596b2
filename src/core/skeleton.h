#pragma once
// HTML skeletons: the user-editable templates that result files and
// downloaded fics are written through, and the global store of six.
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/basecollection.h"

class vxFileReader;
class wxTextFile;

enum vxs_Skeltype {
  vxs_SINGLE = 0,
  vxs_MULTIPLE = 1,
  vxs_FICPART = 2,
};

class vxSkeletonCore : public vxBaseObj {
 public:
  virtual vxs_Skeltype GetSkelType() const = 0;
  virtual bool AddMoreToFile(wxTextFile* file) const = 0;
  virtual bool ReadMoreFromFile(vxFileReader* reader) = 0;

  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  const wxString& GetGuide() const { return guide_; }
  void SetGuide(const wxString& guide) { guide_ = guide; }
  void CopyOver(const vxSkeletonCore* source);

  // Read and written directly by the skeleton editor and the output pass.
  wxString main_header;
  wxString item;
  wxString item_separator;
  wxString main_footer;

 private:
  wxString guide_;
};

class vxSkeletonBase : public vxSkeletonCore {
 public:
  bool AddMoreToFile(wxTextFile* file) const override;
  bool ReadMoreFromFile(vxFileReader* reader) override;
  void CopyOver(const vxSkeletonBase* source);

  wxString category_header;
  wxString category_footer;
};

class vxSkeletonSingle : public vxSkeletonBase {
 public:
  vxSkeletonSingle() = default;
  explicit vxSkeletonSingle(const vxSkeletonSingle* source);

  wxString GetTypeID() const override { return "SkeletonSingle"; }
  vxs_Skeltype GetSkelType() const override { return vxs_SINGLE; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
};

class vxSkeletonMultiple : public vxSkeletonBase {
 public:
  vxSkeletonMultiple() = default;
  explicit vxSkeletonMultiple(const vxSkeletonMultiple* source);

  wxString GetTypeID() const override { return "SkeletonMultiple"; }
  vxs_Skeltype GetSkelType() const override { return vxs_MULTIPLE; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  wxString category_link;
  wxString category_link_separator;
  wxString header_below_links;
  wxString category_separator;
};

class vxSkeletonFicPart : public vxSkeletonCore {
 public:
  wxString GetTypeID() const override { return "SkeletonFicPart"; }
  vxs_Skeltype GetSkelType() const override { return vxs_FICPART; }
  bool AddMoreToFile(wxTextFile*) const override { return true; }
  bool ReadMoreFromFile(vxFileReader*) override { return true; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  wxString group_link;
  wxString group_link_separator;
  wxString part_link;
  wxString part_link_separator;
};

// The global store: six slots of fixed kinds (Google, FFN, fic, FIM
// stories, AO3, FIM groups). It owns its skeletons.
class vxSkelCollection : public vxOwningCollection<vxSkeletonCore> {
 public:
  static const unsigned slot_count = 6;

  // The six slots, blank, with their default names.
  vxSkelCollection();

  wxString GetTypeID() const override { return "SkeletonCollection"; }

  vxs_Skeltype GetSkelType(unsigned n) const;
  bool IsMultiple(unsigned n) const;
  vxSkeletonSingle* AtIndexS(unsigned n) const;
  vxSkeletonMultiple* AtIndexM(unsigned n) const;
  vxSkeletonFicPart* AtIndexF(unsigned n) const;

  // An empty store does not move; ToIndex also takes -1 and -2.
  bool NextIndex() override { return !IsEmpty() && vxBaseCollection::NextIndex(); }
  bool BackIndex() override { return !IsEmpty() && vxBaseCollection::BackIndex(); }
  bool ToIndex(int n) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  void AppendBlankSkeleton(vxs_Skeltype kind, const wxString& name);
  void ClearDatalist() { ClearEntries(); }
  // Makes slots 0 to 5 exist with their fixed kinds: missing slots are
  // appended blank and a slot of the wrong kind is replaced by a blank one.
  // Returns how many slots had the wrong kind.
  unsigned RepairSlots();

 protected:
  bool ReadEntry(vxFileReader* reader, unsigned long n) override;

 private:
  // Appends blank skeletons of the fixed kinds up to six.
  void FillUp();
  static std::unique_ptr<vxSkeletonCore> MakeSkeleton(vxs_Skeltype kind);
};

extern std::unique_ptr<vxSkelCollection> mainskelc;
extern const wxString skelg_fname;

// Start-up and Quit steps for "htmlskel.dat".
void LoadSkeletons();
void WriteSkeletons();
