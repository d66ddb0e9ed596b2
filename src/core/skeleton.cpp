#include "core/skeleton.h"

#include <wx/arrstr.h>
#include <wx/textfile.h>

#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/utils.h"

std::unique_ptr<vxSkelCollection> mainskelc;
const wxString skelg_fname = "htmlskel.dat";

namespace {
struct SlotInfo {
  vxs_Skeltype kind;
  const char* name;
};

const SlotInfo slot_table[vxSkelCollection::slot_count] = {
    {vxs_SINGLE, "Default Google Results Skeleton"},
    {vxs_MULTIPLE, "Default FanFiction Results Skeleton"},
    {vxs_FICPART, "Fanfic Downloader Skeleton"},
    {vxs_SINGLE, "Fimfiction Fic Results Skeleton"},
    {vxs_MULTIPLE, "Default Archive of Our Own Results Skeleton"},
    {vxs_SINGLE, "Default Fimfiction Groups Skeleton"},
};
// Files from older versions lack slot 3 on; its filled-in name differs.
const char* const filled_slot3_name = "Default Fimfiction Results Skeleton";

const char* const middle_context = "vxSkeletonBase::ReadMiddleFromFile";

bool AddTextLine(wxTextFile* file, const wxString& text) {
  file->AddLine(EscapeNL(text, IO_DELIMS), wxTextFileType_Unix);
  return true;
}

// One line of two texts, read back unescaped.
bool ReadTwoTexts(vxFileReader* reader, const wxString& context, wxString& first,
                  wxString& second) {
  if (!reader->ReadParseLine(2, context)) return false;
  first = reader->lineparse.UnEscStr(0);
  second = reader->lineparse.UnEscStr(1);
  return true;
}

bool AddTwoTexts(wxTextFile* file, const wxString& first, const wxString& second) {
  vxOutString line;
  line << first << second;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}
}  // namespace

// ---------------------------------------------------------------- skeletons

bool vxSkeletonCore::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  for (const wxString* text : {&guide_, &main_header, &item, &item_separator, &main_footer}) {
    AddTextLine(file, *text);
  }
  return AddMoreToFile(file);
}

bool vxSkeletonCore::ReadMiddleFromFile(vxFileReader* reader) {
  for (wxString* text : {&guide_, &main_header, &item, &item_separator, &main_footer}) {
    if (!reader->ReadUnEsc(*text, middle_context)) return false;
  }
  return ReadMoreFromFile(reader);
}

void vxSkeletonCore::CopyOver(const vxSkeletonCore* source) {
  wxCHECK_RET(source, "CopyOver needs a source");
  CopyBaseFields(*source);
  guide_ = source->guide_;
  main_header = source->main_header;
  item = source->item;
  item_separator = source->item_separator;
  main_footer = source->main_footer;
}

bool vxSkeletonBase::AddMoreToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  AddTextLine(file, category_header);
  return AddTextLine(file, category_footer);
}

bool vxSkeletonBase::ReadMoreFromFile(vxFileReader* reader) {
  return reader->ReadUnEsc(category_header, middle_context) &&
         reader->ReadUnEsc(category_footer, middle_context);
}

void vxSkeletonBase::CopyOver(const vxSkeletonBase* source) {
  wxCHECK_RET(source, "CopyOver needs a source");
  vxSkeletonCore::CopyOver(source);
  category_header = source->category_header;
  category_footer = source->category_footer;
}

vxSkeletonSingle::vxSkeletonSingle(const vxSkeletonSingle* source) { CopyOver(source); }

bool vxSkeletonSingle::AddRestToFile(wxTextFile* file) const {
  return file && file->IsOpened();
}

bool vxSkeletonSingle::ReadRestFromFile(vxFileReader*) { return true; }

vxSkeletonMultiple::vxSkeletonMultiple(const vxSkeletonMultiple* source) {
  CopyOver(source);
  if (!source) return;
  category_link = source->category_link;
  category_link_separator = source->category_link_separator;
  header_below_links = source->header_below_links;
  category_separator = source->category_separator;
}

bool vxSkeletonMultiple::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  AddTwoTexts(file, category_link, category_link_separator);
  AddTextLine(file, header_below_links);
  return AddTextLine(file, category_separator);
}

bool vxSkeletonMultiple::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxSkeletonMultiple::ReadRestFromFile";
  return ReadTwoTexts(reader, context, category_link, category_link_separator) &&
         reader->ReadUnEsc(header_below_links, context) &&
         reader->ReadUnEsc(category_separator, context);
}

