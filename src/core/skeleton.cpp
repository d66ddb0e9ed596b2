/*
 * Saves, loads and repairs the HTML templates. Every kind writes five shared texts (guide, header,
 * item, item separator, footer), then its own extra texts, and reading takes the same lines back
 * in the same order, so each writer and its reader must stay in step. The global store holds six
 * slots whose kinds and default names come from slot_table. LoadSkeletons reads "htmlskel.dat",
 * fills out short files, replaces slots of the wrong kind and reports any error; WriteSkeletons
 * saves the store back.
 */
#include "core/skeleton.h"

#include <wx/arrstr.h>
#include <wx/textfile.h>

#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/utils.h"

// Null until LoadSkeletons runs; WriteSkeletons checks for that.
std::unique_ptr<vxSkelCollection> mainskelc;
const wxString skelg_fname = "htmlskel.dat";

namespace {
struct SlotInfo {
  vxs_Skeltype kind;
  const char* name;
};

// Slot n's fixed kind and default name. RepairSlots and FillUp look slots up by their index here,
// so this order decides what each slot is for.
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

// EscapeNL escapes IO_DELIMS and writes line breaks as '^', so a multi-line template fits on one
// file line that ReadUnEsc restores. Always returns true.
bool AddTextLine(wxTextFile* file, const wxString& text) {
  file->AddLine(EscapeNL(text, IO_DELIMS), wxTextFileType_Unix);
  return true;
}

// One line of two texts, read back unescaped.
bool ReadTwoTexts(vxFileReader* reader, const wxString& context, wxString& first,
                  wxString& second) {
  // Fails unless the line has exactly two fields; UnEscStr then undoes the escaping of each.
  if (!reader->ReadParseLine(2, context)) return false;
  first = reader->lineparse.UnEscStr(0);
  second = reader->lineparse.UnEscStr(1);
  return true;
}

// vxOutString escapes each text and separates the two with ';', giving the two-field line that
// ReadTwoTexts expects.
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
  // This order must match the reading loop in ReadMiddleFromFile.
  for (const wxString* text : {&guide_, &main_header, &item, &item_separator, &main_footer}) {
    AddTextLine(file, *text);
  }
  return AddMoreToFile(file);
}

bool vxSkeletonCore::ReadMiddleFromFile(vxFileReader* reader) {
  for (wxString* text : {&guide_, &main_header, &item, &item_separator, &main_footer}) {
    // Stops at the first bad line; texts read before it have already been overwritten.
    if (!reader->ReadUnEsc(*text, middle_context)) return false;
  }
  return ReadMoreFromFile(reader);
}

void vxSkeletonCore::CopyOver(const vxSkeletonCore* source) {
  // A null source asserts and leaves this skeleton unchanged.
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
  // Category header and footer each take one line, in the order ReadMoreFromFile reads them.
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

// With a null source, CopyOver asserts and the new skeleton stays blank.
vxSkeletonSingle::vxSkeletonSingle(const vxSkeletonSingle* source) { CopyOver(source); }

bool vxSkeletonSingle::AddRestToFile(wxTextFile* file) const {
  return file && file->IsOpened();
}

bool vxSkeletonSingle::ReadRestFromFile(vxFileReader*) { return true; }

vxSkeletonMultiple::vxSkeletonMultiple(const vxSkeletonMultiple* source) {
  CopyOver(source);
  // CopyOver only asserts on null, so this return keeps the four fields below from reading through
  // a null source.
  if (!source) return;
  category_link = source->category_link;
  category_link_separator = source->category_link_separator;
  header_below_links = source->header_below_links;
  category_separator = source->category_separator;
}

bool vxSkeletonMultiple::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // One two-field line, then two single lines; ReadRestFromFile reads them back in this order.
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
  // Two lines of two fields each: the group link pair, then the part link pair.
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
  // One blank skeleton per slot_table entry, so a new store always holds six slots.
  for (const SlotInfo& slot : slot_table) AppendBlankSkeleton(slot.kind, slot.name);
}

std::unique_ptr<vxSkeletonCore> vxSkelCollection::MakeSkeleton(vxs_Skeltype kind) {
  switch (kind) {
    case vxs_SINGLE:
      return std::make_unique<vxSkeletonSingle>();
    case vxs_MULTIPLE:
      return std::make_unique<vxSkeletonMultiple>();
    case vxs_FICPART:
      return std::make_unique<vxSkeletonFicPart>();
  }
  // Reached only for a value outside the enum; AppendBlankSkeleton asserts on the null result.
  return nullptr;
}

vxs_Skeltype vxSkelCollection::GetSkelType(unsigned n) const {
  // An out-of-range slot asserts and reports vxs_SINGLE, so IsMultiple gives false for it.
  wxCHECK_MSG(n < entries.size(), vxs_SINGLE, "skeleton slot out of range");
  return entries[n]->GetSkelType();
}

bool vxSkelCollection::IsMultiple(unsigned n) const { return GetSkelType(n) == vxs_MULTIPLE; }

vxSkeletonSingle* vxSkelCollection::AtIndexS(unsigned n) const {
  // The kind check above is what makes the static_cast below correct; a wrong kind or a missing
  // slot gives nullptr.
  if (n >= entries.size() || entries[n]->GetSkelType() != vxs_SINGLE) return nullptr;
  return static_cast<vxSkeletonSingle*>(entries[n].get());
}

