#pragma once

#include <istream>
#include <string_view>

// Editors on Windows begin a UTF-8 text file with a byte-order mark. The readers read past it,
// so that such a file reads as the text after it; lines count from after it, as those editors
// show them.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The text without a leading mark.
std::string_view WithoutByteOrderMark(std::string_view text);

// Takes a leading mark off the stream; anything else is left unread.
void SkipByteOrderMark(std::istream& in);
