#pragma once
// Chapter pages of FIM, HPF and MMO, and the index pages those three sites
// are downloaded from: each index parser makes the story's record (the
// caller owns it) or null.
#include <memory>

#include "fics/ficpart.h"

class vxFicExtract_FIM;
class vxFicExtract_HPF;
class vxFicExtract_MMO;

class vxFicPart_FIM : public vxFicPart {
 public:
  vxFicPart_FIM() = default;
  explicit vxFicPart_FIM(const wxString& page);
  static wxString PartProcessing(const wxString& body);

 protected:
  bool SetFromStringCore() override;

 private:
  bool HandleChapters(const wxString& list);
};

class vxFicPart_HPF : public vxFicPart {
 public:
  vxFicPart_HPF() = default;
  explicit vxFicPart_HPF(const wxString& page);
  static wxString PartProcessing(const wxString& body);

 protected:
  bool SetFromStringCore() override;

 private:
  bool HandleChapters(const wxString& form);
};

class vxFicPart_MMO : public vxFicPart {
 public:
  vxFicPart_MMO() = default;
  explicit vxFicPart_MMO(const wxString& page);
  unsigned long GetChapterId() const { return chapterid; }

 protected:
  bool SetFromStringCore() override;

 private:
  bool HandleChapters();

  unsigned long chapterid = 0;
};

std::unique_ptr<vxFicExtract_FIM> ExtractFromIndex_FIM(const wxString& page);
std::unique_ptr<vxFicExtract_MMO> ExtractFromIndex_MMO(const wxString& page);
std::unique_ptr<vxFicExtract_HPF> ExtractFromIndex_HPF(const wxString& page);
