#include "fe/CDataField.h"

CDataField::CDataField(int entityCount, int componentCount)
    : values(entityCount), componentCount(componentCount)
{
}
