#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

namespace vorlane::test {

// The CPU time and the context switches of each thread of a process, to take the difference of
// two readings: a thread that ended between them takes its share along.
struct ThreadTimes
{
    struct Task
    {
        double cpuSeconds = 0;    // on the CPU, user and system (schedstat)
        std::int64_t wakeUps = 0; // voluntary and involuntary context switches
    };
    std::map<int, Task> tasks;

    static ThreadTimes Of(pid_t pid);
    // What the threads used since the earlier reading (new threads from their start).
    Task Since(const ThreadTimes& earlier) const;
};

// What /proc tells of a running process: its private memory, what it maps and what it holds
// open.
struct ProcessFigures
{
    std::int64_t privateDirtyKb = 0; // smaps_rollup: pages written by the process itself
    std::int64_t ussKb = 0;          // Private_Clean + Private_Dirty: what its end would free
    std::int64_t rssKb = 0;
    int sharedLibraries = 0; // distinct .so files mapped
    int openFiles = 0;       // entries of /proc/PID/fd
    int threads = 0;

    static ProcessFigures Of(pid_t pid);
};

// The distinct shared libraries the process maps, one file name a line, sorted.
std::string SharedLibraries(pid_t pid);

} // namespace vorlane::test
