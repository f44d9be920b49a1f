/*
 * Turns the bytes of a text file into a graph, or into a reason for refusing it. The text is
 * decoded once and split into lines of fields, which one of two readers, for a matrix or for an
 * edge list, checks and turns into candidate edges that pass the rule. Both readers hand their
 * candidates over in ascending edge order to the step that cuts them to a density, which breaks
 * ties by that order. Fields and labels are views into the decoded text, so it has to outlive all
 * the parsing.
 */
#include "ratios/graphfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "common/textdecode.h"

namespace smallworld::ratios {
namespace {

// One line's fields: separated by blanks, tabs, commas or semicolons (a run
// of them is one separator); a field in double quotes loses its quotes.
struct Line {
    std::size_t number;  // 1-based, in the file
    // Views into the text given to dataLines, not copies.
    std::vector<std::string_view> fields;
};

// The carriage return is among them so that a CRLF line end does not stick to the last field and
// spoil its number.
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r';
}

// The lines that hold data: no blank line, no comment line ('#' first).
std::vector<Line> dataLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so that messages give the line as an
        // editor shows it.
        ++number;
        // Commas and semicolons do not count as blank here: a line of nothing but commas is kept,
        // with no fields, and left for the readers to refuse.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        Line fields{number, {}};
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && isSeparator(line[k])) {
                ++k;
            }
            if (k == line.size()) {
                break;
            }
            std::size_t start = k;
            while (k < line.size() && !isSeparator(line[k])) {
                ++k;
            }
            std::string_view field = line.substr(start, k - start);
            // The size test matters for a field that is a single quote mark, which is both its own
            // front and back.
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
                field = field.substr(1, field.size() - 2);
            }
            fields.fields.push_back(field);
        }
        lines.push_back(fields);
    }
    return lines;
}

// The field as a number, in the C locale's form; nothing when it is none.
std::optional<double> numberIn(std::string_view field) {
    // std::from_chars takes a minus sign but no plus sign.
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field has to be used up, so "0.5x" is no number, and neither is a value out of
    // double's range such as 1e999. "inf" and "nan" do parse, which is why the callers test for
    // NaN themselves.
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) {
        return std::nullopt;
    }
    return value;
}

// The column counts fields from 1, not characters.
std::string where(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

GraphRead refused(std::string reason) {
    GraphRead read;
    read.reason = std::move(reason);
    return read;
}

// A weight as the rule sees it.
double ruled(double weight, const EdgeRule& rule) {
    return rule.absolute ? std::fabs(weight) : weight;
}

// The threshold is strict: a weight equal to it is no edge. For a density only positive weights
// are candidates, so a weight of -0.8 takes part only when the rule is absolute.
bool isEdge(double weight, const EdgeRule& rule) {
    const double w = ruled(weight, rule);
    switch (rule.kind) {
    case EdgeRule::Kind::Threshold:
        return w > rule.value;
    case EdgeRule::Kind::Density:
        return w > 0.0;
    case EdgeRule::Kind::NonZero:
        break;
    }
    return w != 0.0;
}

// Candidate edges, each with its weight: the strongest ones are kept when a
// density is asked for.
struct Candidate {
    double weight;
    engine::Edge edge;
};

// Expects the candidates in ascending edge order and returns the kept edges in that order,
// whichever rule applies.
std::vector<engine::Edge> keepEdges(std::vector<Candidate> candidates, std::uint32_t nodes, const EdgeRule& rule) {
    if (rule.kind == EdgeRule::Kind::Density) {
        // Multiplied as doubles, since nodes * (nodes - 1) can overflow 32 bits.
        const double pairs = static_cast<double>(nodes) * (static_cast<double>(nodes) - 1.0) / 2.0;
        // Rounded to the nearest count: 10 nodes have 45 pairs, and a density of 0.25 asks for
        // 11.25 of them, so 11 are kept.
        const auto wanted = static_cast<std::size_t>(std::floor(rule.value * pairs + 0.5));
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
            return x.weight > y.weight;  // stable: ties keep the upper triangle's row order
        });
        // With fewer candidates than wanted all are kept, and the graph stays below the density
        // asked for.
        candidates.resize(std::min(wanted, candidates.size()));
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& x, const Candidate& y) { return x.edge < y.edge; });
    }
    std::vector<engine::Edge> edges(candidates.size());
    std::transform(candidates.begin(), candidates.end(), edges.begin(),
                   [](const Candidate& candidate) { return candidate.edge; });
    return edges;
}

