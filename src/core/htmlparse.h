#pragma once
// HTML fragments from site pages turned into plain text or into tag-free
// HTML, and search terms escaped for URLs. The entity table is loaded once
// at start-up and only read afterwards, so every function here may run in
// worker threads.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

namespace htmlparse {

// The optional entity file, in the working directory.
extern const wxString entity_fname;
// Entity names in file order (none before loading) and their characters:
// character i of entity_chars belongs to name i.
extern std::unique_ptr<wxArrayString> entity_names;
extern wxString entity_chars;
// A table with at least one entry is loaded.
extern bool loaded;

// Reads the entity file; false when it is missing or declares nothing.
bool LoadEntities();
// The character of an entity given without '&' and ';': a table name, or a
// number ("#233", "#xe9"). False without a table, for an unknown name and
// for numbers that are no character (0, surrogates, above U+10FFFF).
bool EntityToChar(const wxString& name, wxUniChar& ch);
// The entities that stand for markup characters ("lt", "gt", "amp", "38",
// "60", "62").
bool TestEntity(const wxString& name);
// Replaces every entity by its character ("?" when unknown). With
// keep_markup, entities of '<', '>' and '&' stay entities, so decoding never
// makes live markup.
wxString ConvertEntities(const wxString& text, bool keep_markup);
// Removes tags; a fragment that begins inside a tag loses that part.
wxString StripTags(const wxString& text);
// Tag-free text for result HTML.
wxString ToUTFHtml(const wxString& text);
// Plain text.
wxString HTML2Text(const wxString& text);
// The text a site's name stands for (a story's title, an author's or a
// category's name, given as HTML), on one line: tags and comments dropped
// in one pass that joins no '<' of the text to a tag's tail, entities
// decoded as DecodeEntities does, then blanks (line breaks and no-break
// spaces among them) folded to one space and trimmed. What every line,
// box, tooltip, status bar and file name shows of such a name.
wxString SiteText(const wxString& html);
// Every entity that names a character becomes that character: numbers
// (decimal, "#x" or "#X" hex), the names in the table, and "amp", "lt",
// "gt", "quot" and "apos" with or without a table. Anything else stays as
// it stands: an '&' that starts no such entity, and every tag.
wxString DecodeEntities(const wxString& text);
// Plain text made safe to put into HTML: '<', '>', '&' and '"' become
// entities.
wxString EscapeText(const wxString& text);
// A URL as it goes into an HTML attribute (or beside it as text): '"', '<'
// and '>' become entities. '&' stays: the entities a page's link holds
// ("&amp;") are already HTML and are not escaped a second time.
wxString EscapeAttr(const wxString& url);
// Whether a URL taken from a page may be kept: as written and with its
// entities decoded it holds no quote, '<', '>', blank or control character.
bool IsSafePageUrl(const wxString& url);
// Percent-escapes URL-significant characters.
wxString UrlEscape(const wxString& text);
// Spaces become '+', then UrlEscape.
wxString GoogleEscape(const wxString& text);

}  // namespace htmlparse
