/*
 * Sets up and tears down the FFN frame fixture: SetUp clears the catalogue flag, loads settings,
 * registers the FFN filter and search kinds and installs empty mark and catalogue stores, while
 * TearDown destroys the frame before it releases them.
 */
#include "ffnframetest.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "filters/makefilter.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnsearch.h"
#include "support/ffncatpages.h"

namespace gs = globalsettings;

namespace vxtest {

void FFNFrameTest::SetUp() {
  FrameTabTest::SetUp();
  gs::catobtained = false;
  gs::LoadAllSettings();
  RegisterFFNFilterKinds();
  filterglobals::LoadStrings();
  RegisterFFNSearchKind();
  ficm::data = std::make_unique<vxFicMarkGroupStore>();
  ffn_catorganizer::main_manager = std::make_unique<vxFFN_CatManager>();
}

void FFNFrameTest::TearDown() {
  // The frame goes first, before the manager and the mark store it was built over are reset, which
  // reverses the order SetUp made them in.
  DestroyFrame();
  ffn_catorganizer::main_manager.reset();
  ficm::data.reset();
  gs::globaldirs.reset();
  FrameTabTest::TearDown();
}

void FFNFrameTest::LoadCatalogue() {
  vxFFN_CatHolderPtr fresh = ffn_catorganizer::main_manager->GetNewHolder();
  // ASSERT returns from this void helper on a failed download, so catobtained is set only after
  // the holder is filled and NewDone accepts it.
  ASSERT_TRUE(ffncattest::Download(*fresh, ffncattest::CatalogueSite())) << fresh->GetError();
  ASSERT_TRUE(ffn_catorganizer::main_manager->NewDone());
  gs::catobtained = true;
}

}  // namespace vxtest
