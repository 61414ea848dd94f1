#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a message shows of text it did not write itself (a file name, a word or line of a
// file). One definition of printable serves every message, on a terminal and in a message box:
// valid UTF-8 is shown as it stands, except the characters a terminal or a text widget acts on
// instead of showing. Those are escaped: C0 controls (tab and line feed included) and DEL as
// \xNN, C1 controls, the line and paragraph separators and the format characters (Unicode
// category Cf: the soft hyphen, bidi controls, directional marks, zero-width characters, the
// byte order mark, the tag characters U+E0000 to U+E007F and the rest of the category) as
// \uNNNN, and every byte that is not part of valid UTF-8 as \xNN (a NUL byte included). In a
// quoted text the backslash is doubled, so that a name holding the four characters \x1B and
// one holding ESC print differently.

// A word or line of an input file as an error message quotes it: at most QuotedLength
// characters in the printable form, and a text cut short followed by "... (N characters)". A
// hostile file cannot make a message megabytes long or cut it at a NUL byte.
constexpr std::size_t QuotedLength = 80;
std::string QuoteForMessage(std::string_view text);

// A file name the user chose, as a message shows it: whole, in the printable form. The part of
// a long path the user needs is often its end, so nothing is cut.
std::string QuoteFileName(std::string_view path);

// A whole message in the printable form with its own line feeds kept as line breaks: the last
// guard before a message box shows a text. Its backslashes stay as they are: the quoted parts
// of a message are escaped already.
std::string PrintableMessage(std::string_view message);

// The length in bytes of the character that begins text: a valid UTF-8 sequence, or one byte
// that is not part of one. 0 for an empty text.
std::size_t CharacterLength(std::string_view text);

// How many characters a text holds, a byte that is not part of valid UTF-8 counted as one. Of a
// text in the printable form that is the width it takes on a line, each escape counted by its
// own characters: where a caret must stand under a shown character.
std::size_t CharacterCount(std::string_view text);

// "1 node", "3 nodes": a count with its noun.
std::string CountOf(std::uint64_t count, const char* singular, const char* plural);

// How every message names what a reader read: the file's name in the printable form, or "the
// file" for a stream read without a name.
std::string NameOfInput(std::string_view fileName);

// "the file PATH" for a file read by name, "the file" for a stream read without one.
std::string TheFile(std::string_view fileName);
