/*
 * Writes one-line failure messages to the stream the caller passes; those about a path or
 * directory share one helper, which keeps their prefix and the order of their parts the same.
 */
#include "diagnostics.h"

namespace smallworld::diagnostics {
namespace {

void report(std::ostream& err, std::string_view what, std::string_view subject,
            std::string_view reason) {
    // std::endl flushes, so the line is out before the caller goes on, even when err is a buffered
    // stream such as a file.
    err << "smallworld: " << what << ' ' << subject << ": " << reason << std::endl;
}

}  // namespace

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

}  // namespace smallworld::diagnostics
