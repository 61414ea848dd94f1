/*
 * Default bodies of the optional virtuals: loading, saving and the reserved hook do nothing.
 */
#include "fe/CLargeMatrix.h"

void CLargeMatrix::Load(const std::string&) {}

void CLargeMatrix::Save(const std::string&) {}

void CLargeMatrix::Reserved(int) {}
