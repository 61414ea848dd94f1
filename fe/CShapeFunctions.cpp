/*
 * Builds the part every shape-function family shares: the three rule values and one dimension x 1
 * column per node.
 */
#include "fe/CShapeFunctions.h"

CShapeFunctions::CShapeFunctions(int nodeCount, int integrationType, int dimension,
                                 int integrationOrder)
    : integrationType(integrationType), dimension(dimension), integrationOrder(integrationOrder),
      nodeCoordinates(static_cast<std::size_t>(nodeCount),
                      CDenseMatrix(static_cast<unsigned>(dimension), 1))
{
}

CShapeFunctions::~CShapeFunctions() = default;
