/*
 * Test helpers: path conversion to the unit string ReadQuestionFile takes, a private temporary
 * folder deleted with its files, a check for open handles of this process, and re-running the
 * current test in a child process. RunInAFreshProcess puts the case number in an environment
 * variable, starts this program filtered to the current test, then clears the variable; the child
 * reads it through FreshProcessCase.
 */
#include "test_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace {

const char kFreshCase[] = "TARROWIN_FRESH_PROCESS_CASE";

} // namespace

PathText PathOf(std::u16string_view units)
{
    return PathText(units.begin(), units.end());
}

PathText PathOf(const std::filesystem::path& path)
{
    const std::u16string units = path.u16string();
    return PathText(units.begin(), units.end());
}

ScratchFolder::ScratchFolder()
{
    auto base = std::filesystem::temp_directory_path();
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directory returns false when the name already exists, so the attempt counter grows
    // until a new folder is made.
    for (int attempt = 0;; ++attempt) {
        path_ = base / ("tarrowin-test-" + std::to_string(stamp) + "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(path_))
            break;
    }
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::Write(const std::filesystem::path& name, std::string_view bytes) const
{
    auto file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed write is reported to the test, but the path is still returned.
    if (!out.flush())
        ADD_FAILURE() << "cannot write " << file;
    return file;
}

bool NoHandleOpenOn(const std::filesystem::path& path)
{
#ifdef _WIN32
    // Only a file that nobody holds open can be opened without sharing.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
#else
    // The /proc/self/fd links point at resolved absolute paths, so the target is resolved the same
    // way; canonical throws if the file is missing.
    auto target = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // Links that cannot be read give an empty path, which never matches.
        if (std::filesystem::read_symlink(entry.path(), error) == target)
            return false;
    }
    return true;
#endif
}

int FreshProcessCase()
{
    const char* number = std::getenv(kFreshCase);
    // A set but non-numeric value gives 0.
    return number ? std::atoi(number) : -1;
}

int RunInAFreshProcess(int caseNumber)
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(" --gtest_filter=") + test.test_suite_name() + "." + test.name();
    const std::string number = std::to_string(caseNumber);
#ifdef _WIN32
    SetEnvironmentVariableA(kFreshCase, number.c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // cmd takes the outer quotes off the whole line.
    std::wstring command = L"\"\"" + std::wstring(self) + L"\"" + std::wstring(filter.begin(), filter.end()) + L"\"";
    int code = _wsystem(command.c_str());
    // Cleared so later tests in this process see -1.
    SetEnvironmentVariableA(kFreshCase, nullptr);
#else
    setenv(kFreshCase, number.c_str(), 1);
    int status = std::system(("'" + std::filesystem::read_symlink("/proc/self/exe").string() + "'" + filter).c_str());
    unsetenv(kFreshCase);
    // A child killed by a signal maps to 128 plus its number, e.g. SIGSEGV 11 gives 139.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
    return code;
}
