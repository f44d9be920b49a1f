/*
 * Recognises byte-order marks and converts UTF-16 to UTF-8. The piecewise decoder in the header
 * calls mayBeByteOrderMark after each byte it holds back, while decodeText has the whole input,
 * tests the marks itself and passes each code point to appendUtf8.
 */
#include "common/textdecode.h"

#include <cstdint>

namespace smallworld {

bool mayBeByteOrderMark(const unsigned char* bytes, int count) {
    static const unsigned char marks[3][3] = {{0xEF, 0xBB, 0xBF}, {0xFF, 0xFE, 0}, {0xFE, 0xFF, 0}};
    static const int lengths[3] = {3, 2, 2};
    for (int m = 0; m < 3; ++m) {
        // The zeros padding the two-byte marks are never compared: FF FE 00 has count 3, over
        // length 2, and fails here. A count of 0 matches.
        bool same = count <= lengths[m];
        for (int k = 0; same && k < count; ++k) {
            same = bytes[k] == marks[m][k];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

namespace {

// The lead byte carries the top bits and each later byte six more: 0x20AC becomes E2 82 AC.
// Surrogates must be replaced before the call.
void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string decodeText(std::string_view bytes) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative.
    const auto byteAt = [&](std::size_t k) { return std::uint32_t{static_cast<unsigned char>(bytes[k])}; };
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        return std::string(bytes.substr(3));
    }
    const bool little = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
    const bool big = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
    if (!little && !big) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() / 2);
    const auto unitAt = [&](std::size_t k) -> std::uint32_t {
        return little ? (byteAt(k + 1) << 8 | byteAt(k)) : (byteAt(k) << 8 | byteAt(k + 1));
    };
    for (std::size_t k = 2; k < bytes.size(); k += 2) {
        if (k + 1 == bytes.size()) {
            appendUtf8(text, 0xFFFD);  // half a unit at the end
            break;
        }
        const std::uint32_t unit = unitAt(k);
        // The k + 3 test ensures that the second unit is complete before it is read.
        if (unit >= 0xD800 && unit < 0xDC00 && k + 3 < bytes.size()) {
            const std::uint32_t low = unitAt(k + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                k += 2;
                continue;
            }
        }
        // Only the unpaired surrogate is replaced; the unit after it is decoded on its own in the
        // next round.
        appendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return text;
}

}  // namespace smallworld
