#pragma once

// GNU wdiff run on two files, for the benchmarks that time the comparison against it.

#include <QString>

#include <chrono>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

// One run of wdiff on the two files, output discarded: wall seconds, negative when it
// could not run.
inline double wdiffSeconds(const QString &left, const QString &right)
{
    const QByteArray l = left.toLocal8Bit(), r = right.toLocal8Bit();
    char prog[] = "wdiff";
    char *argv[] = {prog, const_cast<char *>(l.constData()), const_cast<char *>(r.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    const auto t1 = std::chrono::steady_clock::now();
    // wdiff exits with 1 when the texts differ.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return std::chrono::duration<double>(t1 - t0).count();
}

} // namespace bench
