// The .mat reader on arbitrary bytes, written to a file as the library
// opens one: it never crashes, never reads past what the file holds (a cut
// file is refused before the library sees it), and what it accepts is a
// simple graph.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "graphio/graphfile.h"

using namespace smallworld::engine;
using namespace smallworld::graphio;

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const std::string& scratchPath() {
    static const std::string path = "/tmp/matfile_fuzz." + std::to_string(::getpid()) + ".mat";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    check(file != nullptr);
    check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    check(std::fclose(file) == 0);
    const ReadPieces pieces = [&](const std::function<bool(std::string_view)>& take, std::string&) {
        take(bytes);
        return true;
    };
    ReadSettings settings;
    settings.rule = size % 2 == 0 ? EdgeRule{} : EdgeRule{EdgeRule::Kind::Density, 0.3, false};
    const GraphRead read = readGraph(pieces, settings, std::nullopt, scratchPath(),
                                     [&] { return std::optional<std::uint64_t>(bytes.size()); });
    std::remove(scratchPath().c_str());
    if (!read.ok) {
        check(!read.reason.empty());
        return 0;
    }
    std::set<Edge> seen;
    for (const auto& [u, v] : read.graph.edges) {
        check(u < v && v < read.graph.nodes);
        check(seen.insert(Edge{u, v}).second);
    }
    return 0;
}
