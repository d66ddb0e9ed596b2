#include "filters/simplefilters.h"

#include "core/genericfanfic.h"
#include "core/recordio.h"
#include "filters/exprelems.h"
#include "filters/simpleexpr.h"

vxSimpleExpFilterCore::vxSimpleExpFilterCore() = default;

vxSimpleExpFilterCore::~vxSimpleExpFilterCore() = default;

int vxSimpleExpFilterCore::GetFilType() const { return 1; }

unsigned vxSimpleExpFilterCore::ExtraLines() const { return 1; }

bool vxSimpleExpFilterCore::IsEmpty() const { return !postfix || postfix->IsEmpty(); }

bool vxSimpleExpFilterCore::FromString(const wxString& text) {
  loaded = false;
  postfix.reset();
  vxSimpleExpr compiled(text);
  FromExpr(&compiled);
  return validdata;
}

wxString vxSimpleExpFilterCore::ToString() const { return source; }

bool vxSimpleExpFilterCore::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  file->AddLine(EscapeNL(source, IO_DELIMS), wxTextFileType_Unix);
  return true;
}

bool vxSimpleExpFilterCore::ReadRestFromFile(vxFileReader* reader) {
  wxString text;
  if (!reader->ReadUnEsc(text, "vxSimpleExpFilterCore::ReadRestFromFile")) return false;
  if (!FromString(text)) return reader->BuildError("The expression string is invalid!");
  return true;
}

bool vxSimpleExpFilterCore::SetValid() {
  validdata = loaded;
  return validdata;
}

bool vxSimpleExpFilterCore::FromExpr(vxSimpleExpr* expr) {
  if (!expr) return false;
  validdata = expr->IsValid();
  if (validdata) {
    postfix = expr->TakePostfix();
    loaded = true;
  }
  source = expr->GetSrc();
  errtext = expr->GetError();
  return true;
}

// Without an expression there is nothing to refuse, as in Match.
bool vxSimpleExpFilterCore::InternalMatch(const wxString& text) const {
  return IsEmpty() || StringExprMatch(text, postfix.get());
}

void vxSimpleExpFilterCore::CoreCopy(const vxSimpleExpFilterCore& src) {
  SetName(src.GetName());
  validdata = src.validdata;
  errtext = src.errtext;
  source = src.source;
  loaded = src.loaded;
  postfix.reset(src.postfix ? src.postfix->Copy() : nullptr);
}

wxString vxAuthExprFilter::GetTypeID() const { return "AuthorFilter"; }

wxString vxAuthExprFilter::GetTypeDescription() const {
  return "The Author Expression Filter  matches elements against a boolean expression, the "
         "elements of which are themselves to be matched. These elements are either strings or "
         "substrings.";
}

bool vxAuthExprFilter::CoreMatch(const vxBasePD* item) const {
  const auto* story = dynamic_cast<const vxGenericFanfic*>(item);
  return !story || InternalMatch(story->GetAuthor());
}
