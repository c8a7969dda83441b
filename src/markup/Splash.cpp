#include "markup/Splash.h"

SplashSequence& gSplashSequence() {
    static SplashSequence sequence;
    return sequence;
}
