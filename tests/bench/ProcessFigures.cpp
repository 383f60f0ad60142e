/*
 * Reads a running process's figures from Linux /proc. Per-thread CPU time and context switches
 * come from each task's schedstat and status files. Memory, thread count, mapped shared libraries
 * and open descriptors come from smaps_rollup, status, maps and fd. Every call takes a fresh
 * snapshot, so a caller reads once, waits, reads again and asks the later ThreadTimes for the
 * difference through Since. A file that cannot be opened reads as nothing and leaves its figure at
 * zero.
 */
#include "ProcessFigures.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace vorlane::test {

namespace {

std::filesystem::path Proc(pid_t pid)
{
    return std::filesystem::path("/proc") / std::to_string(pid);
}

// The number after "Name:" in a file of such lines, or 0.
std::int64_t Field(const std::filesystem::path& file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(name + ":"))
            return std::stoll(line.substr(name.size() + 1));
    return 0;
}

std::set<std::string> Libraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps(Proc(pid) / "maps");
    std::string line;
    while (std::getline(maps, line)) {
        // A line of maps ends in the mapped file's path when it has one. Anonymous mappings and
        // ones such as [heap] have no slash and are skipped.
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::filesystem::path path = line.substr(slash);
        // The find matches versioned names such as libc.so.6 as well. The set keeps each file name
        // once, however many mappings it has.
        if (path.filename().string().find(".so") != std::string::npos)
            libraries.insert(path.filename().string());
    }
    return libraries;
}

} // namespace

ThreadTimes ThreadTimes::Of(pid_t pid)
{
    ThreadTimes times;
    std::error_code error;
    // With the error_code, a process that has already gone leaves the loop empty instead of
    // throwing. Each entry is one thread.
    for (const auto& entry : std::filesystem::directory_iterator(Proc(pid) / "task", error)) {
        Task task;
        std::ifstream schedstat(entry.path() / "schedstat");
        std::int64_t runNanoseconds = 0;
        // The first number in schedstat is the nanoseconds the thread spent on the CPU. If the
        // file is missing, the value stays 0.
        schedstat >> runNanoseconds;
        task.cpuSeconds = static_cast<double>(runNanoseconds) / 1e9;
        task.wakeUps = Field(entry.path() / "status", "voluntary_ctxt_switches") +
                       Field(entry.path() / "status", "nonvoluntary_ctxt_switches");
        // The directory name is the thread id, which is the key Since matches on.
        times.tasks[std::stoi(entry.path().filename().string())] = task;
    }
    return times;
}

ThreadTimes::Task ThreadTimes::Since(const ThreadTimes& earlier) const
{
    Task used;
    for (const auto& [id, now] : tasks) {
        const auto before = earlier.tasks.find(id);
        // A thread absent from the earlier reading counts from zero, so Since({}) gives all the
        // CPU time used so far. Only threads present in this reading are summed.
        const Task start = before != earlier.tasks.end() ? before->second : Task{};
        used.cpuSeconds += now.cpuSeconds - start.cpuSeconds;
        used.wakeUps += now.wakeUps - start.wakeUps;
    }
    return used;
}

ProcessFigures ProcessFigures::Of(pid_t pid)
{
    ProcessFigures figures;
    const auto proc = Proc(pid);
    const auto rollup = proc / "smaps_rollup";
    figures.privateDirtyKb = Field(rollup, "Private_Dirty");
    // Both fields are in kB, as smaps_rollup gives them.
    figures.ussKb = Field(rollup, "Private_Clean") + figures.privateDirtyKb;
    figures.rssKb = Field(rollup, "Rss");
    figures.threads = static_cast<int>(Field(proc / "status", "Threads"));
    figures.sharedLibraries = static_cast<int>(Libraries(pid).size());
    std::error_code error;
    // Each entry of fd is one open descriptor. An unreadable folder leaves the count at zero.
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator(proc / "fd", error))
        ++figures.openFiles;
    return figures;
}

std::string SharedLibraries(pid_t pid)
{
    std::ostringstream out;
    for (const auto& library : Libraries(pid))
        out << library << '\n';
    return out.str();
}

} // namespace vorlane::test