bool vxSkeletonFicPart::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  AddTwoTexts(file, group_link, group_link_separator);
  return AddTwoTexts(file, part_link, part_link_separator);
}

bool vxSkeletonFicPart::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxSkeletonFicPart::ReadRestFromFile";
  return ReadTwoTexts(reader, context, group_link, group_link_separator) &&
         ReadTwoTexts(reader, context, part_link, part_link_separator);
}

// ---------------------------------------------------------------- store

vxSkelCollection::vxSkelCollection() {
  SetName("Global Skeleton store");
  for (const SlotInfo& slot : slot_table) AppendBlankSkeleton(slot.kind, slot.name);
}

vxSkelCollection::~vxSkelCollection() = default;

std::unique_ptr<vxSkeletonCore> vxSkelCollection::MakeSkeleton(vxs_Skeltype kind) {
  switch (kind) {
    case vxs_SINGLE:
      return std::make_unique<vxSkeletonSingle>();
    case vxs_MULTIPLE:
      return std::make_unique<vxSkeletonMultiple>();
    case vxs_FICPART:
      return std::make_unique<vxSkeletonFicPart>();
  }
  return nullptr;
}

vxs_Skeltype vxSkelCollection::GetSkelType(unsigned n) const {
  wxCHECK_MSG(n < skeletons_.size(), vxs_SINGLE, "skeleton slot out of range");
  return skeletons_[n]->GetSkelType();
}

bool vxSkelCollection::IsMultiple(unsigned n) const { return GetSkelType(n) == vxs_MULTIPLE; }

vxSkeletonSingle* vxSkelCollection::AtIndexS(unsigned n) const {
  if (n >= skeletons_.size() || skeletons_[n]->GetSkelType() != vxs_SINGLE) return nullptr;
  return static_cast<vxSkeletonSingle*>(skeletons_[n].get());
}

vxSkeletonMultiple* vxSkelCollection::AtIndexM(unsigned n) const {
  if (n >= skeletons_.size() || skeletons_[n]->GetSkelType() != vxs_MULTIPLE) return nullptr;
  return static_cast<vxSkeletonMultiple*>(skeletons_[n].get());
}

vxSkeletonFicPart* vxSkelCollection::AtIndexF(unsigned n) const {
  if (n >= skeletons_.size() || skeletons_[n]->GetSkelType() != vxs_FICPART) return nullptr;
  return static_cast<vxSkeletonFicPart*>(skeletons_[n].get());
}

void vxSkelCollection::SetCurrent(int index) {
  cursor = index;
  current = index >= 0 ? skeletons_[index].get() : nullptr;
}

bool vxSkelCollection::NextIndex() {
  if (skeletons_.empty() || cursor == -2) return false;
  if (cursor + 1 >= static_cast<int>(skeletons_.size())) {
    SetCurrent(-2);
    return false;
  }
  SetCurrent(cursor + 1);
  return true;
}

bool vxSkelCollection::BackIndex() {
  if (skeletons_.empty() || cursor == -1) return false;
  if (cursor == 0) {
    SetCurrent(-1);
    return false;
  }
  SetCurrent(cursor == -2 ? static_cast<int>(skeletons_.size()) - 1 : cursor - 1);
  return true;
}

void vxSkelCollection::ResetIndex() { SetCurrent(-1); }

bool vxSkelCollection::ToIndex(int n) {
  if (n < -2 || n >= static_cast<int>(skeletons_.size())) return false;
  SetCurrent(n);
  return true;
}

wxArrayString* vxSkelCollection::ListOf(wxString (*field)(const vxSkeletonCore*)) const {
  if (skeletons_.empty()) return nullptr;
  auto* list = new wxArrayString();
  for (const auto& skeleton : skeletons_) list->Add(field(skeleton.get()));
  return list;
}

wxArrayString* vxSkelCollection::GetNameList() const {
  return ListOf([](const vxSkeletonCore* s) { return s->GetName(); });
}

wxArrayString* vxSkelCollection::GetDescriptionList() const {
  return ListOf([](const vxSkeletonCore* s) { return s->GetDescription(); });
}

wxArrayString* vxSkelCollection::GetTypeList() const {
  return ListOf([](const vxSkeletonCore* s) { return s->GetTypeID(); });
}

bool vxSkelCollection::DeleteAtIndex(unsigned n) {
  if (n >= skeletons_.size()) return false;
  // The cursors move as a list selection would, judged before the removal.
  const int new_current = cursor < 0 ? cursor : CalcNewIndex(cursor);
  const int new_saved = savedcursor < 0 ? savedcursor : CalcNewIndex(savedcursor);
  skeletons_.erase(skeletons_.begin() + n);
  itemcount = skeletons_.size();
  SetCurrent(new_current);
  savedcursor = new_saved;
  savedentry = savedcursor >= 0 ? skeletons_[savedcursor].get() : nullptr;
  return true;
}

