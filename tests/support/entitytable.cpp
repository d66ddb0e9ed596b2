/*
 * Copies the entity data file into the working directory, then loads the table from it; failing
 * either step fails the test.
 */
#include "support/entitytable.h"

#include <gtest/gtest.h>

#include "core/htmlparse.h"
#include "support/tempdir.h"

namespace vxtest {

void LoadEntityTable() {
  ASSERT_TRUE(CopyDataFile("html_entities.dat"));
  ASSERT_TRUE(htmlparse::LoadEntities());
}

}  // namespace vxtest
