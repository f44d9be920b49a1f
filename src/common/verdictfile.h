// The first stage's verdict on a network, carried to the second stage in a
// file of its own beside the lambda and gamma files (which hold a number
// alone, as scripts read them whole): <net>_status.txt, one line, "ok" or
// what kept the network's ratios from being ok ("swap cap reached").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace smallworld {

inline constexpr std::string_view kStatusFileSuffix = "_status.txt";

// The file's bytes for a verdict.
std::string statusFileText(std::string_view status);

// The verdict a status file holds: its first line, without its line end.
std::string statusFromFile(std::string_view bytes);

// The verdict of <stem>_status.txt in directory; none when the file is not
// there or cannot be read (the pair then stands as its numbers say).
std::optional<std::string> readStatusFile(const std::string& directory, const std::string& stem);

}  // namespace smallworld