void vxSkelCollection::AppendBlankSkeleton(vxs_Skeltype kind, const wxString& newname) {
  std::unique_ptr<vxSkeletonCore> skeleton = MakeSkeleton(kind);
  wxCHECK_RET(skeleton, "unknown skeleton kind");
  skeleton->SetName(newname);
  skeletons_.push_back(std::move(skeleton));
  itemcount = skeletons_.size();
}

void vxSkelCollection::ClearDatalist() {
  skeletons_.clear();
  itemcount = 0;
  cursor = savedcursor = -1;
  current = savedentry = nullptr;
}

unsigned vxSkelCollection::RepairSlots() {
  unsigned replaced = 0;
  for (unsigned n = 0; n < slot_count && n < skeletons_.size(); ++n) {
    if (skeletons_[n]->GetSkelType() == slot_table[n].kind) continue;
    skeletons_[n] = MakeSkeleton(slot_table[n].kind);
    skeletons_[n]->SetName(slot_table[n].name);
    ++replaced;
  }
  FillUp();
  ResetIndex();
  return replaced;
}

void vxSkelCollection::FillUp() {
  while (skeletons_.size() < slot_count) {
    const unsigned n = skeletons_.size();
    AppendBlankSkeleton(slot_table[n].kind, n == 3 ? filled_slot3_name : slot_table[n].name);
  }
}

bool vxSkelCollection::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  for (const auto& skeleton : skeletons_) {
    if (!skeleton->AddToFile(file)) return false;
  }
  return true;
}

bool vxSkelCollection::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxSkelCollection::ReadRestFromFile";
  // The count comes from the file; it bounds the loop but sizes nothing,
  // and the count held always matches the skeletons held.
  const unsigned long wanted = filecount;
  ClearDatalist();
  for (unsigned long i = 0; i < wanted; ++i) {
    wxString type;
    if (!reader->GetType(type, context)) return false;
    std::unique_ptr<vxSkeletonCore> skeleton;
    if (type == "SkeletonSingle") {
      skeleton = std::make_unique<vxSkeletonSingle>();
    } else if (type == "SkeletonMultiple") {
      skeleton = std::make_unique<vxSkeletonMultiple>();
    } else if (type == "SkeletonFicPart") {
      skeleton = std::make_unique<vxSkeletonFicPart>();
    } else {
      return reader->BuildError("Unrecognized Type ID");
    }
    if (!skeleton->GetFromFile(reader)) return false;
    skeletons_.push_back(std::move(skeleton));
    itemcount = skeletons_.size();
  }
  // Files from older versions hold fewer slots.
  if (wanted >= 1 && wanted < slot_count) FillUp();
  return true;
}

// ---------------------------------------------------------------- start and Quit

void LoadSkeletons() {
  mainskelc = std::make_unique<vxSkelCollection>();
  vxFileReader reader(skelg_fname);
  // A file that is there but cannot be decoded is damaged, not missing.
  if (!reader.OpenFile() && !reader.Undecodable()) {
    vxmsg::Show(reader.errortext, "Skeletons File could not be opened!",
                wxOK | wxCANCEL | wxICON_EXCLAMATION);
    return;
  }
  bool read = !reader.Undecodable() && mainskelc->GetFromFile(&reader);
  wxString error = reader.errortext;
  reader.CloseFile();
  // Whatever was read, the output pass and the editor need all six slots.
  if (mainskelc->RepairSlots() > 0 && read) {
    read = false;
    error = "A skeleton of the wrong kind was replaced by a blank one.";
  }
  if (read) return;
  const wxString kept = vxKeepDamagedFile(skelg_fname);
  if (!kept.empty()) error << "\n\nThe file has been kept as " << kept << ".";
  vxmsg::Show(error, "Skeletons File had errors!", wxOK | wxCANCEL | wxICON_EXCLAMATION);
}

void WriteSkeletons() {
  // Nothing was loaded, so there is nothing to save.
  if (!mainskelc) return;
  if (!vxSaveTextFile(skelg_fname, [](wxTextFile* file) { return mainskelc->AddToFile(file); })) {
    vxmsg::Show("The skeletons could not be written to " + skelg_fname + ".", "File Error!",
                wxOK | wxICON_ERROR);
  }
}
