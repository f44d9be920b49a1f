/*
 * Turns a verdict into the one-line text of its status file and back, so a verdict without line
 * breaks of its own comes back unchanged.
 */
#include "common/verdictfile.h"

#include "common/os.h"

namespace smallworld {

std::string statusFileText(std::string_view status) {
    return std::string(status) + '\n';
}

std::string statusFromFile(std::string_view bytes) {
    const std::string_view line = bytes.substr(0, bytes.find('\n'));
    // "ok\r\n" is cut to "ok\r" and then to "ok"; without a '\n', find gives npos and the whole
    // text is the line.
    return std::string(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
}

std::optional<std::string> readStatusFile(const std::string& directory, const std::string& stem) {
    os::Directory dir = os::openDirectory(directory);
    os::InputFile file{};
    std::string reason;
    const bool opened = os::openRegularFile(dir, stem + std::string(kStatusFileSuffix), file, reason);
    os::closeDirectory(dir);
    if (!opened) {
        return std::nullopt;
    }
    // A verdict is a short line: the first 4 KiB hold it.
    std::string bytes(4096, '\0');
    const std::ptrdiff_t count = os::readFile(file, bytes.data(), bytes.size());
    os::closeFile(file);
    if (count < 0) {
        return std::nullopt;
    }
    // An empty file has a count of 0 and gives an empty verdict, not none.
    bytes.resize(static_cast<std::size_t>(count));
    return statusFromFile(bytes);
}

}  // namespace smallworld
