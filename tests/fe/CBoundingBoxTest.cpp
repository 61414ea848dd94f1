/*
 * Tests an axis-aligned box of a given dimension, kept as a min corner and a max corner column
 * vector. Extend widens each coordinate to take in a point, and Contains checks a point's
 * coordinates against the two corners, bounds included. A new box starts with min at 1e300 and max
 * at -1e300, so the first Extend sets both corners to that point. The tests pin down how Contains
 * treats points shorter than the box, empty points and NaN coordinates, and check that copies do
 * not share corners.
 */
#include "fe/CBoundingBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{

// Makes a column vector with one row per coordinate given.
CDenseMatrix Point(std::initializer_list<double> coordinates)
{
  CDenseMatrix p(unsigned(coordinates.size()), 1);
  unsigned i = 0;
  for (double x : coordinates)
    p[i++] = x;
  return p;
}

TEST(CBoundingBoxTest, NewBoxIsEmpty)
{
  const CBoundingBox box(3);
  ASSERT_EQ(box.GetMin().Rows(), 3u);
  ASSERT_EQ(box.GetMin().Cols(), 1u);
  ASSERT_EQ(box.GetMax().Rows(), 3u);
  for (unsigned i = 0; i < 3; ++i)
  {
    EXPECT_EQ(box.GetMin()[i], 1e300);
    EXPECT_EQ(box.GetMax()[i], -1e300);
  }
  // While min is above max no coordinate can lie between them, not even 1e300, which equals min
  // but exceeds max of -1e300.
  const CDenseMatrix outside[] = {Point({0}), Point({0, 0}), Point({0, 0, 0}),
                                  Point({1e299, -1e299, 0}), Point({1e300, 1e300, 1e300})};
  for (const CDenseMatrix& p : outside)
    EXPECT_FALSE(box.Contains(p)) << "length " << p.Length();
  // An empty matrix has no coordinates to compare, so nothing can fail.
  EXPECT_TRUE(box.Contains(CDenseMatrix()));
}

TEST(CBoundingBoxTest, BoxOfOnePointContainsExactlyThatPoint)
{
  CBoundingBox box(3);
  const CDenseMatrix p = Point({1.5, -2.0, 0.25});
  box.Extend(p);
  EXPECT_TRUE(box.Contains(p));
  for (unsigned i = 0; i < 3; ++i)
  {
    EXPECT_EQ(box.GetMin()[i], p[i]);
    EXPECT_EQ(box.GetMax()[i], p[i]);
    for (double direction : {-1.0, 1.0})
    {
      CDenseMatrix q(p);
      // nextafter gives the nearest double on either side of the coordinate, so the bounds are
      // exact, with no tolerance.
      q[i] = std::nextafter(p[i], direction * 1e300);
      EXPECT_FALSE(box.Contains(q)) << "coordinate " << i << " direction " << direction;
    }
  }
}

TEST(CBoundingBoxTest, ExtendCoversEveryPoint)
{
  CBoundingBox box(3);
  const CDenseMatrix points[] = {Point({0, 0, 0}), Point({1, -2, 3}), Point({-1, 5, 2}),
                                 Point({0.5, 0.5, -4})};
  for (const CDenseMatrix& p : points)
    box.Extend(p);
  // Per coordinate these are the extremes over the four points; for example x takes 0, 1, -1 and
  // 0.5, giving -1 and 1.
  const double low[] = {-1, -2, -4};
  const double high[] = {1, 5, 3};
  for (unsigned i = 0; i < 3; ++i)
  {
    EXPECT_EQ(box.GetMin()[i], low[i]);
    EXPECT_EQ(box.GetMax()[i], high[i]);
  }
  const struct
  {
    CDenseMatrix p;
    bool inside;
  } cases[] = {
      {Point({0, 0, 0}), true},     {Point({1, 5, 3}), true},     {Point({-1, -2, -4}), true},
      {Point({1.01, 0, 0}), false}, {Point({0, -2.5, 0}), false}, {Point({0, 0, 3.5}), false},
      {Point({0.3, 4.9}), true},    {Point({0.3, 5.1}), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(box.Contains(c.p), c.inside) << c.p[0] << " " << c.p[1];
  for (const CDenseMatrix& p : points)
    EXPECT_TRUE(box.Contains(p));
}

TEST(CBoundingBoxTest, NaNCoordinateNeverFailsContains)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CBoundingBox box(3);
  // Comparisons with NaN are false, so a NaN coordinate is neither below min nor above max, even
  // in an empty box.
  EXPECT_TRUE(box.Contains(Point({nan, nan, nan})));
  box.Extend(Point({0, 0, 0}));
  box.Extend(Point({1, 1, 1}));
  EXPECT_TRUE(box.Contains(Point({nan, 0.5, 0.5})));
  EXPECT_TRUE(box.Contains(Point({0.5, nan, 1})));
  // The y of 2 exceeds max 1, which rejects the point whatever its x.
  EXPECT_FALSE(box.Contains(Point({nan, 2, 0.5})));
}

TEST(CBoundingBoxTest, CopyHasItsOwnCorners)
{
  CBoundingBox box(2);
  box.Extend(Point({1, 1}));
  CBoundingBox copy(box);
  CBoundingBox assigned(2);
  assigned = box;
  // Extending the original after copying must leave both copies at the single point (1, 1).
  box.Extend(Point({3, -1}));
  for (const CBoundingBox* b : {&copy, &assigned})
  {
    EXPECT_EQ(b->GetMin()[0], 1.0);
    EXPECT_EQ(b->GetMax()[0], 1.0);
    EXPECT_FALSE(b->Contains(Point({3, -1})));
  }
  EXPECT_TRUE(box.Contains(Point({3, -1})));
}

} // namespace
