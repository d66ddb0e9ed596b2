/*
 * Builds a modal dialog from a text, a caption and wxMessageBox style flags. ButtonsOf and IconOf
 * pick the buttons and icon from the style, WrapText breaks the text at about kLineChars average
 * characters, and a spacer keeps the box at least TitleWidth wide. OnButton ends the modal loop
 * with the pressed button's id, which Ask turns into the matching wx answer flag.
 */
#include "core/ui/messagebox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// Room in a title bar beside the title: the window's icon and three buttons.
constexpr int kTitleBarRoom = 4 * 24;
// A message line holds about this many average characters.
constexpr int kLineChars = 60;

int TextWidth(const wxWindow* window, const wxString& text) {
  return window->GetTextExtent(text).GetWidth();
}

// The text broken into lines no wider than `width` pixels: at blanks, and
// inside a word only when the word alone is wider (a path or a quoted
// damaged line has no blanks).
wxString WrapText(const wxWindow* window, const wxString& text, int width) {
  wxString wrapped;
  // Empty paragraphs are kept, so blank lines in the text stay blank.
  wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
  bool firstparagraph = true;
  while (paragraphs.HasMoreTokens()) {
    if (!firstparagraph) wrapped += '\n';
    firstparagraph = false;
    wxString line;
    auto add_word = [&](wxString word) {
      const wxString joined = line.empty() ? word : line + ' ' + word;
      if (TextWidth(window, joined) <= width) {
        line = joined;
        return;
      }
      if (!line.empty()) {
        wrapped += line + '\n';
        line.clear();
      }
      // A word too wide even alone is cut into pieces that each fit; a piece keeps at least one
      // character, so the loop always ends.
      while (TextWidth(window, word) > width && word.length() > 1) {
        size_t fit = 1;
        while (fit < word.length() && TextWidth(window, word.Left(fit + 1)) <= width) ++fit;
        wrapped += word.Left(fit) + '\n';
        word = word.Mid(fit);
      }
      line = word;
    };
    // Runs of blanks yield empty words, which are joined like the others and so keep the extra
    // blanks.
    wxStringTokenizer words(paragraphs.GetNextToken(), " ", wxTOKEN_RET_EMPTY);
    while (words.HasMoreTokens()) add_word(words.GetNextToken());
    wrapped += line;
  }
  return wrapped;
}

long ButtonsOf(long style) {
  const long buttons = style & (wxOK | wxCANCEL | wxYES_NO | wxHELP | wxNO_DEFAULT | wxCANCEL_DEFAULT);
  // Without OK, Cancel or Yes/No an OK button is added, so wxHELP alone gives Help and OK.
  return (buttons & (wxOK | wxCANCEL | wxYES_NO)) ? buttons : (buttons | wxOK);
}

long IconOf(long style) {
  if (style & wxICON_MASK) return style & wxICON_MASK;
  // wxYES_NO includes wxYES, so a Yes/No box without an icon flag gets the question icon.
  return (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
}

}  // namespace

vxMessageBox::vxMessageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                           long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "vxMessageBox") {
  const long buttons = ButtonsOf(style);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const long icon = IconOf(style);
  if (icon != wxICON_NONE)
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetMessageBoxIcon(icon)), 0,
             wxALIGN_TOP | wxRIGHT, 10);
  message_ = new wxStaticText(this, wxID_ANY, wxString());
  // The wrap width is measured in the label's own font: its average character width times
  // kLineChars.
  message_->SetLabelText(WrapText(message_, text, message_->GetCharWidth() * kLineChars));
  row->Add(message_, 1, wxALIGN_CENTER_VERTICAL);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 1, wxEXPAND | wxALL, 10);
  if (wxSizer* bar = CreateSeparatedButtonSizer(buttons)) column->Add(bar, 0, wxEXPAND | wxALL, 10);
  // Adding two ints adds a spacer, TitleWidth wide and zero high, so SetSizerAndFit keeps the
  // dialog at least that wide.
  column->Add(TitleWidth(this, caption), 0);
  SetSizerAndFit(column);

  // The close box and Escape answer as the box's way out.
  SetEscapeId((buttons & wxCANCEL) ? wxID_CANCEL : (buttons & wxNO) ? wxID_NO : wxID_OK);
  Bind(wxEVT_BUTTON, &vxMessageBox::OnButton, this);
  CentreOnParent();
}

int vxMessageBox::TitleWidth(const wxWindow* window, const wxString& caption) {
  const wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
  int width = 0;
  window->GetTextExtent(caption, &width, nullptr, nullptr, nullptr, &bold);
  return width + kTitleBarRoom;
}

wxString vxMessageBox::GetShownText() const { return message_->GetLabelText(); }

void vxMessageBox::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case wxID_OK:
    case wxID_YES:
    case wxID_NO:
    case wxID_CANCEL:
    case wxID_HELP:
      EndModal(event.GetId());
      return;
    default:
      // Other button ids go on to the default handling.
      event.Skip();
  }
}

int vxMessageBox::Ask() {
  switch (ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    case wxID_HELP: return wxHELP;
    // wxID_OK, and any other result, answers wxOK.
    default: return wxOK;
  }
}
