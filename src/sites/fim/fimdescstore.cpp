/*
 * Keeps one process-wide map from FIM story id to short description, with each access under the
 * store's own mutex. A second mutex, local to a function, guards making, reading and freeing the
 * global pointer.
 */
#include "sites/fim/fimdescstore.h"

std::unique_ptr<vx_FIM_DescStore> Second_Descr_Store;

namespace {
std::mutex& PointerMutex() {
  // A function-local static is built on first use, so the lock exists before any caller needs it.
  static std::mutex mutex;
  return mutex;
}
}  // namespace

bool vx_FIM_DescStore::Contains(unsigned long id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.count(id) > 0;
}

bool vx_FIM_DescStore::Lookup(unsigned long id, wxString& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return false;
  // A deep copy: the caller's thread owns what it gets.
  text = wxString(found->second.wc_str());
  return true;
}

void vx_FIM_DescStore::Set(unsigned long id, const wxString& text) {
  // The copy is made before locking, so the lock is held only for the insert.
  wxString copy(text.wc_str());
  std::lock_guard<std::mutex> lock(mutex_);
  entries_[id] = std::move(copy);
}

size_t vx_FIM_DescStore::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

vx_FIM_DescStore* FIMDescStoreMake() {
  std::lock_guard<std::mutex> lock(PointerMutex());
  if (!Second_Descr_Store) Second_Descr_Store = std::make_unique<vx_FIM_DescStore>();
  return Second_Descr_Store.get();
}

vx_FIM_DescStore* FIMDescStoreGet() {
  std::lock_guard<std::mutex> lock(PointerMutex());
  return Second_Descr_Store.get();
}

void FIMDescStoreFree() {
  std::lock_guard<std::mutex> lock(PointerMutex());
  Second_Descr_Store.reset();
}
