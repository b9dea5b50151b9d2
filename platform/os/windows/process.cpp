// Other programs through CreateProcessW.

#include "platform/os/process.h"

#include <windows.h>

#include <string>

namespace nQBOS {

// Starts another program, waits for it or ends it, through a small heap object that owns the
// process handle. `processStart` builds one quoted command line from UTF-8 arguments; the object
// it returns serves `processWait` and `processKill` until `processClose` frees it.
struct tProcess
{
    HANDLE handle = nullptr;
};

namespace {

std::wstring widened(const std::string& text)
{
    // The system call fails for a length of 0, so empty text is answered here.
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

/// One argument as the C runtime's parser reads it back: quoted, with backslashes doubled before a quote.
void appendQuoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three: two stand for the backslash, the third
        // escapes the quote. Before any other character backslashes stay single.
        line.append(unit == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += unit;
    }
    // Trailing backslashes are doubled, or the last would escape the closing quote: `C:\a\` is
    // written as `"C:\a\\"`.
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

} // namespace

tProcess* processStart(const std::string& path, const std::vector<std::string>& arguments) noexcept
{
    try {
        std::wstring program = widened(path);
        // `tool` becomes `tool.exe` and `tool.1` becomes `tool.1.exe`, while `TOOL.EXE` stays.
        if (program.size() < 4 || _wcsicmp(program.c_str() + program.size() - 4, L".exe") != 0)
            program += L".exe";
        std::wstring line;
        appendQuoted(line, program);
        for (const std::string& argument : arguments) {
            line += L' ';
            appendQuoted(line, widened(argument));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION information{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer.
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &information))
            return nullptr;
        // Closing this handle does not stop the program's thread.
        CloseHandle(information.hThread);
        return new tProcess{information.hProcess};
    } catch (const std::exception&) {
        return nullptr;
    }
}

void processKill(tProcess* process) noexcept
{
    // Termination may still be under way on return; `processWait` tells when it is over.
    if (process)
        TerminateProcess(process->handle, 1);
}

bool processWait(tProcess* process, uint32_t milliseconds, int32_t& exitCode) noexcept
{
    // A timeout, a failed wait and a null process all give false and leave `exitCode` alone.
    if (!process || WaitForSingleObject(process->handle, milliseconds) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process->handle, &code);
    exitCode = static_cast<int32_t>(code);
    return true;
}

void processClose(tProcess* process) noexcept
{
    // Only the handle goes; a program still running runs on.
    if (process) {
        CloseHandle(process->handle);
        delete process;
    }
}

} // namespace nQBOS
