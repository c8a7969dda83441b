/*
 * Returns the start-up picture sequence currently held in its service slot.
 */
#include "markup/Splash.h"

SplashSequence& gSplashSequence() { return SplashService::get(); }
