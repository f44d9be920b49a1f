/*
 * Writes one-off failure messages to the stream the caller passes, flushing each with std::endl.
 * The path failures share report, which fixes their layout, while the usage errors add a second
 * line pointing to --help. Paths and directories go through shown first, so a line end in a file
 * name cannot split a message. Some messages begin with the name held in programName, others with
 * a literal "smallworld" that setProgram does not change.
 */
#include "common/diagnostics.h"

namespace smallworld::diagnostics {
namespace {

const char* programName = "smallworld";

}  // namespace

std::string shown(std::string_view name) {
    // Only a line end brings on quoting; a name with just quotes or backslashes comes back
    // unchanged.
    if (name.find_first_of("\n\r") == std::string_view::npos) {
        return std::string(name);
    }
    std::string quoted = "\"";
    for (const char c : name) {
        // Backslashes are escaped too, so a real line end (\n) stays distinct from a backslash
        // followed by the letter n (\\n).
        quoted += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '"' ? "\\\"" : c == '\\' ? "\\\\" : std::string(1, c);
    }
    return quoted + '"';
}

// Keeps the pointer, not a copy: the text must outlive every later message.
void setProgram(const char* name) {
    programName = name;
}

const char* program() {
    return programName;
}

// Only subject is escaped; what and reason are printed as given.
void report(std::ostream& err, std::string_view what, std::string_view subject,
            std::string_view reason) {
    err << programName << ": " << what << ' ' << shown(subject) << ": " << reason << std::endl;
}

void cantOpen(std::ostream& err, std::string_view path, std::string_view reason) {
    report(err, "can't open", path, reason);
}

void cantList(std::ostream& err, std::string_view directory, std::string_view reason) {
    report(err, "can't list", directory, reason);
}

void cantReadNumber(std::ostream& err, std::string_view path, std::string_view reason) {
    report(err, "can't read a number from", path, reason);
}

void cantWrite(std::ostream& err, std::string_view path, std::string_view reason) {
    report(err, "can't write", path, reason);
}

void cantRemove(std::ostream& err, std::string_view path, std::string_view reason) {
    report(err, "can't remove", path, reason);
}

void noDataDirectory(std::ostream& err) {
    err << "smallworld: no data directory given (see smallworld --help)" << std::endl;
}

void stoppedAt(std::ostream& err, std::string_view path) {
    err << "smallworld: stopped at " << shown(path)
        << "; no result file was written (--keep-going evaluates the other pairs)" << std::endl;
}

// Both counts have the same type, so the compiler won't catch a swap: failed 3, pairs 10 prints "3
// of 10 pairs".
void pairsNotEvaluated(std::ostream& err, std::size_t failed, std::size_t pairs,
                       std::string_view directory) {
    err << "smallworld: " << failed << " of " << pairs << " pairs in " << shown(directory)
        << " could not be evaluated" << std::endl;
}

void unknownOption(std::ostream& err, std::string_view argument) {
    err << programName << ": unknown option '" << argument << "'\n"
        << "Try '" << programName << " --help' for more information." << std::endl;
}

void missingFileName(std::ostream& err, std::string_view option) {
    err << programName << ": option '" << option << "' needs a file name\n"
        << "Try '" << programName << " --help' for more information." << std::endl;
}

void directoryForFile(std::ostream& err, std::string_view option, std::string_view path) {
    err << programName << ": option '" << option << "' needs a file name, not the directory " << shown(path) << "\n"
        << "Try '" << programName << " --help' for more information." << std::endl;
}

}  // namespace smallworld::diagnostics
