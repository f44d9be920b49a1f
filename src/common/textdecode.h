// Text decoding: the bytes of a text file as the characters they encode. A
// UTF-8 byte-order mark is skipped; after a UTF-16 byte-order mark (FF FE
// little-endian, FE FF big-endian) the code units are decoded; anything
// else is taken byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace smallworld {

// Turns a file's bytes, as they come in pieces, into characters for a
// reader that only needs ASCII (a number, say): a UTF-16 code unit outside
// ASCII becomes kNonAscii, a byte that no ASCII text holds.
struct TextDecoder {
    enum class Encoding { Unknown, Bytes, Utf16LittleEndian, Utf16BigEndian };
    Encoding encoding = Encoding::Unknown;
    unsigned char held[3] = {0, 0, 0};
    int heldCount = 0;
};

inline constexpr char kNonAscii = '\x80';

// Whether the first count bytes are, or may still become, a byte-order mark.
bool mayBeByteOrderMark(const unsigned char* bytes, int count);

// Hands the characters of the next bytes to take(text), which returns true
// once it needs no more; returns true then.
template <typename Take>
bool decodeBytes(TextDecoder& decoder, std::string_view bytes, const Take& take) {
    using Encoding = TextDecoder::Encoding;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k]);
        switch (decoder.encoding) {
        case Encoding::Bytes:
            return take(bytes.substr(k));
        case Encoding::Unknown:
            decoder.held[decoder.heldCount++] = byte;
            if (!mayBeByteOrderMark(decoder.held, decoder.heldCount)) {
                decoder.encoding = Encoding::Bytes;
                const std::string held(decoder.held, decoder.held + decoder.heldCount);
                decoder.heldCount = 0;
                if (take(std::string_view(held))) {
                    return true;
                }
            } else if (decoder.heldCount == 3 || (decoder.heldCount == 2 && decoder.held[0] != 0xEF)) {
                decoder.encoding = decoder.held[0] == 0xEF   ? Encoding::Bytes
                                   : decoder.held[0] == 0xFF ? Encoding::Utf16LittleEndian
                                                             : Encoding::Utf16BigEndian;
                decoder.heldCount = 0;
            }
            break;
        case Encoding::Utf16LittleEndian:
        case Encoding::Utf16BigEndian:
            decoder.held[decoder.heldCount++] = byte;
            if (decoder.heldCount == 2) {
                const bool little = decoder.encoding == Encoding::Utf16LittleEndian;
                const unsigned low = little ? decoder.held[0] : decoder.held[1];
                const unsigned high = little ? decoder.held[1] : decoder.held[0];
                const unsigned unit = high << 8 | low;
                decoder.heldCount = 0;
                const char c = unit < 0x80 ? static_cast<char>(unit) : kNonAscii;
                if (take(std::string_view(&c, 1))) {
                    return true;
                }
            }
            break;
        }
    }
    return false;
}

// Hands over what the decoder still holds at the end of the file: the start
// of a byte-order mark that the file did not finish is text; half a UTF-16
// code unit is a character outside ASCII.
template <typename Take>
void finishDecoding(TextDecoder& decoder, const Take& take) {
    if (decoder.heldCount == 0) {
        return;
    }
    const std::string held = decoder.encoding == TextDecoder::Encoding::Unknown
                                 ? std::string(decoder.held, decoder.held + decoder.heldCount)
                                 : std::string(1, kNonAscii);
    decoder.heldCount = 0;
    take(std::string_view(held));
}

// A whole text file's bytes as UTF-8: a UTF-8 byte-order mark is skipped,
// UTF-16 after its byte-order mark (either byte order) is converted (an
// unpaired surrogate becomes U+FFFD), anything else is taken as it is.
std::string decodeText(std::string_view bytes);

}  // namespace smallworld
