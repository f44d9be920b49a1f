#include "ratios/progress.h"

#include <cmath>
#include <string>

#include "common/diagnostics.h"
#include "common/os.h"

namespace smallworld::ratios {

// A log's line comes this often: a person following it sees it move, and a
// thousand networks' run does not fill a log with it.
constexpr std::chrono::seconds kLogEvery{5};

namespace {

void logLine(const Progress& p, std::ostream& err) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
    const std::size_t made = p.log->made.load();
    const double rate = static_cast<double>(made) / elapsed;
    err << diagnostics::program() << ": " << p.log->networksDone.load() << " of " << p.networks << " networks, "
        << made << " of " << p.total << " references, " << static_cast<long long>(std::round(rate)) << " a second, "
        << static_cast<long long>(std::round(elapsed)) << " s so far, about "
        << (made == 0 ? std::string("?")
                      : std::to_string(static_cast<long long>(std::ceil(static_cast<double>(p.total - made) / rate))))
        << " s left" << std::endl;
}

}  // namespace

Progress startProgress(std::size_t total, std::size_t networks, bool asked, std::ostream& err) {
    Progress progress;
    progress.shown = os::standardErrorIsTerminal();
    progress.summary = asked;
    progress.total = total;
    progress.networks = networks;
    if (asked && !progress.shown) {
        progress.log = std::make_shared<ProgressLog>();
        const Progress view = progress;  // what the lines need: counts, start, the log
        progress.log->writer = std::thread([view, &err] {
            os::holdInterruptsInThisThread();  // the main thread hears them
            std::unique_lock<std::mutex> lock(view.log->mutex);
            while (!view.log->ended.wait_for(lock, kLogEvery, [&] { return view.log->over; })) {
                logLine(view, err);
            }
        });
    }
    return progress;
}

void showProgress(Progress& p, std::ostream& err, std::size_t doneNow) {
    if (p.log) {
        p.log->made = p.done + doneNow;
        p.log->networksDone = p.networksDone;
        return;
    }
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

void finishProgress(const Progress& p, const StudyDone& done, std::ostream& err) {
    if (p.log) {
        {
            const std::lock_guard<std::mutex> lock(p.log->mutex);
            p.log->over = true;
        }
        p.log->ended.notify_all();
        p.log->writer.join();
    }
    if (p.shown && p.total > 0) {
        err << '\r' << std::string(70, ' ') << '\r' << std::flush;
    }
    if (p.summary) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
        err << diagnostics::program() << ": done: " << p.networks << " networks, " << done.rows << " rows, "
            << done.ok << " ok and " << done.rows - done.ok << " not, " << done.written
            << " networks' files written, in " << static_cast<long long>(std::round(elapsed)) << " s" << std::endl;
    }
}

}  // namespace smallworld::ratios
