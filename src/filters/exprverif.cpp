/*
 * Keeps the chain of filters being expanded during a reference check and turns failures into
 * user-facing messages. Local names sit in a string array and global ones as group/name pairs,
 * with pushes and pops following the expansion depth. The two FindName overloads let the caller
 * spot a cycle by asking whether a name is already on the chain. Each error setter, when the chain
 * is not empty, appends it, locals first and then globals, joined by "->".
 */
#include "filters/exprverif.h"

bool vxNameVerif::PushLocal(const wxString& name) {
  // A global filter may not reach a local one, so once any global is on the chain a local push is
  // refused and the caller gets false.
  if (InGlobal()) return false;
  locals.Add(name);
  return true;
}

void vxNameVerif::PushGlobal(const wxString& group, const wxString& name) {
  globals.emplace_back(group, name);
}

bool vxNameVerif::PopName() {
  // Globals are popped first: locals are refused while any global is on the chain, so every global
  // lies above every local, and the last name pushed is a global whenever one exists.
  if (!globals.empty()) {
    globals.pop_back();
    return true;
  }
  if (locals.IsEmpty()) return false;
  locals.RemoveAt(locals.GetCount() - 1);
  return true;
}

bool vxNameVerif::FindName(const wxString& name) const {
  return locals.Index(name, true) != wxNOT_FOUND;
}

bool vxNameVerif::FindName(const wxString& group, const wxString& name) const {
  for (const auto& pair : globals) {
    if (pair.first == group && pair.second == name) return true;
  }
  return false;
}

bool vxNameVerif::MakeChainString() {
  chain.clear();
  // For example, locals a and b with global pair (g, c) give "a->b->g;c".
  for (const wxString& name : locals) {
    if (!chain.empty()) chain += "->";
    chain += name;
  }
  for (const auto& pair : globals) {
    if (!chain.empty()) chain += "->";
    chain += pair.first + ";" + pair.second;
  }
  return !chain.empty();
}

void vxNameVerif::SetLocalFromGlobalError(const wxString& name) {
  MakeChainString();
  error = "Error: local filter reference \"" + name + "\" from global filter:\n" + chain;
}

void vxNameVerif::SetNotFound(const wxString& what, const wxString& name) {
  error = "Error: " + what + " referenced filter \"" + name + "\" is not found.";
  if (MakeChainString()) error += " Referenced from:\n" + chain;
}

void vxNameVerif::SetLocalNotFoundError(const wxString& name) { SetNotFound("Local", name); }

void vxNameVerif::SetGlobalNotFoundError(const wxString& group, const wxString& name) {
  SetNotFound("Global", group + ";" + name);
}

void vxNameVerif::SetCircularError(const wxString& name) {
  MakeChainString();
  error = "Error: Circular reference. Filter \"" + name + "\" Referenced from:\n" + chain;
}

void vxNameVerif::SetCompileError(const wxString& name, const wxString& compileerror) {
  error = "Error: The expression of filter \"" + name + "\" does not compile: " + compileerror;
  if (MakeChainString()) error += " Referenced from:\n" + chain;
}
