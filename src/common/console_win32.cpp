/*
 * Collects UTF-8 bytes and writes them to a Windows console as UTF-16. Single characters and whole
 * runs both land in pending_; a flush, or a newline that reaches overflow, runs sync, which
 * converts the complete characters and leaves a split one waiting. A newline inside a run handled
 * by xsputn does not flush by itself.
 */
#include "common/console_win32.h"

#include <algorithm>

namespace smallworld::os {
namespace {

// The length of the UTF-8 sequence that lead starts, or 0 for a byte that
// starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 could only start overlong forms, so they count as starting nothing.
    if (lead >= 0xC2 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF5) {
        return 4;
    }
    return 0;
}

}  // namespace

std::wstring takeCompleteText(std::string& pending) {
    std::size_t complete = 0;
    while (complete < pending.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(pending[complete]));
        if (length != 0 && complete + length > pending.size()) {
            break;  // the rest of this character comes with the next write
        }
        // A stray byte still advances by one, or the loop would never end; the conversion turns it
        // into U+FFFD.
        complete += length == 0 ? 1 : length;
    }
    std::wstring wide;
    // MultiByteToWideChar treats a length of zero as an error.
    if (complete > 0) {
        const int units = ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), static_cast<int>(complete), nullptr, 0);
        wide.resize(static_cast<std::size_t>(units));
        ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), static_cast<int>(complete), &wide[0], units);
    }
    pending.erase(0, complete);
    return wide;
}

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        pending_ += traits_type::to_char_type(c);
        if (c == '\n' && sync() != 0) {
            return traits_type::eof();
        }
    }
    return traits_type::not_eof(c);
}

std::streamsize ConsoleBuffer::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

int ConsoleBuffer::sync() {
    const std::wstring wide = takeCompleteText(pending_);
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        // Long text goes out in pieces: 20000 units take calls of 8192, 8192 and 3616.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        // Success with nothing written also counts as failure, since done would never move.
        if (!::WriteConsoleW(console_, wide.data() + done, chunk, &written, nullptr) || written == 0) {
            return -1;
        }
        done += written;
    }
    return 0;
}

}  // namespace smallworld::os
