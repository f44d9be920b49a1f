/*
 * Divides a study's networks among several runs and joins the tables those runs wrote. parseShard
 * reads which part a run takes, and inShard decides by a hash, without any shared list, whether a
 * network is in it. mergeTables splits each table into rows, checks that all are of one run and
 * that no shard is missing or cut short, then clears the shard cells, sorts the rows and joins
 * them. It stops at the first thing that does not fit and gives it as the reason.
 */
#include "ratios/shard.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

#include "common/table_text.h"
#include "engine/columns.h"
#include "engine/random.h"
#include "graphio/settings.h"

namespace smallworld::ratios {
namespace {

// A row of a table as written, and its first two fields unquoted.
struct Row {
    std::string text;  // with its line feed
    std::string directory;
    std::string network;
    std::vector<std::string> fields;  // unquoted
    // Stays 0 in a table without a sweep_value column, and then has no say in the order or in what
    // counts as a duplicate.
    double value = 0;                 // of a sweep
};

// Splits a table into its heading and rows; a field in double quotes may
// hold tabs and line ends, and "" stands for a quote.
bool splitTable(const std::string& table, std::string& heading, std::vector<Row>& rows) {
    std::size_t at = table.find('\n');
    if (at == std::string::npos) {
        return false;
    }
    // Kept with its line feed, so that it can open the merged table as it is. A table of a heading
    // alone is valid and gives no rows.
    heading = table.substr(0, at + 1);
    ++at;
    while (at < table.size()) {
        Row row;
        std::string field;
        int fieldIndex = 0;
        bool quoted = false;
        const std::size_t start = at;
        for (; at < table.size(); ++at) {
            const char c = table[at];
            if (quoted) {
                // Looks one character ahead to tell a doubled quote from a closing one: the cell
                // "a ""b""" is read as a "b".
                if (c == '"' && at + 1 < table.size() && table[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == '"' && field.empty()) {
                // A quote opens a quoted field only where the field is still empty; in 5"x it is
                // an ordinary character.
                quoted = true;
            } else if (c == '\t' || c == '\n') {
                // Reached only outside quotes; a tab or line feed within them was added to the
                // field above.
                if (fieldIndex == 0) {
                    row.directory = field;
                } else if (fieldIndex == 1) {
                    row.network = field;
                }
                row.fields.push_back(field);
                field.clear();
                ++fieldIndex;
                if (c == '\n') {
                    // Leaves at on the line feed, which tells a finished row from a table that ran
                    // out; the step past it comes after the check below.
                    break;
                }
            } else {
                field += c;
            }
        }
        // An unclosed quote ends here as well, since it swallows every line feed up to the end of
        // the table.
        if (at == table.size() || fieldIndex < 2) {
            return false;  // a row without its line feed, or with one field
        }
        ++at;
        // Copied from the table, quotes and all, so a row that needs no change is merged byte for
        // byte.
        row.text = table.substr(start, at - start);
        rows.push_back(std::move(row));
    }
    return true;
}

// The heading's column names.
std::vector<std::string> fieldsOf(const std::string& table) {
    // Splits at tabs alone, without regard to quotes. An empty table gives one empty name, so the
    // list is never empty.
    std::vector<std::string> names;
    const std::string heading = table.substr(0, table.find('\n'));
    for (std::size_t start = 0;;) {
        const std::size_t tab = heading.find('\t', start);
        // At the last name tab is npos, and the resulting length, far too large, is cut by substr
        // to what is left.
        names.push_back(heading.substr(start, tab - start));
        if (tab == std::string::npos) {
            return names;
        }
        start = tab + 1;
    }
}

}  // namespace

// Rests on the hash alone, so runs given the same count agree without speaking to each other, and
// each network falls in exactly one shard. With a count of 4, a hash of 10 gives 10 % 4 + 1 = 3,
// the third shard. The count must not be 0, which parseShard sees to.
bool inShard(std::string_view directory, std::string_view network, const Shard& shard) {
    // The directory as given, less a trailing separator, and the name: the
    // subjects of sub-XX/connectome_graph.txt spread over the shards.
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) {
        // Separators go one at a time, so data, data/ and data// are the same directory; a lone /
        // is kept.
        directory.remove_suffix(1);
    }
    // The line feed keeps the two parts from running together: ab with c and a with bc would
    // otherwise have the same key.
    const std::string key = std::string(directory) + '\n' + std::string(network);
    return engine::hashName(key) % shard.count + 1 == shard.index;
}

// Takes K/N with K from 1 to N, as in 2/8, and leaves shard untouched when it returns false.
bool parseShard(std::string_view text, Shard& shard) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    std::uint32_t index = 0;
    std::uint32_t count = 0;
    const auto first = std::from_chars(text.data(), text.data() + slash, index);
    const auto second = std::from_chars(text.data() + slash + 1, text.data() + text.size(), count);
    // Both numbers must be read right up to their ends, so 2x/8 and 2/8/1 are refused. A count of
    // 0 needs no test of its own, as no index is both at least 1 and at most 0.
    if (first.ec != std::errc() || first.ptr != text.data() + slash || second.ec != std::errc() ||
        second.ptr != text.data() + text.size() || slash == 0 || index < 1 || index > count || count > 1000000) {
        return false;
    }
    shard = Shard{index, count};
    return true;
}

// Use merged only when this returns true: duplicates are found while it is being filled, so it may
// then hold part of the table.
bool mergeTables(const std::vector<std::string>& tables, std::string& merged, std::string& reason) {
    std::string heading;
    std::vector<Row> rows;
    // The settings that decide the numbers: one run's shards share them.
    const std::vector<std::string> columns = fieldsOf(tables.empty() ? std::string() : tables[0]);
    std::vector<std::size_t> settings;
    // Every column that records a setting of the settings table, and how
    // the files were read; a table without the references' count is none
    // of ours.
    std::vector<std::string> compared;
    for (const graphio::AnalysisSetting& row : graphio::analysisSettings()) {
        // Settings without a column are passed over, and a column that several settings share is
        // compared once.
        if (*row.column != '\0' && std::find(compared.begin(), compared.end(), row.column) == compared.end()) {
            compared.emplace_back(row.column);
        }
    }
    compared.insert(compared.end(), {"format", "version", "variable", "labels", "delimiter"});
    for (const std::string& name : compared) {
        const auto at = std::find(columns.begin(), columns.end(), name);
        if (at != columns.end()) {
            // Kept as a position in the row. A column the table lacks is simply not compared, the
            // references' count excepted.
            settings.push_back(static_cast<std::size_t>(at - columns.begin()));
        } else if (name == engine::column(engine::ColumnId::References).name) {
            reason = "table 1 is not a table of smallworld-ratios (it has no column " + name + ")";
            return false;
        }
    }
    // --swp leaves no settings column: it shows in an analysed row (its
    // clustering known) as a propensity, maybe nan, where without it the
    // cell is empty.
    const auto clustering = std::find(columns.begin(), columns.end(), "clustering");
    const auto swp = std::find(columns.begin(), columns.end(), "swp");
    const bool propensityShows = clustering != columns.end() && swp != columns.end();
    // Unset until an analysed row has been seen, in whichever table that is.
    std::optional<bool> firstPropensity;
    std::vector<std::string> firstSettings;
    // Which shard of how many each table is: every shard once, each whole.
    const auto columnAt = [&](const char* name) {
        const auto at = std::find(columns.begin(), columns.end(), name);
        return at == columns.end() ? std::optional<std::size_t>() : static_cast<std::size_t>(at - columns.begin());
    };
    const std::optional<std::size_t> shardColumn = columnAt("shard");
    const std::optional<std::size_t> shardRowsColumn = columnAt("shard_rows");
    std::map<std::string, std::size_t> shardOfTable;  // "K/N" -> its table
    std::string shardCount;                          // N, as the rows say it
    std::size_t tablesWithoutRows = 0;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const std::string name = "table " + std::to_string(t + 1);
        // This and the next check come before splitTable, which would keep the CR as part of the
        // last field, or refuse the empty line as a row of one field, with a less helpful message.
        if (tables[t].find('\r') != std::string::npos) {
            reason = name + " has CR LF line ends (saved again by an editor?); this program writes LF alone";
            return false;
        }
        if (tables[t].size() >= 2 && tables[t].compare(tables[t].size() - 2, 2, "\n\n") == 0) {
            reason = name + " ends with an empty line (saved again by an editor?)";
            return false;
        }
        std::string ownHeading;
        std::vector<Row> own;
        if (!splitTable(tables[t], ownHeading, own)) {
            reason = "table " + std::to_string(t + 1) + " is not a table of this program";
            return false;
        }
        if (t == 0) {
            heading = ownHeading;
        } else if (ownHeading != heading) {
            reason = "table " + std::to_string(t + 1) + " has other columns than table 1";
            return false;
        }
        for (const Row& row : own) {
            // Must come before anything below reads a field by its column number, which a shorter
            // row might not have.
            if (row.fields.size() != columns.size()) {
                reason = "table " + std::to_string(t + 1) + ": the row of " + row.network + " has " +
                         std::to_string(row.fields.size()) + " fields, not " + std::to_string(columns.size());
                return false;
            }
            const auto statusColumn = std::find(columns.begin(), columns.end(), "status");
            if (statusColumn != columns.end() &&
                row.fields[static_cast<std::size_t>(statusColumn - columns.begin())] == "interrupted") {
                reason = "table " + std::to_string(t + 1) + " is of an interrupted run (network " + row.network +
                         "): run its networks again";
                return false;
            }
            std::vector<std::string> values(settings.size());
            std::transform(settings.begin(), settings.end(), values.begin(),
                           [&](std::size_t column) { return row.fields[column]; });
            // The first row of all the tables sets what the others are held to; tables without
            // rows do not count.
            if (firstSettings.empty()) {
                firstSettings = values;
            }
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (values[k] != firstSettings[k]) {
                    const auto shown = [](const std::string& v) { return v.empty() ? std::string("(empty)") : v; };
                    reason = "table " + std::to_string(t + 1) + ": " + columns[settings[k]] + " " + shown(values[k]) +
                             " where the first row has " + shown(firstSettings[k]) + ": not shards of one run";
                    return false;
                }
            }
            // A row whose clustering is empty was not analysed, and says nothing about the option.
            if (propensityShows && !row.fields[static_cast<std::size_t>(clustering - columns.begin())].empty()) {
                const bool propensity = !row.fields[static_cast<std::size_t>(swp - columns.begin())].empty();
                if (firstPropensity && *firstPropensity != propensity) {
                    reason = "table " + std::to_string(t + 1) + ": the row of " + row.network +
                             (propensity ? " has a small-world propensity (swp) where the first analysed row has none"
                                         : " has no small-world propensity (swp) where the first analysed row has one") +
                             ": not shards of one run";
                    return false;
                }
                firstPropensity = propensity;
            }
        }
        if (shardColumn && shardRowsColumn && !own.empty()) {
            const std::string shard = own[0].fields[*shardColumn];
            // From 3/8 this takes 8. An empty cell has no slash; the search's npos plus 1 is then
            // 0, and the count is empty too.
            const std::string count = shard.substr(shard.find('/') + 1);
            const auto other = std::find_if(own.begin(), own.end(),
                                            [&](const Row& row) { return row.fields[*shardColumn] != shard; });
            if (other != own.end()) {
                reason = name + ": the row of " + other->network + " is of shard " + other->fields[*shardColumn] +
                         " where the first row is of " + shard;
                return false;
            }
            // An empty cell, as the rows of a merged table have, leaves the table out of the shard
            // checks.
            if (!shard.empty()) {
                // Each row says how many its shard wrote, so a table that lost whole lines is
                // found even though every line left is sound.
                if (own[0].fields[*shardRowsColumn] != std::to_string(own.size())) {
                    reason = name + " (shard " + shard + ") holds " + std::to_string(own.size()) + " of its " +
                             own[0].fields[*shardRowsColumn] + " rows: cut short";
                    return false;
                }
                if (!shardCount.empty() && count != shardCount) {
                    reason = name + " is of shard " + shard + " where the others are of " + shardCount + " shards";
                    return false;
                }
                shardCount = count;
                // emplace leaves an entry that is already there alone and returns it, which gives
                // the number of the earlier table for the message.
                if (const auto [at, added] = shardOfTable.emplace(shard, t); !added) {
                    reason = "tables " + std::to_string(at->second + 1) + " and " + std::to_string(t + 1) +
                             " are both shard " + shard;
                    return false;
                }
            }
        } else if (own.empty()) {
            ++tablesWithoutRows;  // a shard with no network: its number unknown, counted
        }
        rows.insert(rows.end(), own.begin(), own.end());
    }
    if (!shardCount.empty()) {
        const auto count = static_cast<std::size_t>(std::strtoull(shardCount.c_str(), nullptr, 10));
        // A table of a heading alone cannot say which shard it is, but still counts as one: of 8
        // shards, 6 with rows and 2 without make the study whole.
        if (shardOfTable.size() + tablesWithoutRows != count) {
            std::string missing;
            // The list ends once it has reached 200 characters, however many shards are missing.
            // It may name the shard of a table without rows, since no row claims it.
            for (std::size_t k = 1; k <= count && missing.size() < 200; ++k) {
                const std::string shard = std::to_string(k) + "/" + shardCount;
                if (shardOfTable.count(shard) == 0) {
                    missing += (missing.empty() ? "" : ", ") + shard;
                }
            }
            reason = std::to_string(shardOfTable.size() + tablesWithoutRows) + " tables of " + shardCount +
                     " shards (none holds " + missing + "): not the whole study";
            return false;
        }
    }
    // The merged table is a whole study: its rows name no shard.
    if (shardColumn && shardRowsColumn && !shardCount.empty()) {
        for (Row& row : rows) {
            row.fields[*shardColumn].clear();
            row.fields[*shardRowsColumn].clear();
            // The text still has the old shard cells, so it is written anew from the fields.
            // Without shards this is skipped and the rows keep their text as read.
            row.text.clear();
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                if (f > 0) {
                    row.text += '\t';
                }
                appendTableField(row.text, row.fields[f]);
            }
            row.text += '\n';
        }
    }
    // A study's rows come by data directory and network name, byte for
    // byte, and a sweep's by its values.
    const auto sweepColumn = std::find(columns.begin(), columns.end(), "sweep_value");
    if (sweepColumn != columns.end()) {
        for (Row& row : rows) {
            // Compared as a number, so that 0.5 comes before 10 and 0.10 equals 0.1. An empty cell
            // counts as 0.
            row.value = std::strtod(row.fields[static_cast<std::size_t>(sweepColumn - columns.begin())].c_str(), nullptr);
        }
    }
    // Ties references to the row's own members, so comparing copies no strings; directory decides
    // first, then network, then value.
    const auto key = [](const Row& row) { return std::tie(row.directory, row.network, row.value); };
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a) < key(b); });
    merged = heading;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Sorting has put equal keys next to each other, so one look back finds every duplicate. A
        // network at sweep values 0.1 and 0.2 has two keys and keeps both rows.
        if (k > 0 && key(rows[k]) == key(rows[k - 1])) {
            reason = "network " + rows[k].network + " of " + rows[k].directory + " is in two tables";
            return false;
        }
        merged += rows[k].text;
    }
    return true;
}

}  // namespace smallworld::ratios
