// main() of the test programs on Windows.
//
// On Windows GoogleTest keeps its per-thread values (a SCOPED_TRACE makes one) with
// a thread that waits for their owner thread to end. Under Wine 8 a process that
// ends while one of its threads waits like that now and then dies of SIGSEGV in
// Wine's own exit path (in NtCurrentTeb, in a signal handler of the waiting thread
// during NtTerminateProcess), after every test has passed. So the tests run on a
// thread of their own, and the program ends only once that thread and the threads
// that watched it have gone: nothing waits when the process ends.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

namespace {

int g_argc;
char** g_argv;
int g_result = 1;

DWORD WINAPI RunTests(void*)
{
    testing::InitGoogleTest(&g_argc, g_argv);
    g_result = RUN_ALL_TESTS();
    return 0;
}

int ThreadsOfThisProcess()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int threads = 0;
    for (BOOL found = Thread32First(snapshot, &entry); found; found = Thread32Next(snapshot, &entry))
        threads += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return threads;
}

} // namespace

int main(int argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
    HANDLE tests = CreateThread(nullptr, 0, RunTests, nullptr, 0, nullptr);
    if (!tests) {
        RunTests(nullptr);
        return g_result;
    }
    WaitForSingleObject(tests, INFINITE);
    CloseHandle(tests);
    // The watchers end as soon as they see the thread they watch gone.
    for (DWORD start = GetTickCount(); ThreadsOfThisProcess() > 1 && GetTickCount() - start < 10000;)
        Sleep(1);
    return g_result;
}
