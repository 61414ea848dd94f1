#include "import/NonFiniteValues.h"

#include "fe/MessageText.h"

std::string DescribeNonFiniteValues(const NonFiniteValues& values, const std::string& fieldName,
                                    int components, std::string_view keyword, unsigned sectionLine,
                                    std::string_view firstWord, unsigned firstLine,
                                    const std::string& fileName)
{
  const bool one = values.count == 1;
  const std::string field = fieldName.empty()
                                ? "the unnamed field of the " + std::string(keyword) +
                                      " section at line " + std::to_string(sectionLine)
                                : "the field '" + QuoteForMessage(fieldName) + "'";
  const std::string place = "('" + QuoteForMessage(firstWord) + "') at line " +
                            std::to_string(firstLine) + " of " + NameOfInput(fileName);
  // The view colours an infinity as the end of the scale it lies beyond, and leaves a nan
  // without a colour of the scale; contours and bands leave out the cells of both. A vector that
  // is not finite gets no arrow. Element fields are not drawn.
  std::string drawn;
  if (keyword == "$ElementData")
  {
    drawn = std::string(one ? "it is" : "they are") + " kept as read; element fields are not drawn";
  }
  else if (!values.anyInfinity || components != 1)
  {
    drawn = one ? "it is drawn as no value" : "they are drawn as no value";
  }
  else if (!values.anyNan)
  {
    drawn = one ? "it is drawn in the colour of the end of the scale it lies beyond"
                : "they are drawn in the colour of the end of the scale they lie beyond";
  }
  else
  {
    drawn = "a nan is drawn as no value, an infinity in the colour of the end of the scale it "
            "lies beyond";
  }
  return "Warning: " + CountOf(values.count, "value", "values") + " of " + field +
         (one ? " is not finite " : " are not finite, the first ") + place + ": " + drawn;
}
