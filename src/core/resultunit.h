#pragma once
// The summary of one result item that travels to the result display.
#include <wx/object.h>
#include <wx/string.h>
#include <cstdint>
#include <vector>

class vxResultUnit : public wxObject {
 public:
  vxResultUnit(uint32_t marks, const wxString& url, const wxString& name, const wxString& html,
               unsigned long id)
      : m_marks(marks), m_url(url), m_name(name), m_html(html), m_id(id) {}
  unsigned long GetID() const { return m_id; }
  bool SameID(unsigned long id) const { return m_id == id; }
  bool HasMark() const { return m_marks != 0; }
  bool Marked(unsigned n) const;  // result category n, below 32
  const wxString& GetUrl() const { return m_url; }
  const wxString& GetName() const { return m_name; }
  const wxString& GetHTML() const { return m_html; }
  void SetHTML(const wxString& html) { m_html = html; }

 private:
  uint32_t m_marks;
  wxString m_url;
  wxString m_name;
  wxString m_html;
  unsigned long m_id;
};

// One page's surviving results on their way to the display; the receiver of
// the page event owns the vector and its units.
typedef std::vector<vxResultUnit*> vxResultUnitVector;
