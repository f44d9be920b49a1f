// A Windows program that holds a file open without sharing it, as a virus
// scanner or the search indexer does for a moment:
//     hold_file FILE READY_MARKER WAIT_FOR_PATTERN MILLISECONDS
// opens FILE, creates READY_MARKER, waits until a file matching
// WAIT_FOR_PATTERN exists (the tool's temporary: it is about to replace
// FILE), then keeps FILE open for MILLISECONDS more.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    const HANDLE held = ::CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return 1;
    }
    const HANDLE ready = ::CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ::CloseHandle(ready);
    for (int waited = 0; waited < 60000; waited += 5) {
        WIN32_FIND_DATAA found;
        const HANDLE search = ::FindFirstFileA(argv[3], &found);
        if (search != INVALID_HANDLE_VALUE) {
            ::FindClose(search);
            break;
        }
        ::Sleep(5);
    }
    ::Sleep(static_cast<DWORD>(std::atoi(argv[4])));
    ::CloseHandle(held);
    return 0;
}
