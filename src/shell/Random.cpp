/*
 * Hands out one process-wide Random, created on its first call.
 */
#include "shell/Random.h"

Random& gRandom() {
    static Random random;
    return random;
}
