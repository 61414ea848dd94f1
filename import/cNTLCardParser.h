#pragma once

#include <cstddef>

// Reads the fields of one card (text line) of a Patran neutral file, one value after the other.
// Fields are read free-format, as formatted stream extraction reads them, unless the card has
// been found laid out in right-justified fixed columns (UseColumns): Patran writes E16.9 reals
// and I8 integers with no blank between fields, which free-format reading would run together.
// Like a stream, the parser fails at the first field it cannot read and then reads nothing more
// until its error is cleared. It never allocates.
class cNTLCardParser
{
public:
  enum class FieldKind
  {
    Integer,
    Real
  };

  // The text must stay unchanged while it is read; reading starts at its beginning, free-format.
  void SetText(const char* text, std::size_t length);
  void ClearError() { failed = false; }
  bool Failed() const { return failed; }

  // Switches to reading column by column when the whole card, trailing blanks aside, consists of
  // one field of firstWidth columns followed by fields of width columns, each holding exactly
  // one right-justified value of the kind. Otherwise the card stays free-format.
  void UseColumns(unsigned firstWidth, unsigned width, FieldKind kind);
  bool InColumns() const { return columns; }

  cNTLCardParser& operator>>(int& value);
  cNTLCardParser& operator>>(unsigned& value);
  cNTLCardParser& operator>>(unsigned short& value);
  cNTLCardParser& operator>>(double& value);

private:
  // The characters of the next field: the next column field, or the longest run from the next
  // non-blank that forms a value of the kind. False (and failed) when there is none.
  bool NextField(FieldKind kind, const char*& first, const char*& last);
  // Reads an integer field. A minus sign on an unsigned kind wraps round, as stream extraction
  // does; a magnitude beyond the kind's limit for its sign fails.
  bool ReadInteger(unsigned long long positiveLimit, unsigned long long negativeLimit,
                   bool& negative, unsigned long long& magnitude);

  const char* begin = nullptr;
  const char* end = nullptr;
  const char* cursor = nullptr;
  bool failed = false;
  bool columns = false;
  unsigned nextWidth = 0;
  unsigned fieldWidth = 0;
};
