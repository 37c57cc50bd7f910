/*
 * Splits jobs over forked workers and gathers their answers over one pipe each. Every worker takes
 * a fixed stride of job numbers and writes tagged lines, so results can arrive in any order and
 * still reach their slot. The parent reads all pipes through poll until each reports its end, then
 * reaps the workers. Jobs of workers that could not be started run in the parent before it begins
 * to read.
 */
#include "tools/ForkedJobs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tools {

namespace {

// A pipe may accept only part of the text or be interrupted by a signal, so writing resumes from
// the count already done.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Worker output: one "JOB RESULT" line per job; a result never holds a line break.
void TakeLines(std::string& pending, std::vector<std::string>& results) {
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = pending.substr(start, end - start);
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const int job = std::atoi(line.substr(0, space).c_str());
        // The number indexes the results directly, so one out of range is dropped.
        if (job >= 0 && job < static_cast<int>(results.size())) results[job] = line.substr(space + 1);
    }
    // A read can end in the middle of a line; the unfinished tail stays in `pending` until the
    // next read completes it.
    pending.erase(0, start);
}

// A line break within a result would split it into two lines for TakeLines, so breaks become
// spaces.
std::string Flatten(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

int DefaultWorkerCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

std::vector<std::string> RunForked(int job_count, int workers, const std::function<std::string(int)>& run) {
    std::vector<std::string> results(static_cast<std::size_t>(std::max(job_count, 0)));
    // No more workers than jobs: 5 jobs on 8 cores start 5. The lower bound of 1 also keeps the
    // stride and the modulo valid.
    workers = std::clamp(workers, 1, std::max(job_count, 1));
    struct WORKER {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    std::vector<WORKER> pool;
    std::fflush(nullptr);   // a worker must not print what this process still holds
    for (int w = 0; w < workers && job_count > 0; ++w) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            for (int j = w; j < job_count; j += workers)
                if (!WriteAll(fds[1], std::to_string(j) + " " + Flatten(run(j)) + "\n")) break;
            close(fds[1]);
            // Leaves without running exit handlers or flushing stdio buffers, and without
            // returning into the caller's code.
            _exit(0);
        }
        // Must close before the next fork. If the parent or a later worker kept this write end,
        // the pipe would not report its end when the worker exits.
        close(fds[1]);
        pool.push_back({pid, fds[0], {}});
    }
    // The stride stays the requested count, since running workers use it: with 6 of 8 started,
    // jobs whose number % 8 is 6 or 7 run here.
    if (pool.size() < static_cast<std::size_t>(workers)) {
        // Not every worker started: the jobs of the missing ones run here.
        for (int j = 0; j < job_count; ++j)
            if (j % workers >= static_cast<int>(pool.size())) results[j] = Flatten(run(j));
    }
    std::vector<pollfd> open;
    for (const WORKER& w : pool) open.push_back({w.fd, POLLIN, 0});
    std::size_t remaining = pool.size();
    char buf[4096];
    while (remaining > 0) {
        if (poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            // A hang-up also leads to a read, because data may still be waiting in the pipe; only
            // a read without data closes it.
            if (open[i].fd < 0 || !(open[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(open[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                pool[i].pending.append(buf, static_cast<std::size_t>(n));
                TakeLines(pool[i].pending, results);
                continue;
            }
            close(open[i].fd);
            open[i].fd = -1;   // poll skips negative descriptors
            --remaining;
        }
    }
    // Waiting collects each child's exit status, so no zombie processes remain.
    for (const WORKER& w : pool) {
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return results;
}

}  // namespace tools
