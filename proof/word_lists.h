#pragma once

#include <string_view>

// The compiled-in word lists: UTF-8 text, one word a line, static for the life of the process.
namespace qm::proof {

// Lower-case English words, in byte order.
std::string_view main_word_list();

// Proper names (a capital, then lower case), in byte order.
std::string_view proper_name_list();

// The most common lower-case words, most frequent first.
std::string_view frequency_list();

}  // namespace qm::proof