GraphRead parseMatrix(const std::vector<Line>& all, const EdgeRule& rule) {
    std::vector<Line> lines = all;
    if (lines.empty()) {
        return refused("no matrix: the file holds no data");
    }
    // A header of node labels: a first line with a field that is no number.
    const bool header = std::any_of(lines[0].fields.begin(), lines[0].fields.end(),
                                    [](std::string_view field) { return !numberIn(field); });
    if (header) {
        // Removed before the shape is checked, so the header's own number of fields is free: it
        // may have a label above the column of row labels or not.
        lines.erase(lines.begin());
    }
    const std::size_t rows = lines.size();
    if (rows == 0) {
        return refused("no matrix: the file holds only a header");
    }
    const auto ragged = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
        return line.fields.size() != lines[0].fields.size();
    });
    if (ragged != lines.end()) {
        // Names the first column that one of the two lines lacks: for rows of 3 and 5 values,
        // column 4.
        return refused(where(ragged->number, std::min(ragged->fields.size(), lines[0].fields.size()) + 1) +
                       "a ragged row: " + std::to_string(ragged->fields.size()) + " values where line " +
                       std::to_string(lines[0].number) + " has " + std::to_string(lines[0].fields.size()));
    }
    // A leading column of row labels: one field more than there are rows,
    // beside a header or with a label that is no number.
    const bool labels = header || std::any_of(lines.begin(), lines.end(), [](const Line& line) {
                            return !line.fields.empty() && !numberIn(line.fields[0]);
                        });
    // With a header, 3 rows of 4 fields have a label column to skip, while 3 rows of 3 fields are
    // all values.
    const std::size_t skip = labels && lines[0].fields.size() == rows + 1 ? 1 : 0;
    if (lines[0].fields.size() != rows + skip) {
        return refused("not a square matrix: " + std::to_string(rows) + " rows of " +
                       std::to_string(lines[0].fields.size()) + " values");
    }
    const auto nodes = static_cast<std::uint32_t>(rows);
    std::vector<bool> pattern(rows * rows, false);
    std::vector<double> weights(rows * rows, 0.0);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            const std::string_view field = lines[i].fields[j + skip];
            const std::optional<double> value = numberIn(field);
            if (!value) {
                return refused(where(lines[i].number, j + skip + 1) + "not a number: \"" + std::string(field) + "\"");
            }
            // Under the non-zero rule a NaN would pass for an edge, because NaN != 0.0 is true.
            if (std::isnan(*value)) {
                return refused(where(lines[i].number, j + skip + 1) + "a NaN weight");
            }
            weights[i * rows + j] = *value;
            // Only the edge is ignored there: a diagonal field that is no number, or is NaN, has
            // already refused the file.
            pattern[i * rows + j] = i != j && isEdge(*value, rule);  // the diagonal is ignored
        }
    }
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            // Symmetry is asked of the edges, not of the weights: 0.4 and 0.6 across the diagonal
            // pass a threshold of 0.3 but are refused at 0.5. Where they differ, the weight above
            // the diagonal is the one used from here on.
            if (pattern[i * rows + j] != pattern[j * rows + i]) {
                return refused("not symmetric: row " + std::to_string(i + 1) + ", column " + std::to_string(j + 1) +
                               " is " + (pattern[i * rows + j] ? "an edge" : "no edge") + ", row " +
                               std::to_string(j + 1) + ", column " + std::to_string(i + 1) + " is not");
            }
        }
    }
    std::vector<Candidate> candidates;
    for (std::uint32_t i = 0; i < nodes; ++i) {
        for (std::uint32_t j = i + 1; j < nodes; ++j) {
            if (pattern[i * rows + j]) {
                // The weight is stored as the rule sees it, so that with absolute weights -0.9
                // ranks before 0.5 when a density is cut.
                candidates.push_back(Candidate{ruled(weights[i * rows + j], rule), engine::Edge{i, j}});
            }
        }
    }
    GraphRead read;
    read.ok = true;
    read.graph = engine::makeGraph(nodes, keepEdges(std::move(candidates), nodes, rule));
    return read;
}

