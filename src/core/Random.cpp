/*
 * Hands out the generator RandomService has in force: a test's own if one is set, else the
 * process's.
 */
#include "core/Random.h"

Random& gRandom() { return RandomService::get(); }
