/*
 * The message is the fault text behind the failing method's name.
 */
#include "fe/CJacobianException.h"

CJacobianException::CJacobianException(const std::string& fault)
    : CFEException("GetStiffnessMatrix - element " + fault), fault(fault)
{
}
