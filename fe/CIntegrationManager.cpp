/*
 * Builds and caches the point sets for numerical integration. Type 0 gives tensor-product
 * Gauss-Legendre rules, one table rule per natural direction, and type 1 gives a single centroid
 * point on a triangle or tetrahedron. Each point is a 3 x 1 natural-coordinate column whose unused
 * coordinates are 0. GetGaussPoints searches the process-wide cache for the exact requested
 * triple, and builds and keeps a new set on a miss, so every element asking alike gets the same
 * pointer. CNCounter walks all digit combinations in base `order`, and BuildTensorProduct turns
 * each combination into one point and weight.
 */
#include "fe/CIntegrationManager.h"

namespace
{
// Sizes both the table and the accepted orders. Slots at and beyond a rule's own point count stay
// 0.
constexpr int MaxOrder = 20;

struct GaussLegendreRule
{
  double abscissae[MaxOrder];
  double weights[MaxOrder];
};

struct GaussLegendreTable
{
  GaussLegendreRule rules[MaxOrder];
};

// The n-point rules on [-1, 1], abscissae ascending; orders 13 to 20 and unused slots stay 0.
constexpr GaussLegendreTable GaussLegendreValues = {{
    // 1 point
    {{0.0}, {2.0000000000000000000}},
    // 2 points
    {{-0.57735026918962576451, 0.57735026918962576451},
     {1.0000000000000000000, 1.0000000000000000000}},
    // 3 points
    {{-0.77459666924148337704, 0.0, 0.77459666924148337704},
     {0.55555555555555555556, 0.88888888888888888889, 0.55555555555555555556}},
    // 4 points
    {{-0.86113631159405257522, -0.33998104358485626480, 0.33998104358485626480,
      0.86113631159405257522},
     {0.34785484513745385737, 0.65214515486254614263, 0.65214515486254614263,
      0.34785484513745385737}},
    // 5 points
    {{-0.90617984593866399280, -0.53846931010568309104, 0.0, 0.53846931010568309104,
      0.90617984593866399280},
     {0.23692688505618908751, 0.47862867049936646804, 0.56888888888888888889,
      0.47862867049936646804, 0.23692688505618908751}},
    // 6 points
    {{-0.93246951420315202781, -0.66120938646626451366, -0.23861918608319690863,
      0.23861918608319690863, 0.66120938646626451366, 0.93246951420315202781},
     {0.17132449237917034504, 0.36076157304813860757, 0.46791393457269104739,
      0.46791393457269104739, 0.36076157304813860757, 0.17132449237917034504}},
    // 7 points
    {{-0.94910791234275852453, -0.74153118559939443986, -0.40584515137739716691, 0.0,
      0.40584515137739716691, 0.74153118559939443986, 0.94910791234275852453},
     {0.12948496616886969327, 0.27970539148927666790, 0.38183005050511894495,
      0.41795918367346938776, 0.38183005050511894495, 0.27970539148927666790,
      0.12948496616886969327}},
    // 8 points
    {{-0.96028985649753623168, -0.79666647741362673959, -0.52553240991632898582,
      -0.18343464249564980494, 0.18343464249564980494, 0.52553240991632898582,
      0.79666647741362673959, 0.96028985649753623168},
     {0.10122853629037625915, 0.22238103445337447054, 0.31370664587788728734,
      0.36268378337836198297, 0.36268378337836198297, 0.31370664587788728734,
      0.22238103445337447054, 0.10122853629037625915}},
    // 9 points
    {{-0.96816023950762608984, -0.83603110732663579430, -0.61337143270059039731,
      -0.32425342340380892904, 0.0, 0.32425342340380892904, 0.61337143270059039731,
      0.83603110732663579430, 0.96816023950762608984},
     {0.081274388361574411972, 0.18064816069485740406, 0.26061069640293546232,
      0.31234707704000284007, 0.33023935500125976316, 0.31234707704000284007,
      0.26061069640293546232, 0.18064816069485740406, 0.081274388361574411972}},
    // 10 points
    {{-0.97390652851717172008, -0.86506336668898451073, -0.67940956829902440623,
      -0.43339539412924719080, -0.14887433898163121088, 0.14887433898163121088,
      0.43339539412924719080, 0.67940956829902440623, 0.86506336668898451073,
      0.97390652851717172008},
     {0.066671344308688137594, 0.14945134915058059315, 0.21908636251598204400,
      0.26926671930999635509, 0.29552422471475287017, 0.29552422471475287017,
      0.26926671930999635509, 0.21908636251598204400, 0.14945134915058059315,
      0.066671344308688137594}},
    // 11 points
    {{-0.97822865814605699280, -0.88706259976809529908, -0.73015200557404932409,
      -0.51909612920681181593, -0.26954315595234497233, 0.0, 0.26954315595234497233,
      0.51909612920681181593, 0.73015200557404932409, 0.88706259976809529908,
      0.97822865814605699280},
     {0.055668567116173666483, 0.12558036946490462463, 0.18629021092773425143,
      0.23319376459199047992, 0.26280454451024666218, 0.27292508677790063071,
      0.26280454451024666218, 0.23319376459199047992, 0.18629021092773425143,
      0.12558036946490462463, 0.055668567116173666483}},
    // 12 points
    {{-0.98156063424671925069, -0.90411725637047485668, -0.76990267419430468704,
      -0.58731795428661744730, -0.36783149899818019375, -0.12523340851146891547,
      0.12523340851146891547, 0.36783149899818019375, 0.58731795428661744730,
      0.76990267419430468704, 0.90411725637047485668, 0.98156063424671925069},
     {0.047175336386511827195, 0.10693932599531843096, 0.16007832854334622633,
      0.20316742672306592175, 0.23349253653835480876, 0.24914704581340278500,
      0.24914704581340278500, 0.23349253653835480876, 0.20316742672306592175,
      0.16007832854334622633, 0.10693932599531843096, 0.047175336386511827195}},
}};

// Constant-initialised, so a set requested before any manager exists is never built from zeros.
GaussLegendreTable gaussLegendreTable = GaussLegendreValues;

// Keyed by the request, since a set may record another dimension or order than it was asked for.
struct CachedSet
{
  int type;
  int dimension;
  int order;
  CSetOfGaussPoints* set;
};

// Built on first use so that requests made during static initialisation find it ready. Neither
// the cache nor its sets are ever destroyed: elements hold on to the sets until the process ends,
// and a static vector would be torn down while they still point into it.
std::vector<CachedSet>& SetCache()
{
  static auto* cache = new std::vector<CachedSet>;
  return *cache;
}

bool IsSupported(int type, int dimension, int order)
{
  // Type 0 is the tensor product and type 1 the simplex. A dimension of 1 to 3 and an order of 1
  // to MaxOrder index the table without leaving it.
  return (type == 0 || type == 1) && dimension >= 1 && dimension <= 3 && order >= 1 &&
         order <= MaxOrder;
}
} // namespace

