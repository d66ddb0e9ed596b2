#pragma once
// FFN author pages as the site serves them, for the updater's tests.
#include <string>

namespace vxtest {

// One story row of an author page; `updated` 0 leaves the update date out.
std::string FFNAuthorRow(unsigned long id, long updated, const std::string& fandom);
// The page of author `id` named `name`, its story section holding `rows`.
std::string FFNAuthorPage(unsigned long id, const std::string& name, const std::string& rows);

}  // namespace vxtest
