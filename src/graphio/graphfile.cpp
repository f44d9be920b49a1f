/*
 * Reads a graph from a stream of bytes, choosing the reader by the first bytes and, for text, by
 * the format asked for. Text matrices are scanned twice: once to settle the delimiter, labels and
 * shape, then again to feed the cells to a MatrixBuilder. Edge lists take one pass that numbers
 * node labels as they come, after which the edges are sorted, deduplicated and ruled. Content that
 * cannot be read comes back as a GraphRead with a reason and sometimes a hint, and readGraph marks
 * apart the failures of the reading itself.
 */
#include "graphio/graphfile.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/directed.h"
#include "graphio/matfile.h"
#include "graphio/matrixbuilder.h"
#include "graphio/npyfile.h"

namespace smallworld::graphio {
namespace {

// Callers pass the column already counted from 1.
std::string where(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

GraphRead refused(std::string reason) {
    GraphRead read;
    read.reason = std::move(reason);
    return read;
}

GraphRead refused(std::string reason, ReadHint hint, std::size_t line = 0) {
    GraphRead read = refused(std::move(reason));
    read.hint = hint;
    read.hintLine = line;
    return read;
}

// What the first pass finds of a text matrix.
struct MatrixText {
    Delimiter delimiter = Delimiter::Auto;
    std::size_t lines = 0;                // data lines
    std::vector<std::string> first;       // the first data line's fields
    std::size_t firstLine = 0;
    // Under a header the first row of values is the second line, so this width then speaks for the
    // rows.
    std::size_t secondCount = 0;          // the second data line's fields
    // Whether the lines' first fields count them, as row labels 0, 1, ...
    // or 1, 2, ... would: the first fields of lines 0 and 1 as numbers,
    // and how many later lines k have k + d there, for d = -1, 0, 1.
    double leading[2] = {-1.0, -1.0};
    bool leadingLabel[2] = {false, false};
    // Slot d + 1 holds the count for offset d, so d = -1 goes to slot 0.
    std::size_t counting[3] = {0, 0, 0};
};

// Whether the data rows' first fields are their labels by count (pandas'
// index, R's row names): 0, 1, ... or 1, 2, ..., down every row.
bool countsRows(const MatrixText& text, bool header) {
    // The first row's own label sets the base. The -1 stored for a field that is no number matches
    // neither base, so words end here.
    const double base = text.leading[header ? 1 : 0];
    if (base != 0.0 && base != 1.0) {
        return false;
    }
    const auto d = static_cast<int>(base) - (header ? 1 : 0);
    return text.counting[d + 1] == text.lines - 1;
}

// Why a matrix's labels cannot name its nodes: a label that names two of
// them, or row labels (names, not a count 0, 1, ... or 1, 2, ...) that are
// not the header's in its order; "" when they can. headerLine: the header's.
std::string labelsProblem(const std::vector<std::string>& header, const std::vector<std::string>& rows,
                          std::size_t headerLine) {
    // One label that is no number is enough to treat them all as names. Purely numeric row labels
    // skip both checks below, so rows counted 0, 1, 2 may stand beside a header of words.
    const bool rowsNamed = std::any_of(rows.begin(), rows.end(), [](const std::string& label) {
        return !fieldNumber(label, false).ok;
    });
    for (const auto* labels : {&header, rowsNamed ? &rows : nullptr}) {
        if (labels == nullptr) {
            continue;
        }
        std::unordered_map<std::string, std::size_t> seen;
        for (std::size_t k = 0; k < labels->size(); ++k) {
            // emplace leaves an earlier entry alone, so at still points to the first position of
            // the label and the message can name both, counted from 1.
            const auto [at, added] = seen.emplace((*labels)[k], k);
            if (!added) {
                const std::string which = labels == &header ? "columns " : "rows ";
                return (labels == &header ? "line " + std::to_string(headerLine) + ": " : std::string()) + which +
                       std::to_string(at->second + 1) + " and " + std::to_string(k + 1) + " are both labelled \"" +
                       (*labels)[k] + "\": a label names one node";
            }
        }
    }
    if (rowsNamed && !header.empty()) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (rows[k] != header[k]) {
                return "row " + std::to_string(k + 1) + " is labelled \"" + rows[k] + "\" and column " +
                       std::to_string(k + 1) + " \"" + header[k] + "\": the header's labels must be the rows', in their order";
            }
        }
    }
    return {};
}

// Reads a square matrix in two passes over the same pieces, because the number of rows, and with
// it whether a leading column holds labels, is known only at the end. Nothing is built until the
// shape agrees; the second pass then checks each line against that shape and stops at the first
// bad cell.
GraphRead readTextMatrix(const ReadPieces& pieces, const ReadSettings& settings) {
    MatrixText text;
    text.delimiter = settings.delimiter;
    std::string reason;
    if (!forEachLine(
            pieces, text.delimiter,
            [&](const TextLine& line) {
                if (text.lines == 0) {
                    text.first.assign(line.fields.begin(), line.fields.end());
                    text.firstLine = line.number;
                } else if (text.lines == 1) {
                    text.secondCount = line.fields.size();
                }
                if (!line.fields.empty()) {
                    const FieldNumber label = fieldNumber(line.fields[0], false);
                    const double index = static_cast<double>(text.lines);
                    if (text.lines < 2) {
                        text.leading[text.lines] = label.ok ? label.value : -1.0;
                        text.leadingLabel[text.lines] = isLabel(line.fields[0]);
                    }
                    if (text.lines >= 1 && label.ok) {
                        for (int d = -1; d <= 1; ++d) {
                            text.counting[d + 1] += label.value == index + d ? 1 : 0;
                        }
                    }
                }
                ++text.lines;
                return true;
            },
            reason)) {
        return refused(reason);
    }
    if (text.lines == 0) {
        return refused("no matrix: the file holds no data");
    }
    const std::vector<std::string>& first = text.first;
    bool header = settings.labels == Labels::Columns || settings.labels == Labels::Both;
    if (settings.labels == Labels::Auto) {
        // A line of labels, not numbers; or one whose first cell, above the
        // rows' labels, is empty.
        const bool cornerEmpty = first.size() >= 2 && first[0].empty();
        const bool allLabels =
            std::all_of(first.begin(), first.end(), [](const std::string& f) { return f.empty() || isLabel(f); }) &&
            std::any_of(first.begin(), first.end(), [](const std::string& f) { return !f.empty(); });
        // n + 1 lines of n values whose first counts the columns, 0, 1, ...
        // or 1, 2, ...: pandas' DataFrame(A).to_csv(index=False) header.
        const auto countsColumns = [&](double base) {
            for (std::size_t k = 0; k < first.size(); ++k) {
                const FieldNumber number = fieldNumber(first[k], false);
                if (!number.ok || number.value != static_cast<double>(k) + base) {
                    return false;
                }
            }
            return true;
        };
        // The line count keeps a plain matrix from losing a row: "0,1,2" followed by three lines
        // of three values is 4 = 3 + 1 lines and a header, whereas a 3 x 3 matrix that starts with
        // 0, 1, 2 has 3 lines and keeps them all.
        const bool numberedColumns = text.lines == first.size() + 1 && text.secondCount == first.size() &&
                                     (countsColumns(0.0) || countsColumns(1.0));
        header = cornerEmpty || allLabels || numberedColumns;
    }
    const std::size_t rows = text.lines - (header ? 1 : 0);
    if (rows == 0) {
        return refused("no matrix: the file holds only a header");
    }
    // A header may have one field more or fewer than the rows, so the width is taken from the
    // first line of values.
    const std::size_t rowFields = header ? text.secondCount : first.size();
    bool rowLabels = settings.labels == Labels::Rows || settings.labels == Labels::Both;
    // Numbers as row labels only where they count the rows, 0, 1, ... or
    // 1, 2, ... (pandas' index, R's row names): a matrix that lost a row
    // must not pass for one with labels.
    if (settings.labels == Labels::Auto && rowFields == rows + 1) {
        const bool named = text.leadingLabel[header ? 1 : 0];
        if (!named && !countsRows(text, header)) {
            return refused("not a square matrix: " + std::to_string(rows) + " rows of " + std::to_string(rowFields) +
                           " values, and column 1 is not the rows' labels (neither words nor 0, 1, ... or 1, 2, ...)",
                           ReadHint::LabelsOrDelimiter);
        }
        rowLabels = true;
    }
    const std::size_t skip = rowLabels ? 1 : 0;
    if (rowFields != rows + skip) {
        return refused("not a square matrix: " + std::to_string(rows) + " rows of " + std::to_string(rowFields) +
                       " values" + (rowLabels ? " and a label" : ""), ReadHint::LabelsOrDelimiter);
    }
    // The one extra field allowed is a corner cell above the row labels.
    if (header && first.size() != rows && first.size() != rows + 1) {
        return refused("line " + std::to_string(text.firstLine) + ": a header of " + std::to_string(first.size()) +
                       " labels for " + std::to_string(rows) + " columns", ReadHint::LabelsOrDelimiter);
    }

    const auto nodes = static_cast<std::uint32_t>(rows);
    MatrixBuilder builder = startMatrix(nodes, settings.rule);
    // A comma can be a decimal mark only where it does not separate the fields, so this needs the
    // delimiter the first pass settled on.
    const bool decimalComma = text.delimiter != Delimiter::Comma;
    std::uint32_t row = 0;
    std::vector<std::string> rowNames;  // the rows' labels, where they lead the rows
    bool seenHeader = !header;
    reason.clear();
    std::string problem;
    ReadHint hint = ReadHint::None;
    std::size_t hintLine = 0;
    Delimiter delimiter = text.delimiter;  // as the first pass found it
    if (!forEachLine(
            pieces, delimiter,
            [&](const TextLine& line) {
                if (!seenHeader) {
                    seenHeader = true;
                    return true;
                }
                // A last cell left empty ("...,1.0," where pandas wrote a NaN
                // on the last row's diagonal) is an empty field, ruled as any.
                std::vector<std::string_view> withEmptyLast;
                const std::vector<std::string_view>* fields = &line.fields;
                if (line.fields.size() + 1 == rows + skip && line.endsWithSeparator) {
                    withEmptyLast = line.fields;
                    withEmptyLast.emplace_back();
                    fields = &withEmptyLast;
                }
                if (fields->size() != rows + skip) {
                    // Points at the first missing or first surplus field. Where 3 are due, a line
                    // of 2 gives column 3 and a line of 5 gives column 4.
                    problem = where(line.number, std::min(line.fields.size(), rows + skip) + 1) + "a ragged row: " +
                              std::to_string(line.fields.size()) + " values where " + std::to_string(rows + skip) +
                              " are due";
                    return false;
                }
                if (skip == 1) {
                    rowNames.emplace_back((*fields)[0]);
                }
                for (std::uint32_t j = 0; j < nodes; ++j) {
                    const std::string_view field = (*fields)[j + skip];
                    FieldNumber number = fieldNumber(field, decimalComma);
                    if (!number.ok && row == j) {
                        number = {true, std::nan(""), nullptr};  // the diagonal is ignored
                    }
                    if (!number.ok) {
                        problem = where(line.number, j + skip + 1) + number.problem + ": \"" + std::string(field) + "\"";
                        // A field that fails on the first line, when no header was recognised, may
                        // belong to a header that mixes words and numbers, so the caller gets a
                        // hint as well as the reason.
                        if (line.number == text.firstLine && !header) {
                            hint = ReadHint::MatrixHeaderLine;
                            hintLine = line.number;
                        }
                        return false;
                    }
                    const std::string cell = addCell(builder, row, j, number.value);
                    if (!cell.empty()) {
                        // The NaN is given its line and column here, with the label column counted
                        // in. Other problems from addCell are passed on as they are.
                        problem = cell == "a NaN weight" ? where(line.number, j + skip + 1) + cell : cell;
                        return false;
                    }
                }
                ++row;
                return true;
            },
            reason)) {
        return refused(reason);
    }
    // Reached when the pass itself went through, so a problem here is one the callback found in
    // the content.
    if (!problem.empty()) {
        return refused(problem, hint, hintLine);
    }
    std::vector<std::string> labels;
    if (header) {
        // Counting back from the end drops a corner cell if there is one: four fields over three
        // rows give the last three as labels.
        labels.assign(first.end() - static_cast<std::ptrdiff_t>(rows), first.end());  // past a corner
    }
    if (std::string mismatch = labelsProblem(labels, rowNames, text.firstLine); !mismatch.empty()) {
        return refused(mismatch);
    }
    GraphRead read;
    read.ok = true;
    finishMatrix(builder, read);
    read.labels = std::move(labels);
    return read;
}

bool isColumnName(std::string_view field) {
    const std::string lower = lowerCase(field);
    // No single letters: "u v" is as likely an edge between nodes so named,
    // and a header taken for an edge is refused, an edge taken for a header
    // would be a lost edge.
    static const char* const names[] = {"source", "target", "from", "to", "weight", "node1", "node2",
                                        "node_1", "node_2", "src", "dst"};
    return std::find(std::begin(names), std::end(names), lower) != std::end(names);
}

// networkx's data after an edge, "{}" or "{'weight': 0.5}": its weight, 1
// without one; false when the weight is no number.
bool dataWeight(std::string_view data, double& weight) {
    // The key is matched as Python prints it, with single quotes and the colon directly after.
    const std::size_t key = data.find("'weight':");
    if (key == std::string_view::npos) {
        weight = 1.0;
        return true;
    }
    // The 9 is the length of the key searched for above. In "{'weight': 0.5}" the key is at 1, so
    // the scan starts at 10, skips the space, and takes "0.5" from 11 up to the brace at 14.
    std::size_t start = key + 9;
    while (start < data.size() && (data[start] == ' ' || data[start] == '\t')) {
        ++start;
    }
    const std::size_t end = data.find_first_of(",}", start);
    // No decimal comma is allowed here, because a comma ends the value in this notation.
    const FieldNumber number = fieldNumber(data.substr(start, end - start), false);
    weight = number.value;
    return number.ok && !std::isnan(number.value);
}

// Reads lines of "u v" or "u v w" in one pass, numbering labels in order of first appearance, then
// sorts, deduplicates and rules the edges. The order matters: a repeated edge is reduced to its
// first weight before the rule sees it, so a later weight cannot bring back an edge whose first
// one the rule drops.
GraphRead readEdgeList(const ReadPieces& pieces, const ReadSettings& settings) {
    std::unordered_map<std::string, std::uint32_t> index;  // labels numbered in the order they first come
    std::vector<std::pair<engine::Edge, double>> listed;   // each edge as listed, with its weight
    bool firstLine = true;
    std::size_t skip = 0;  // a leading index column (pandas)
    std::string problem;
    ReadHint hint = ReadHint::None;
    std::size_t hintLine = 0;
    std::string reason;
    Delimiter delimiter = settings.delimiter;
    const auto nodeOf = [&](std::string_view label) {
        // The current size is the next free number. For a label already present emplace changes
        // nothing and returns the entry with its old number.
        return index.emplace(std::string(label), static_cast<std::uint32_t>(index.size())).first->second;
    };
    if (!forEachLine(
            pieces, delimiter,
            [&](const TextLine& line) {
                const std::vector<std::string_view>& fields = line.fields;
                if (firstLine) {
                    firstLine = false;
                    // A header: column names, or a first cell left empty
                    // above an index column.
                    bool header = settings.header == Header::Yes;
                    if (settings.header == Header::Auto && fields.size() >= 2) {
                        const bool named = std::all_of(fields.begin(), fields.end(), [](std::string_view f) {
                            return f.empty() || isColumnName(f);
                        });
                        // An empty first cell needs at least two more beside it, so that the index
                        // column still leaves room for both ends of an edge.
                        header = (fields[0].empty() && fields.size() >= 3) || named;
                    }
                    if (header) {
                        // With the header ",source,target,weight" each later line has its first
                        // field passed over: "0,a,b,0.5" is the edge a to b with weight 0.5.
                        skip = !fields.empty() && fields[0].empty() ? 1 : 0;
                        return true;
                    }
                }
                // The min keeps the unsigned subtraction from wrapping on a line with fewer fields
                // than skip. The test of count in the next line likewise has to come before
                // fields[skip + 2] is touched.
                const std::size_t count = fields.size() - std::min(skip, fields.size());
                const bool data = count == 3 && !fields[skip + 2].empty() && fields[skip + 2][0] == '{';
                if (count != 2 && count != 3) {
                    // Names the first missing or surplus column: one field gives column 2, five
                    // give column 4, each moved by skip.
                    problem = where(line.number, std::min<std::size_t>(count, 3) + skip + 1) +
                              "an edge is \"u v\" or \"u v w\", not " + std::to_string(count) + " fields";
                    return false;
                }
                double weight = 1.0;
                if (data && !dataWeight(fields[skip + 2], weight)) {
                    problem = where(line.number, skip + 3) + "no weight in \"" + std::string(fields[skip + 2]) + "\"";
                    return false;
                }
                if (count == 3 && !data) {
                    const FieldNumber number = fieldNumber(fields[skip + 2], delimiter != Delimiter::Comma);
                    if (!number.ok || std::isnan(number.value)) {
                        problem = where(line.number, skip + 3) +
                                  (number.ok ? std::string("a NaN weight")
                                             : std::string(number.problem) + ": \"" + std::string(fields[skip + 2]) + "\"");
                        // While no node is numbered, no edge has been accepted, so a third field
                        // that is no number may be a header's title and earns the hint. A NaN does
                        // parse as a number and gets none.
                        if (index.empty() && !number.ok) {
                            hint = ReadHint::EdgeListHeaderLine;
                            hintLine = line.number;
                        }
                        return false;
                    }
                    weight = number.value;
                }
                // Both ends are numbered before the self-loop test, so a node that appears only in
                // a self-loop still counts as a node of the graph.
                const std::uint32_t u = nodeOf(fields[skip]);
                const std::uint32_t v = nodeOf(fields[skip + 1]);
                if (u != v) {  // a self-loop is left out
                    // Without direction the smaller number goes first, so "a b" and "b a" become
                    // equal and meet in the deduplication below.
                    listed.emplace_back(settings.rule.directed ? engine::Edge{u, v}
                                                               : engine::Edge{std::min(u, v), std::max(u, v)},
                                        weight);
                }
                return true;
            },
            reason)) {
        return refused(reason);
    }
    if (!problem.empty()) {
        return refused(problem, hint, hintLine);
    }
    if (index.empty()) {
        return refused("no edge list: the file holds no edge");
    }
    // A repeated edge counts once, with its first weight.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Works on neighbours alone and so depends on the sort above. Lines "a b 2" and "b a 5" both
    // become (0, 1), and the stable order leaves the 2.
    listed.erase(std::unique(listed.begin(), listed.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 listed.end());
    // Labels that are one number spelt two ways ("0" and "0.0", as a pandas
    // float column writes them) are two nodes: said, with the first such pair.
    std::string spelling;
    {
        // Walking the labels by number makes the reported pair the same on each run, which the
        // order of an unordered_map would not promise. The pointers refer to keys inside index, so
        // index must stay unchanged within this block.
        std::vector<const std::string*> labels(index.size());  // in the order they first came
        for (const auto& [label, id] : index) {
            labels[id] = &label;
        }
        std::map<double, const std::string*> byNumber;
        for (const std::string* label : labels) {
            const FieldNumber number = fieldNumber(*label, false);
            if (!number.ok) {
                continue;
            }
            const auto [at, added] = byNumber.emplace(number.value, label);
            if (!added) {
                spelling = "nodes \"" + *at->second + "\" and \"" + *label +
                           "\" are one number written two ways, taken as two nodes (a column of floats?)";
                break;
            }
        }
    }
    const auto nodes = static_cast<std::uint32_t>(index.size());
    if (settings.rule.directed && nodes > engine::kMostDirectedNodes) {
        return refused(directedTooLarge(nodes));
    }
    std::vector<std::string> labels(nodes);
    for (auto& [label, id] : index) {
        labels[id] = label;
    }
    // The labels have been copied out, so the map can be released before the edge arrays grow.
    index = {};
    std::vector<engine::Edge> edges;
    std::vector<double> weights;
    for (const auto& [edge, weight] : listed) {
        if (isEdgeWeight(weight, settings.rule)) {
            edges.push_back(edge);
            weights.push_back(ruledWeight(weight, settings.rule));
        }
    }
    listed = {};
    GraphRead read;
    read.note = spelling;
    read.labels = std::move(labels);
    // The caller will apply the rule's value itself, so the surviving edges are handed over as
    // candidates with their weights and no graph is built.
    if (settings.rule.candidatesOnly) {
        read.ok = true;
        read.nodes = nodes;
        read.candidates = std::move(edges);
        read.weights = std::move(weights);
        return read;
    }
    if (settings.rule.kind == EdgeRule::Kind::Density) {
        // On this refusal ok is not set, yet the note and the labels already stored in read go
        // back with the reason.
        if (std::string tooFew = densityProblem(settings.rule, nodes, settings.rule.value); !tooFew.empty()) {
            read.reason = std::move(tooFew);
            return read;
        }
        // Narrows the edges to those the density asks for before the graph is built, and records
        // ties at the cutoff in read.
        edges = strongestEdges(edges, weights, nodes, settings.rule, read.cutoffTies);
    }
    read.ok = true;
    read.graph = graphOfRule(nodes, edges, settings.rule);
    return read;
}

}  // namespace

// Recognises binary files by their leading bytes, whatever format the settings name, and leaves
// the rest to the text readers. The pieces are requested afresh for each step, so file must be
// able to deliver its content from the start more than once.
GraphRead readGraph(const ReadPieces& file, const ReadSettings& settings, std::optional<std::uint64_t> slice,
                    const std::string& path, const FileSize& sizeOf) {
    bool failed = false;  // a read of the file, not its content
    // Wraps the source so that a failed read is remembered whichever reader was running at the
    // time. The readers below must be given pieces, not file, for cantRead to be right.
    const ReadPieces pieces = [&](const std::function<bool(std::string_view)>& take, std::string& reason) {
        const bool read = file(take, reason);
        failed = failed || !read;
        return read;
    };
    std::string head;
    std::string reason;
    GraphRead read;
    if (!pieces(
            [&](std::string_view piece) {
                constexpr std::size_t kHead = 128;  // enough to know a .npy or .mat file
                // Gathers the head across pieces without exceeding 128 bytes: pieces of 100 and
                // 100 contribute 100 and 28. Returning false then ends the read early.
                head.append(piece.substr(0, kHead - std::min(head.size(), kHead)));
                return head.size() < kHead;
            },
            reason)) {
        read.reason = reason;
    } else if (isMatFile(head) || isMat4File(head)) {
        // The extent and shape checks come before readMatMatrix opens the path, and their refusal
        // prevents that call. Without a known size the extent check is passed over and heads stays
        // as constructed.
        const std::optional<std::uint64_t> size = sizeOf ? sizeOf() : std::nullopt;
        MatHeads heads;
        std::string extent = !size              ? std::string()
                             : isMatFile(head) ? matExtentProblem(pieces, *size, &heads)
                                               : mat4ExtentProblem(pieces, *size);
        if (extent.empty()) {
            extent = matShapeProblem(heads);
        }
        if (!extent.empty()) {
            read.reason = std::move(extent);
        } else {
            read = readMatMatrix(path, settings.variable, settings.rule);
        }
        read.matFile = true;
    } else if (head.compare(0, kNpyMagic.size(), kNpyMagic) == 0) {
        read = readNpyMatrix(pieces, settings.rule, slice.value_or(0), sizeOf ? sizeOf() : std::nullopt);
    } else if (head.compare(0, 4, std::string_view("PK\x03\x04", 4)) == 0) {
        read.reason = "a zip archive, such as numpy's .npz (np.savez): np.save writes one array to a .npy file";
    } else {
        read = settings.format == GraphFormat::Matrix ? readTextMatrix(pieces, settings) : readEdgeList(pieces, settings);
    }
    // Separates a source that could not be read from content that was read and refused. A failure
    // counts only if the result is not ok.
    read.cantRead = !read.ok && failed;
    return read;
}

// Runs bytes already in memory through readGraph, so they are recognised and refused as a file's
// are. The size is known here and is handed over for the checks that need it.
GraphRead parseGraph(std::string_view bytes, GraphFormat format, const EdgeRule& rule) {
    ReadSettings settings;
    settings.format = format;
    settings.rule = rule;
    return readGraph(piecesOf(bytes), settings, std::nullopt, "",
                     [size = std::uint64_t{bytes.size()}] { return std::optional<std::uint64_t>(size); });
}

// valueText is supplied by the caller so that the value appears as the caller spells it. A density
// of 0.1 with column ties, a spanning tree and absolute weights gives "density 0.1 column
// spanning-tree absolute"; the tie order is always named for a density, the other two only when
// set.
std::string edgeRuleText(const EdgeRule& rule, const std::string& valueText) {
    std::string text = rule.kind == EdgeRule::Kind::NonZero     ? "nonzero"
                       : rule.kind == EdgeRule::Kind::Threshold ? "threshold " + valueText
                                                                : "density " + valueText +
                                                                      (rule.rowOrderTies ? " row" : " column") +
                                                                      (rule.spanningTree ? " spanning-tree" : "");
    return rule.absolute ? text + " absolute" : text;
}

}  // namespace smallworld::graphio
