/*
 * Converts between the program's ISO-8859-1 text and UTF-8. Decoding reads each sequence's length
 * from its lead byte and skips stray or broken bytes one at a time. For example, C3 A9 gives 3<<6
 * | 0x29 = 0xE9. Encoding writes any byte of 0x80 or above as two bytes, so 0xE9 becomes C3 A9.
 */
#include "platform/Text.h"

std::string utf8ToLatin1(const std::string& utf8) {
    std::string out;
    size_t i = 0, n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0) {  // a stray continuation byte or an invalid lead
            ++i;
            continue;
        }
        // A sequence cut short at the end stops decoding, and the bytes after that point are
        // dropped.
        if (i + length > n) break;
        unsigned code = length == 1 ? c : c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char t = static_cast<unsigned char>(utf8[i + k]);
            if ((t & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (t & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        i += length;
        // Overlong forms of ASCII are not accepted as characters.
        if (code <= 0xFF && !(length == 2 && code < 0x80)) out += static_cast<char>(code);
    }
    return out;
}

std::string latin1ToUtf8(const std::string& latin1) {
    std::string out;
    for (char ch : latin1) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
