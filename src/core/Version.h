// The program's version, as the build's project version gives it.
#pragma once

#ifndef TESSARA_VERSION
#error "the build defines TESSARA_VERSION"
#endif

// "v" and the version: "v1.14".
inline constexpr const char* kVersionText = "v" TESSARA_VERSION;
