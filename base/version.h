#pragma once

#include <string>
#include <string_view>

namespace qm::base {

// The program's version number, such as "0.1.1".
std::string_view version_number();

// "quillmere <version> (linux)", the text shown by --version and in about boxes.
std::string version_text();

}  // namespace qm::base
