/*
 * Holds the language table behind the result-language choice. A fixed array of tag and name rows
 * is copied into two parallel string arrays on the first lookup. Each lookup method loads first,
 * so callers need no set-up call. Row order is kept, so an index into the name list is also an
 * index into the tag list.
 */
#include "sites/google/googleinfo.h"

std::unique_ptr<GoogleInfo> m_google_info;

namespace {

struct LangRow {
  const char* tag;
  const char* name;
};

const LangRow glang[] = {
    {"", "any language"},
    {"lang_af", "Afrikaans"},
    {"lang_ar", "Arabic"},
    {"lang_hy", "Armenian"},
    {"lang_be", "Belarusian"},
    {"lang_bg", "Bulgarian"},
    {"lang_ca", "Catalan"},
    {"lang_zh-CN", "Chinese (Simplified)"},
    {"lang_zh-TW", "Chinese (Traditional)"},
    {"lang_hr", "Croatian"},
    {"lang_cs", "Czech"},
    {"lang_da", "Danish"},
    {"lang_nl", "Dutch"},
    {"lang_en", "English"},
    {"lang_eo", "Esperanto"},
    {"lang_et", "Estonian"},
    {"lang_tl", "Filipino"},
    {"lang_fi", "Finnish"},
    {"lang_fr", "French"},
    {"lang_de", "German"},
    {"lang_el", "Greek"},
    {"lang_iw", "Hebrew"},
    {"lang_hu", "Hungarian"},
    {"lang_is", "Icelandic"},
    {"lang_id", "Indonesian"},
    {"lang_it", "Italian"},
    {"lang_ja", "Japanese"},
    {"lang_ko", "Korean"},
    {"lang_lv", "Latvian"},
    {"lang_lt", "Lithuanian"},
    {"lang_no", "Norwegian"},
    {"lang_fa", "Persian"},
    {"lang_pl", "Polish"},
    {"lang_pt", "Portuguese"},
    {"lang_ro", "Romanian"},
    {"lang_ru", "Russian"},
    {"lang_sr", "Serbian"},
    {"lang_sk", "Slovak"},
    {"lang_sl", "Slovenian"},
    {"lang_es", "Spanish"},
    {"lang_sw", "Swahili"},
    {"lang_sv", "Swedish"},
    {"lang_th", "Thai"},
    {"lang_tr", "Turkish"},
    {"lang_uk", "Ukrainian"},
    {"lang_vi", "Vietnamese"},
};

}  // namespace

void GoogleInfo::LoadFromConstants() {
  tags_ = std::make_unique<wxArrayString>();
  names_ = std::make_unique<wxArrayString>();
  for (const LangRow& row : glang) {
    tags_->Add(row.tag);
    names_->Add(row.name);
  }
  // count_ bounds every lookup. Calling LoadFromConstants again replaces both arrays, so rows are
  // never doubled.
  count_ = static_cast<unsigned>(tags_->size());
  loaded_ = true;
}

int GoogleInfo::GetIndexByTag(const wxString& tag) {
  Load();
  // This is a linear scan with an exact, case-sensitive match, so the first equal row wins.
  for (unsigned i = 0; i < count_; ++i)
    if ((*tags_)[i] == tag) return static_cast<int>(i);
  return -1;
}

wxString GoogleInfo::GetLangTag(unsigned index) {
  Load();
  return index < count_ ? (*tags_)[index] : wxString();
}

const wxArrayString* GoogleInfo::GetLangNames() {
  Load();
  // The table keeps ownership of the array; the pointer is valid until a later LoadFromConstants
  // replaces it.
  return names_.get();
}