GraphRead parseEdgeList(const std::vector<Line>& lines, const EdgeRule& rule) {
    std::map<std::string_view, std::uint32_t> index;  // labels in the order they first come
    std::vector<std::string_view> labels;
    std::map<engine::Edge, double> weightOf;                  // the first weight of a repeated edge
    std::vector<engine::Edge> order;
    const auto nodeOf = [&](std::string_view label) {
        // emplace leaves a known label's number alone. The lines "b a" and "a c" number b 0, a 1
        // and c 2. Labels are compared as text, so "1" and "01" are two nodes.
        const auto [at, added] = index.emplace(label, static_cast<std::uint32_t>(labels.size()));
        if (added) {
            labels.push_back(label);
        }
        return at->second;
    };
    for (const Line& line : lines) {
        double weight = 1.0;
        const bool data = line.fields.size() > 2 && !line.fields[2].empty() && line.fields[2][0] == '{';
        if (data) {
            // networkx's data, "{}" or "{'weight': 0.5}": its weight, or 1.
            const std::string_view rest(line.fields[2].data(),
                                        static_cast<std::size_t>(line.fields.back().data() - line.fields[2].data()) +
                                            line.fields.back().size());
            const std::size_t key = rest.find("'weight':");
            if (key != std::string_view::npos) {
                // Steps over the 9 characters of the key.
                std::size_t start = key + 9;
                while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t')) {
                    ++start;
                }
                // When neither a comma nor a brace follows, end is npos and substr simply stops at
                // the end of rest.
                const std::size_t end = rest.find_first_of(",}", start);
                const std::optional<double> value = numberIn(rest.substr(start, end - start));
                if (!value || std::isnan(*value)) {
                    return refused(where(line.number, 3) + "no weight in \"" + std::string(rest) + "\"");
                }
                weight = *value;
            }
        } else if (line.fields.size() != 2 && line.fields.size() != 3) {
            // Points at the first field missing or in excess: column 2 for a lone field, column 4
            // for five.
            return refused(where(line.number, std::min<std::size_t>(line.fields.size(), 3) + 1) +
                           "an edge is \"u v\" or \"u v w\", not " + std::to_string(line.fields.size()) + " fields");
        }
        if (line.fields.size() == 3 && !data) {
            const std::optional<double> value = numberIn(line.fields[2]);
            if (!value) {
                return refused(where(line.number, 3) + "not a number: \"" + std::string(line.fields[2]) + "\"");
            }
            if (std::isnan(*value)) {
                return refused(where(line.number, 3) + "a NaN weight");
            }
            weight = *value;
        }
        // Both labels get their numbers before the self-loop and the weight are looked at, so a
        // node seen only in a self-loop, or only in edges the rule drops, stays in the graph
        // without neighbours.
        const std::uint32_t u = nodeOf(line.fields[0]);
        const std::uint32_t v = nodeOf(line.fields[1]);
        if (u == v) {
            continue;  // a self-loop
        }
        const engine::Edge edge{std::min(u, v), std::max(u, v)};
        // The ends are already ordered, so "b a 0.9" after "a b 0.5" is the same edge, and 0.5
        // stands.
        if (weightOf.emplace(edge, weight).second) {
            order.push_back(edge);
        }
    }
    // A line that is not refused adds its labels, so this means no data lines at all; a file of
    // self-loops alone gives a graph without edges.
    if (labels.empty()) {
        return refused("no edge list: the file holds no edge");
    }
    const auto nodes = static_cast<std::uint32_t>(labels.size());
    std::vector<Candidate> candidates;
    // From the order of the file into edge order, so that ties at a density's cut do not depend on
    // how the lines were arranged.
    std::sort(order.begin(), order.end());
    for (const engine::Edge& edge : order) {
        const double weight = weightOf[edge];
        if (isEdge(weight, rule)) {
            candidates.push_back(Candidate{ruled(weight, rule), edge});
        }
    }
    GraphRead read;
    read.ok = true;
    read.graph = engine::makeGraph(nodes, keepEdges(std::move(candidates), nodes, rule));
    return read;
}

}  // namespace

GraphRead parseGraph(std::string_view bytes, GraphFormat format, const EdgeRule& rule) {
    // Held here until the reader returns; the refusals copy what they quote out of it.
    const std::string text = decodeText(bytes);
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n')) + 1;
        return refused("line " + std::to_string(line) + ": a NUL byte: not text (UTF-16 without a byte-order mark?)");
    }
    const std::vector<Line> lines = dataLines(text);
    return format == GraphFormat::Matrix ? parseMatrix(lines, rule) : parseEdgeList(lines, rule);
}

}  // namespace smallworld::ratios
