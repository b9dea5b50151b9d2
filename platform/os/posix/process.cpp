// Other programs through posix_spawn and waitpid.

#include "platform/os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <thread>

extern char** environ;

namespace nQBOS {

struct tProcess
{
    pid_t pid = 0;
    bool reaped = false;
    int32_t exitCode = 0;
};

tProcess* processStart(const std::string& path, const std::vector<std::string>& arguments) noexcept
{
    try {
        std::vector<char*> argv;
        std::string program = path;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return nullptr;
        return new tProcess{pid};
    } catch (const std::exception&) {
        return nullptr;
    }
}

void processKill(tProcess* process) noexcept
{
    if (process && !process->reaped)
        kill(process->pid, SIGKILL);
}

bool processWait(tProcess* process, uint32_t milliseconds, int32_t& exitCode) noexcept
{
    if (!process)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!process->reaped) {
        int status = 0;
        const pid_t ended = waitpid(process->pid, &status, WNOHANG);
        if (ended == process->pid) {
            process->reaped = true;
            process->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        } else if (ended < 0 || std::chrono::steady_clock::now() >= deadline) {
            return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    exitCode = process->exitCode;
    return true;
}

void processClose(tProcess* process) noexcept
{
    delete process;
}

} // namespace nQBOS