CSetOfGaussPoints::CSetOfGaussPoints(int type, int dimension, int order)
    : dimension(dimension), order(order), type(type)
{
  // Requests no shape-function family makes give a set without points, over which every
  // integral is 0, instead of reading outside the table or the 3 x 1 coordinate column.
  if (!IsSupported(type, dimension, order))
    return;
  if (type == 0)
    BuildTensorProduct();
  else
    BuildSimplexPoint();
  // Line and plane sets end up with coordinate 2 at 0, so they can be passed into the 3 x 1
  // interface.
  if (this->dimension < 3)
  {
    for (CDenseMatrix& p : points)
      p(2, 0) = 0.0;
  }
}

CSetOfGaussPoints::~CSetOfGaussPoints() = default;

void CSetOfGaussPoints::BuildTensorProduct()
{
  // Example: dimension 2 and order 2 give 2^2 = 4 points. Digit 0 changes fastest, so the points
  // come in the order (-a,-a), (a,-a), (-a,a), (a,a), each weighted 1 * 1.
  const GaussLegendreRule& rule = gaussLegendreTable.rules[order - 1];
  CNCounter counter(dimension, order);
  // The one column is reused for every point, and only coordinates 0 to dimension - 1 are
  // overwritten, so coordinate 2 stays 0 for plane rules.
  CDenseMatrix column(3, 1);
  column.Fill(0.0);
  points.reserve(counter.GetNumberOfCombinations());
  weights.reserve(counter.GetNumberOfCombinations());
  counter.Reset();
  while (counter.Next())
  {
    double weight = 1.0;
    for (int i = 0; i < dimension; ++i)
    {
      const int slot = counter.GetDigit(i);
      weight *= rule.weights[slot];
      column(i, 0) = rule.abscissae[slot];
    }
    points.push_back(column);
    weights.push_back(weight);
  }
  // This is order^dimension, the same count the loop pushed.
  numberOfPoints = counter.GetNumberOfCombinations();
}

