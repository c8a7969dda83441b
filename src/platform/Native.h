// Installs the native platform (SDL2 windows, OpenGL devices) as the one in
// force. Defined in tessara_platform_native; only programs that open real
// windows link it.
#pragma once

void useNativePlatform();
