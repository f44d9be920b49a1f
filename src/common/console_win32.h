// Text for a Windows console: written with WriteConsoleW in UTF-16, which
// every Windows version and runtime renders, instead of UTF-8 bytes, which
// older ones (7, 8.1) show as mojibake. Redirected output keeps its bytes.
#pragma once

#include <windows.h>

#include <streambuf>
#include <string>

namespace smallworld::os {

// The UTF-16 of the complete UTF-8 sequences at the start of pending, which
// keeps the bytes of a sequence that is not complete yet (a write may end in
// the middle of a character). A byte that starts no valid sequence becomes
// U+FFFD.
std::wstring takeCompleteText(std::string& pending);

// A stream buffer that writes to a console handle.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    HANDLE console_;
    std::string pending_;
};

}  // namespace smallworld::os
