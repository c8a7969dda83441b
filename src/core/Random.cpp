#include "core/Random.h"

Random& gRandom() {
    static Random random;
    return random;
}
