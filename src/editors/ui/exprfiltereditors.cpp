/*
 * Implements the URL, expression and simple-expression filter editors on top of
 * vxBaseFilterEditor. Each constructor creates its value panel, fills it from the given filter and
 * hands it to ArrangePanel. LoadFilter calls TakeFilter, then refills the panel and the name
 * fields. GetFilter builds a new filter from the panel and passes it through Named. GeneralCheck
 * first refuses a name that is not unique; the expression kinds then parse the text and show the
 * parser's message in an error box when parsing fails.
 */
#include "editors/ui/exprfiltereditors.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "editors/ui/exprpanels.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/simpleexpr.h"
#include "filters/simplefilters.h"
#include "filters/urlfilter.h"

// ---------------------------------------------------------------- URL filter

vxUrlFilterEditor::vxUrlFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                     const vxUrlFilter* filter, wxWindowID id,
                                     const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  // The true argument asks for the two-column layout, with includes and excludes side by side.
  panel = new vxUrlFilEdit(this, wxID_ANY, true);
  panel->SetData(filter);
  ArrangePanel(panel);
}

void vxUrlFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // Assumes the map only gives this editor vxUrlFilter objects.
  panel->SetData(static_cast<const vxUrlFilter*>(filter));
  NameLoad();
}

// GetData never returns null; an empty panel yields a bare vxUrlFilter.
vxBaseFilter* vxUrlFilterEditor::GetFilter() { return Named(panel->GetData()); }

// URL patterns have no parse step, so only the name is checked.
bool vxUrlFilterEditor::GeneralCheck() const { return !NameNUniq(); }

// ---------------------------------------------------------------- expression filter

vxExprFilterEditor::vxExprFilterEditor(wxWindow* parent, vxFilterMap* map, bool globalIn,
                                       const vxExpressionFilter* filter, wxWindowID id,
                                       const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name), global(globalIn) {
  // Arguments are refCheck false, multiLine true, and globalOnly taken from this editor's global
  // flag.
  panel = new vxExpressionEditor(this, wxID_ANY, map, false, true, global);
  // The check runs as the filter being edited, under the name typed.
  panel->SetOwnName([this] {
    // The name box is trimmed, and an empty result falls back to the current filter's name. For
    // example, "  Foo " checks as "Foo" and "   " checks under the current filter's name.
    wxString edited = namedesc->GetNameBox()->GetValue();
    edited.Trim(true).Trim(false);
    return edited.empty() ? current->GetName() : edited;
  });
  wxString message;
  // The parser's message is not used here; invalid text is still shown and the panel is marked
  // invalid.
  panel->SetData(filter->ToString(), message);
  ArrangePanel(panel);
}

void vxExprFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // Runs before SetData, so the own-name callback, which reads the name box, sees the loaded
  // filter's name during the check.
  NameLoad();
  wxString message;
  panel->SetData(filter->ToString(), message);
}

void vxExprFilterEditor::ChangeMap(vxFilterMap* map) {
  vxBaseFilterEditor::ChangeMap(map);
  // The panel keeps its own map pointer, so it must be switched as well as the base editor.
  panel->ChangeMap(map);
}

vxBaseFilter* vxExprFilterEditor::GetFilter() {
  wxString message;
  // Returns null when the text does not parse; empty text gives an empty expression filter rather
  // than null.
  return Named(panel->CheckFilter(message));
}

bool vxExprFilterEditor::GeneralCheck() const {
  if (NameNUniq()) return false;
  wxString message;
  // A throw-away parse only to learn validity; the unique_ptr frees it, and GetFilter parses
  // again.
  std::unique_ptr<vxExpressionFilter> filter(panel->CheckFilter(message));
  if (filter) return true;
  vxmsg::Show(message, pfmsg, wxOK | wxICON_ERROR);
  return false;
}

// ---------------------------------------------------------------- simple expressions

vxSimpleSFilterEditor::vxSimpleSFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                             const vxSimpleExpFilterCore* filter, wxWindowID id,
                                             const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name), typed(filter) {
  panel = new vxSimpleExprEdit(this, wxID_ANY, true);
  wxString message;
  panel->SetData(filter->ToString(), message);
  ArrangePanel(panel);
  NameLoad();
}

void vxSimpleSFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // Cached so the leaf can use the typed view of the loaded filter.
  typed = static_cast<const vxSimpleExpFilterCore*>(filter);
  wxString message;
  panel->SetData(filter->ToString(), message);
  NameLoad();
}

vxBaseFilter* vxSimpleSFilterEditor::GetFilter() {
  wxString message;
  std::unique_ptr<vxSimpleExpr> expr(panel->CheckFilter(message));
  // A parse failure returns null before any typed filter is made.
  if (!expr) return nullptr;
  return Named(MakeTypedFilter(expr.get()));
}

bool vxSimpleSFilterEditor::GeneralCheck() const {
  if (NameNUniq()) return false;
  wxString message;
  std::unique_ptr<vxSimpleExpr> expr(panel->CheckFilter(message));
  // Parsing alone is not enough: the expression must also report itself valid.
  if (expr && expr->IsValid()) return true;
  vxmsg::Show(message, pfmsg, wxOK | wxICON_ERROR);
  return false;
}
