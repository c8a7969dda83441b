// Text is 8-bit ISO-8859-1 inside the program; the window system speaks UTF-8.
// These convert at the boundary.
#pragma once

#include <string>

// Characters outside ISO-8859-1 and damaged sequences are dropped.
std::string utf8ToLatin1(const std::string& utf8);
std::string latin1ToUtf8(const std::string& latin1);
