// The window and command ids are fixed values: posters, event tables and
// tests refer to them by name, so the names are pinned here once.
#include <gtest/gtest.h>

#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ui/tagcategorizer.h"
#include "core/ui/widgets.h"
#include "net/ui/progresspanels.h"
#include "search/ui/popupmenus.h"
#include "search/ui/resultdisplay.h"

// Each row pairs an id constant with its expected literal value and its name, which is printed
// when the two differ.
TEST(WindowIds, HaveTheirFixedValues) {
  struct Row {
    int id;
    int value;
    const char* name;
  };
  // The values are not contiguous; ids between these that do not appear in the table are not
  // pinned by this test.
  const std::vector<Row> table = {
      {vxID_NAMEBOX, 6003, "vxID_NAMEBOX"},
      {vxID_PROGRESSPANEL, 6020, "vxID_PROGRESSPANEL"},
      {vxID_RIGHTCLICK, 6024, "vxID_RIGHTCLICK"},
      {vxID_RESULTEVENTS, 6029, "vxID_RESULTEVENTS"},
      {vxID_PP_PAUSE, 6039, "vxID_PP_PAUSE"},
      {vxID_PP_STOPAFTER, 6045, "vxID_PP_STOPAFTER"},
      {vxID_PP_STARTSTOP, 6046, "vxID_PP_STARTSTOP"},
      {vxID_NOTEBOOK, 6051, "vxID_NOTEBOOK"},
      {vxID_GLOBALFILTERS, 6089, "vxID_GLOBALFILTERS"},
      {vxID_CLOSETAB, 6090, "vxID_CLOSETAB"},
      {vxID_NEWGOOGLE, 6091, "vxID_NEWGOOGLE"},
      {vxID_WRITEALL, 6092, "vxID_WRITEALL"},
      {vxID_WRITECURRENT, 6093, "vxID_WRITECURRENT"},
      {vxID_GLOBALSKELETONS, 6094, "vxID_GLOBALSKELETONS"},
      {vxID_SAVESEARCH, 6095, "vxID_SAVESEARCH"},
      {vxID_SAVESEARCHAS, 6096, "vxID_SAVESEARCHAS"},
      {vxID_OPEN, 6097, "vxID_OPEN"},
      {vxID_FFNCATEGORIES, 6098, "vxID_FFNCATEGORIES"},
      {vxID_NEWFFN, 6099, "vxID_NEWFFN"},
      {vxID_SAVERESULTS, 6100, "vxID_SAVERESULTS"},
      {vxID_OPENRESULTS, 6101, "vxID_OPENRESULTS"},
      {vxID_NEWFIM, 6102, "vxID_NEWFIM"},
      {vxID_NEWAO3, 6103, "vxID_NEWAO3"},
      {vxID_FICDOWNLOAD, 6109, "vxID_FICDOWNLOAD"},
      {vxID_DEFAULTSETTINGS, 6110, "vxID_DEFAULTSETTINGS"},
      {vxID_UPDATEFICS, 6111, "vxID_UPDATEFICS"},
      {vxID_AO3CATEGORIES, 6112, "vxID_AO3CATEGORIES"},
      {vxID_FIMGROUPS, 6113, "vxID_FIMGROUPS"},
      {vxID_DIRUPDATE, 6114, "vxID_DIRUPDATE"},
      {vxID_PM_APPENDTEXT, 6209, "vxID_PM_APPENDTEXT"},
      {vxID_PM_EXCLUDEURL, 6210, "vxID_PM_EXCLUDEURL"},
      {vxID_PM_OPENURL, 6211, "vxID_PM_OPENURL"},
      {vxID_PM_DOWNLOAD, 6212, "vxID_PM_DOWNLOAD"},
      {vxID_PM_MARKREAD, 6213, "vxID_PM_MARKREAD"},
      {vxID_PM_MARKIGNORE, 6214, "vxID_PM_MARKIGNORE"},
      {vxID_PM_MARKINTEREST, 6215, "vxID_PM_MARKINTEREST"},
      {vxID_PM_MARKDOWNLOADED, 6216, "vxID_PM_MARKDOWNLOADED"},
      {vxID_PM_UNMARK, 6217, "vxID_PM_UNMARK"},
      {vxID_TAG_MOVEINTO, 6219, "vxID_TAG_MOVEINTO"},
      {vxID_TAG_MOVEOUT, 6220, "vxID_TAG_MOVEOUT"},
  };
  // One EXPECT for each row, so every wrong value is reported, not just the first.
  for (const Row& row : table) EXPECT_EQ(row.id, row.value) << row.name;
}
