#include "app/initend.h"

#include <curl/curl.h>

#include <memory>

#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/htmlparse.h"
#include "core/skeleton.h"
#include "core/tracelog.h"
#include "filters/makefilter.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/fim/fimdescstore.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimgroupfilters.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimsearch.h"
#include "sites/google/googleinfo.h"
#include "sites/google/googlesearch.h"

bool LoadAtStart() {
  {
    wxMutexLocker lock(globalsettings::down_mutex);
    globalsettings::totaldown = 0;
  }
  globalsettings::LoadAllSettings();
  // A logging choice changed during a run takes effect here, at the next start.
  if (globalsettings::dologging) InitMainLog();
  // Then, in this order:
  htmlparse::LoadEntities();  // optional: without it every entity decodes to "?"
  LoadSkeletons();
  ffn_catorganizer::main_manager = std::make_unique<vxFFN_CatManager>();
  m_google_info = std::make_unique<GoogleInfo>();
  RegisterFFNFilterKinds();  // before the global groups, which may hold FFN filters
  RegisterFIMFilterKinds();  // ... and FIM filters
  RegisterFIMGroupFilterKinds();
  RegisterAO3FilterKinds();  // ... and AO3 filters
  filterglobals::LoadStrings();
  globalsettings::catobtained = ffn_catorganizer::main_manager->ReadFromFile();
  ao3_catdata::Initialize();  // result ignored: without the file AO3 searches have no catalogue
  ffn_consts::SetupLists();
  RegisterFFNSearchKind();  // saved FFN searches can be opened from here on
  RegisterFIMSearchKind();
  RegisterGoogleSearchKind();
  RegisterFIMGroupSearchKind();
  RegisterAO3SearchKind();
  ao3con::SetupLists();
  ficm::Initialize();
  return true;
}

namespace {
// Every data file in a fixed order; with `release` each store is freed once
// saved, and libcurl is released last.
bool SaveStores(bool release) {
  if (release) {
    filterglobals::Shutdown();
  } else {
    filterglobals::SaveGroups();
  }
  WriteSkeletons();
  if (release) {
    mainskelc.reset();
    m_google_info.reset();
    FIMDescStoreFree();
  }
  if (ffn_catorganizer::main_manager != nullptr) {
    ffn_catorganizer::main_manager->WriteToFile();  // only when a download replaced it
    if (release) ffn_catorganizer::main_manager.reset();
  }
  globalsettings::SaveSettings();
  if (release) {
    globalsettings::globaldirs.reset();
    ao3_catdata::Closing();  // writes only when a download was accepted
  } else if (ao3_catdata::ao3_catmanager) {
    ao3_catdata::ao3_catmanager->ToFile();
  }
  ficm::StoreToFile();
  if (release) {
    ficm::data.reset();
    curl_global_cleanup();
  }
  return true;
}
}  // namespace

bool WriteAtFinish() { return SaveStores(true); }

bool SaveAtFinish() { return SaveStores(false); }
