/*
 * Appends fields and numbers to a line the caller owns, adding no separators or line ends, and
 * delivers a finished table by one of three routes: the given stream, a direct stream write or a
 * whole-file replacement.
 */
#include "common/table_text.h"

#include "common/diagnostics.h"
#include "common/numformat.h"
#include "common/os.h"

namespace smallworld {

void appendTableField(std::string& line, std::string_view field) {
    if (field.find_first_of("\t\n\r\"") == std::string::npos) {
        line += field;
        return;
    }
    line += '"';
    // Doubling inner quotes lets a reader tell them from the closing one: a"b becomes "a""b".
    for (const char c : field) {
        line += c;
        if (c == '"') {
            line += '"';
        }
    }
    line += '"';
}

void appendTableNumber(std::string& line, bool known, double value) {
    // An unknown value adds nothing, so its field stays empty.
    if (known) {
        line += shortestNumber(value);
    }
}

bool writeTableText(const std::string& path, const std::string& table, std::ostream& out, std::ostream& err) {
    if (path == "-") {
        out << table;
        return true;  // a failed write shows where standard output is checked
    }
    std::string target;
    if (os::outputKind(path, target) == os::OutputKind::Stream) {
        std::string reason;
        if (!os::writeStream(path, table, reason)) {
            diagnostics::cantWrite(err, path, reason);
            return false;
        }
        return true;
    }
    const os::ReplaceOutcome outcome = os::replaceFile(os::workingDirectory(), target, table);
    // A leftover temporary is reported even when the table was written, and does not change the
    // result.
    if (!outcome.strayTemporary.empty()) {
        diagnostics::cantRemove(err, outcome.strayTemporary, outcome.strayReason);
    }
    if (!outcome.written) {
        diagnostics::cantWrite(err, path, outcome.reason);
    }
    return outcome.written;
}

}  // namespace smallworld
