#pragma once

#include <vector>

// count values evenly spaced from low to high, both ends included; a count of 1 gives low and
// a count below 1 none. Each value is low * (1 - t) + high * t, which stays finite for any
// finite ends, where low + t * (high - low) overflows once the span exceeds the largest double.
std::vector<double> ContourValues(int count, double low, double high);
