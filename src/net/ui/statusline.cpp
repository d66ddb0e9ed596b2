#include "net/ui/statusline.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

vxStatusLine::vxStatusLine(wxWindow* panel, const wxString& text, const std::vector<wxString>& words)
    : panel_(panel),
      label_(new wxStaticText(panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END)) {
  for (const wxString& word : words) wordwidth_ = std::max(wordwidth_, label_->GetTextExtent(word).GetWidth());
  // Measured once, here: asked in a size event (from GTK's allocation), a
  // label's best size switches its wrapping off and on again, and GTK drops
  // the relayout that asks for, so the panel's later changes are never laid
  // out (a new button label stays at 1 x 1).
  height_ = label_->GetBestSize().GetHeight();
  panel_->Bind(wxEVT_SIZE, &vxStatusLine::OnPanelSize, this);
}

// The panel outlives its members: no resize of it may reach a line gone.
vxStatusLine::~vxStatusLine() { panel_->Unbind(wxEVT_SIZE, &vxStatusLine::OnPanelSize, this); }

wxString vxStatusLine::GetText() const { return label_->GetLabelText(); }

void vxStatusLine::ShowText(const wxString& text, bool tip) {
  label_->SetLabelText(text);
  if (tip)
    label_->SetToolTip(text);
  else
    label_->UnsetToolTip();
  Fit();
  // A label that changed resized itself where it stands, over the windows
  // beside it: the panel is laid out again around its new width.
  panel_->Layout();
}

void vxStatusLine::SetColumnWidth(int width) {
  columnwidth_ = width;
  Fit();
}

void vxStatusLine::Fit() {
  const int whole = label_->GetTextExtent(label_->GetLabelText()).GetWidth();
  // A column would otherwise widen to the text and squeeze what is beside it.
  const int width = columnwidth_ > 0 ? std::min(whole, std::max(wordwidth_, columnwidth_)) : whole;
  label_->SetMinSize(wxSize(width, height_));
  if (!panel_->GetSizer()) return;
  const int over = panel_->GetSizer()->CalcMin().GetWidth() - panel_->GetClientSize().GetWidth();
  if (over > 0) label_->SetMinSize(wxSize(std::max(std::min(width, wordwidth_), width - over), height_));
}

void vxStatusLine::OnPanelSize(wxSizeEvent& event) {
  Fit();
  event.Skip();  // the panel lays out as ever
}
