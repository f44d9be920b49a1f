#include "ratios/progress.h"

#include <cmath>
#include <string>

#include "common/diagnostics.h"
#include "common/os.h"

namespace smallworld::ratios {

Progress startProgress(std::size_t total) {
    Progress progress;
    progress.shown = os::standardErrorIsTerminal();
    progress.total = total;
    return progress;
}

void showProgress(Progress& p, std::ostream& err, std::size_t doneNow) {
    const auto now = std::chrono::steady_clock::now();
    if (!p.shown || p.done + doneNow == 0 || now - p.lastShown < std::chrono::milliseconds(200)) {
        return;
    }
    p.lastShown = now;
    const double elapsed = std::chrono::duration<double>(now - p.start).count();
    const double left =
        elapsed / static_cast<double>(p.done + doneNow) * static_cast<double>(p.total - p.done - doneNow);
    err << '\r' << diagnostics::program() << ": " << p.done + doneNow << " of " << p.total << " references, about "
        << static_cast<long long>(std::ceil(left)) << " s left   " << std::flush;
}

void finishProgress(const Progress& p, std::ostream& err) {
    if (p.shown && p.total > 0) {
        err << '\r' << std::string(70, ' ') << '\r' << std::flush;
    }
}

}  // namespace smallworld::ratios
