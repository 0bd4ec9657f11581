#pragma once

#include <string>

namespace qm::base {

// "quillmere <version> (linux)", the text shown by --version and in about boxes.
std::string version_text();

}  // namespace qm::base