vxSkeletonMultiple* vxSkelCollection::AtIndexM(unsigned n) const {
  if (n >= entries.size() || entries[n]->GetSkelType() != vxs_MULTIPLE) return nullptr;
  return static_cast<vxSkeletonMultiple*>(entries[n].get());
}

vxSkeletonFicPart* vxSkelCollection::AtIndexF(unsigned n) const {
  if (n >= entries.size() || entries[n]->GetSkelType() != vxs_FICPART) return nullptr;
  return static_cast<vxSkeletonFicPart*>(entries[n].get());
}

bool vxSkelCollection::ToIndex(int n) {
  // -1 and -2 skip the base class and go straight to SetCursor.
  if (n != -1 && n != -2) return vxBaseCollection::ToIndex(n);
  SetCursor(n);
  return true;
}

void vxSkelCollection::AppendBlankSkeleton(vxs_Skeltype kind, const wxString& newname) {
  std::unique_ptr<vxSkeletonCore> skeleton = MakeSkeleton(kind);
  wxCHECK_RET(skeleton, "unknown skeleton kind");
  skeleton->SetName(newname);
  Append(std::move(skeleton));
}

unsigned vxSkelCollection::RepairSlots() {
  unsigned replaced = 0;
  // Only the first six entries are checked; any entries beyond them stay as they are. Example:
  // four entries with a single skeleton in slot 2 give replaced = 1, and FillUp then appends slots
  // 4 and 5.
  for (unsigned n = 0; n < slot_count && n < entries.size(); ++n) {
    if (entries[n]->GetSkelType() == slot_table[n].kind) continue;
    entries[n] = MakeSkeleton(slot_table[n].kind);
    entries[n]->SetName(slot_table[n].name);
    ++replaced;
  }
  FillUp();
  ResetIndex();
  return replaced;
}

void vxSkelCollection::FillUp() {
  while (entries.size() < slot_count) {
    const unsigned n = entries.size();
    // Slot 3 is named differently when filled in: a file of three entries gets "Default Fimfiction
    // Results Skeleton" there, while a new store uses "Fimfiction Fic Results Skeleton".
    AppendBlankSkeleton(slot_table[n].kind, n == 3 ? filled_slot3_name : slot_table[n].name);
  }
}

bool vxSkelCollection::ReadEntry(vxFileReader* reader, unsigned long) {
  wxString type;
  if (!reader->GetType(type, "vxSkelCollection::ReadRestFromFile")) return false;
  std::unique_ptr<vxSkeletonCore> skeleton;
  if (type == "SkeletonSingle") {
    skeleton = std::make_unique<vxSkeletonSingle>();
  } else if (type == "SkeletonMultiple") {
    skeleton = std::make_unique<vxSkeletonMultiple>();
  } else if (type == "SkeletonFicPart") {
    skeleton = std::make_unique<vxSkeletonFicPart>();
  } else {
    // An unknown type line ends the whole read with the reader's error text.
    return reader->BuildError("Unrecognized Type ID");
  }
  // A skeleton is appended only after it has been read in full, so a failing entry is dropped.
  if (!skeleton->GetFromFile(reader)) return false;
  Append(std::move(skeleton));
  return true;
}

bool vxSkelCollection::ReadRestFromFile(vxFileReader* reader) {
  if (!vxBaseCollection::ReadRestFromFile(reader)) return false;
  // Files from older versions hold fewer slots.
  if (filecount >= 1 && filecount < slot_count) FillUp();
  return true;
}

// ---------------------------------------------------------------- start and Quit

void LoadSkeletons() {
  mainskelc = std::make_unique<vxSkelCollection>();
  vxFileReader reader(skelg_fname);
  // A file that is there but cannot be decoded is damaged, not missing.
  if (!reader.OpenFile() && !reader.Damaged()) {
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::SkeletonsNotOpened, reader.errortext, wxICON_EXCLAMATION);
    return;
  }
  // A damaged file is not parsed at all, so it counts as a failed read.
  bool read = !reader.Damaged() && mainskelc->GetFromFile(&reader);
  // The error text is taken before the reader is closed.
  wxString error = reader.errortext;
  reader.CloseFile();
  // Whatever was read, the output pass and the editor need all six slots.
  if (mainskelc->RepairSlots() > 0 && read) {
    read = false;
    error = "A skeleton of the wrong kind was replaced by a blank one.";
  }
  if (read) return;
  const wxString kept = vxKeepDamagedFile(skelg_fname);
  // An empty name means no copy was kept, and then no note is added.
  if (!kept.empty()) error << "\n\nThe file has been kept as " << kept << ".";
  vxmsg::ShowFileError(vxmsg::FileErrorTitle::SkeletonsHadErrors, error, wxICON_EXCLAMATION);
}

void WriteSkeletons() {
  // Nothing was loaded, so there is nothing to save.
  if (!mainskelc) return;
  // The lambda writes the whole store into the file that vxSaveTextFile gives it; a false result
  // shows the error message.
  if (!vxSaveTextFile(skelg_fname, [](wxTextFile* file) { return mainskelc->AddToFile(file); })) {
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, "The skeletons could not be written to " + skelg_fname + ".");
  }
}
