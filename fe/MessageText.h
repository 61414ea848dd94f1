#pragma once

#include <string>
#include <string_view>

// A word or line of an input file as an error message quotes it: at most QuotedLength
// characters, every byte that is not printable ASCII written as \xNN (a NUL byte included), and
// a word cut short followed by "... (N characters)". A hostile file cannot make a message
// megabytes long or cut it at a NUL byte.
constexpr std::size_t QuotedLength = 80;
std::string QuoteForMessage(std::string_view text);

// A file name the user chose, as a message shows it.
std::string QuoteFileName(std::string_view path);
