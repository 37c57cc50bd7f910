#pragma once
// Tests that run a program: one shell command line in a child process, and the files it wrote.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

struct SHELL_RUN {
    int exit_code = -1;     // 128 + the signal when a signal ended it
    long max_rss_kb = 0;    // the child's peak memory
};

inline SHELL_RUN RunShell(const std::string& command) {
    SHELL_RUN run;
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.max_rss_kb = usage.ru_maxrss;
    }
    return run;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support
