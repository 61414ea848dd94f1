#include "fe/CDataField.h"

#include <gtest/gtest.h>

namespace
{

TEST(CDataFieldTest, ConstructionGivesEmptyNameEmptyRowsAndTheComponentCount)
{
  struct Case
  {
    int entities;
    int components;
  };
  const Case cases[] = {{3, 2}, {0, 0}, {1, 9}, {5, 1}};
  for (const Case& c : cases)
  {
    CDataField field(c.entities, c.components);
    SCOPED_TRACE(::testing::Message() << c.entities << " x " << c.components);
    EXPECT_EQ(field.name, "");
    ASSERT_EQ(field.values.size(), static_cast<std::size_t>(c.entities));
    for (const std::vector<double>& row : field.values)
      EXPECT_TRUE(row.empty());
    EXPECT_EQ(field.componentCount, c.components);
  }
}

} // namespace
