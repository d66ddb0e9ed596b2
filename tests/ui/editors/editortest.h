#pragma once
// Shared fixture of the editor window tests: a map of filters, the host
// frame showing its editor, and the message recorder that answers every
// message box and modal dialog.
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "editorhost.h"
#include "filters/filtermap.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

class vxBaseFilter;
class vxBaseFilterEditor;

namespace vxtest {

// Every type id whose editor exists, and one no filter has.
extern const std::vector<const char*> kBuiltTypes;
extern const char* const kUnbuiltType;

class EditorTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a filter made by the factory (named, then set up by `setup`).
  vxBaseFilter* AddFilter(const wxString& type, const wxString& name,
                          const wxString& text = wxString());
  // A valid word-count filter.
  void AddWordCount(const wxString& name, unsigned min, unsigned max);
  EditorHost* OpenHost(bool withCategories = false);
  vxFilterMapEditor* Editor() const { return host_->Filters(); }
  vxBaseFilterEditor* Shown() const;
  // Selects the list line holding the filter of that name.
  void Pick(const wxString& name);
  // The map's record as written to a file.
  std::string MapBytes(const std::string& file);

  vxFilterMap map_;
  wxArrayString types_;
  MessageRecorder rec_;
  wxWeakRef<EditorHost> host_;
};

}  // namespace vxtest
