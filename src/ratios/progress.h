// How far a study is, on standard error: while it is a terminal, a line
// redrawn (references done and an estimate of the time left); with
// --progress, where it is not (a log: nohup, Slurm, GNU parallel), a line
// every few seconds, and a closing summary either way.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace smallworld::ratios {

// A log's lines come from a thread of their own, on time however long a
// reference takes; it reads these counts.
struct ProgressLog {
    std::atomic<std::size_t> made{0};          // references done, of every network
    std::atomic<std::size_t> networksDone{0};
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;  // under mutex
    std::thread writer;
};

struct Progress {
    bool shown = false;  // standard error is a terminal: the line redrawn
    bool summary = false;  // --progress: a closing line
    std::size_t total = 0;
    std::size_t done = 0;
    std::size_t networks = 0;        // networks and values of the study
    std::size_t networksDone = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastShown{};
    std::shared_ptr<ProgressLog> log;  // --progress where standard error is no terminal: a line every few seconds
};

// asked: --progress; the log's lines go to err.
Progress startProgress(std::size_t total, std::size_t networks, bool asked, std::ostream& err);

// doneNow references of the network at hand done, after done of the others.
void showProgress(Progress& progress, std::ostream& err, std::size_t doneNow);

// What a study did, for the closing line.
struct StudyDone {
    std::size_t rows = 0;
    std::size_t ok = 0;
    std::size_t written = 0;  // networks whose files were written
};

// Clears the line; with --progress, says what the study did.
void finishProgress(const Progress& progress, const StudyDone& done, std::ostream& err);

}  // namespace smallworld::ratios
