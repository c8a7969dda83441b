// Any bytes as a stream of length-prefixed strings, read into a small buffer
// and into new texts, through the plain and the deciphering stream: nothing is
// written outside the buffer and no text is longer than the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        InMemStream in(data, size);
        char buffer[16];
        for (int i = 0; i < 64 && in.good(); ++i) {
            readString(in, buffer, sizeof buffer);
            if (std::string(buffer).size() >= sizeof buffer) std::abort();
        }
    }
    {
        InMemStream source(data, size);
        InCryptStream in(&source, "key");
        std::string text;
        size_t total = 0;
        for (int i = 0; i < 64 && in.good(); ++i) {
            readNewString(in, text);
            total += text.size();
            if (total > size) std::abort();
        }
    }
    return 0;
}
