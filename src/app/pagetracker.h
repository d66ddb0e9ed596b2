#pragma once
// What the main frame knows of its top-level tabs: the kind of each tab and
// whether its results are ready for HTML output, kept in notebook order.
#include <wx/object.h>

#include <vector>

// Kinds of top-level tabs.
enum vx_tlPageType {
  vxt_GLOBFILTER = 0,  // global filter editor
  vxt_GLOBSKEL = 1,    // global skeleton editor
  vxt_GOOGLE = 2,      // Google search
  vxt_FFN = 3,         // FFN search
  vxt_FFNUPDATE = 4,   // FFN saved-results updater
  vxt_FIM = 5,         // FIM search
  vxt_AO3 = 6,         // AO3 search
  vxt_FICUPDATE = 7,   // fic updater
  vxt_FIMGROUP = 8     // FIM group search
};

typedef std::vector<int> vxWindowsIDVector;
typedef std::vector<bool> vxBoolVector;
typedef std::vector<vx_tlPageType> vxPTypeVector;

class vxPageTracker : public wxObject {
 public:
  // Records a tab (window id, kind), not ready. Refuses a second global
  // filter editor or a second global skeleton editor.
  bool AddPage(int window_id, vx_tlPageType kind);
  // False when the index is out of range.
  bool RemovePage(unsigned index);

  unsigned GetCount() const { return static_cast<unsigned>(kinds.size()); }
  vx_tlPageType GetType(unsigned index) const;
  // Index of the first tab with this window id; -1 when there is none.
  int GetWindowIndex(int window_id) const;
  // Sets the ready flag of the first tab with this window id; false when none.
  bool SetHtmlReady(int window_id, bool ready);

  // Predicates by tab index (the index must be below GetCount()).
  bool FromMSG(unsigned index) const;  // a search tab that reports start and end
  bool IsFFNSearch(unsigned index) const;
  bool IsUpdater(unsigned index) const;
  bool IsFicUpdate(unsigned index) const;
  bool NotHtml(unsigned index) const;  // no HTML output
  bool IsGlobEdit(unsigned index) const;
  bool IsGlobSkel(unsigned index) const;
  bool IsHtmlReady(unsigned index) const;

 private:
  bool HasKind(vx_tlPageType kind) const;

  vxWindowsIDVector window_ids;
  vxBoolVector ready;
  vxPTypeVector kinds;
};