void CSetOfGaussPoints::BuildSimplexPoint()
{
  CDenseMatrix centroid(3, 1);
  if (dimension == 3)
  {
    // The tetrahedron's stiffness sums over its reference volume 1/6 with corners (0,0,0),
    // (1,0,0), (0,1,0), (0,0,1): its centroid rule, exact for the linear family.
    centroid.Fill(0.25);
    // The weight is the reference volume, so a constant integrand times |det J| sums to the
    // element's volume.
    weights.push_back(1.0 / 6.0);
  }
  else
  {
    centroid.Fill(0.0);
    centroid(0, 0) = 1.0 / 3.0;
    centroid(1, 0) = 1.0 / 3.0;
    // The weight is the triangle's reference area 1/2. Any dimension other than 3 is built as a
    // triangle and recorded as 2, so a request for 1 gives a set of dimension 2.
    weights.push_back(0.5);
    dimension = 2;
  }
  points.push_back(centroid);
  order = 1;
  numberOfPoints = 1;
}

CNCounter::CNCounter(int numberOfDigits, int base)
    : numberOfDigits(numberOfDigits), base(base), digits(numberOfDigits > 0 ? numberOfDigits : 0, 0)
{
  for (int i = 0; i < numberOfDigits; ++i)
    numberOfCombinations *= base;
}

void CNCounter::Reset()
{
  for (int& d : digits)
    d = 0;
  if (!digits.empty())
    digits[0] = -1;
  index = -1;
}

bool CNCounter::Next()
{
  ++index;
  for (int& d : digits)
  {
    // This carries like an odometer. When every digit wraps back to 0, all combinations have been
    // produced and Next returns false. With base 2 and two digits, four calls return true and the
    // fifth returns false.
    if (++d < base)
      return true;
    d = 0;
  }
  return false;
}

CIntegrationManager::CIntegrationManager()
{
  // Copies the constant rules back over the working table that the sets and accessors read.
  gaussLegendreTable = GaussLegendreValues;
}

CSetOfGaussPoints* CIntegrationManager::GetGaussPoints(int type, int dimension, int order)
{
  if (CSetOfGaussPoints* found = FindGaussPoints(type, dimension, order))
    return found;
  std::vector<CachedSet>& cache = SetCache();
  // The cache grows before the set is allocated, so a failed allocation of the entry throws before
  // any set exists and the push_back that follows cannot throw.
  cache.reserve(cache.size() + 1);
  CSetOfGaussPoints* set = new CSetOfGaussPoints(type, dimension, order);
  cache.push_back({type, dimension, order, set});
  return set;
}

CSetOfGaussPoints* CIntegrationManager::FindGaussPoints(int type, int dimension, int order)
{
  for (const CachedSet& entry : SetCache())
  {
    // The match is on the request, not on what the set records, so a dimension-1 simplex request
    // finds its own entry again.
    if (entry.type == type && entry.dimension == dimension && entry.order == order)
      return entry.set;
  }
  return nullptr;
}

double CIntegrationManager::GetAbscissa(int order, int slot)
{
  // Out-of-range arguments give 0 instead of reading outside the table. A slot at or above the
  // rule's point count, such as GetWeight(2, 5), reads an unused slot and also gives 0.
  if (order < 1 || order > MaxOrder || slot < 0 || slot >= MaxOrder)
    return 0.0;
  return gaussLegendreTable.rules[order - 1].abscissae[slot];
}

double CIntegrationManager::GetWeight(int order, int slot)
{
  if (order < 1 || order > MaxOrder || slot < 0 || slot >= MaxOrder)
    return 0.0;
  return gaussLegendreTable.rules[order - 1].weights[slot];
}
