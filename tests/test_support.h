#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "question_deck.h"
#include "question_file.h"

inline void PrintTo(const QuestionItem& item, std::ostream* os)
{
    *os << "{" << testing::PrintToString(item.question) << ", "
        << testing::PrintToString(item.answer) << "}";
}

using Cards = std::vector<QuestionItem>;

// A folder of its own under the system's temporary folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes the bytes to a file of that name in the folder and gives its path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A path as ReadQuestionFile takes it.
using PathText = std::basic_string<PathUnit>;
PathText PathOf(const std::filesystem::path& path);
PathText PathOf(std::u16string_view units);

// True when no handle of this process is open on the file.
bool NoHandleOpenOn(const std::filesystem::path& path);

// For cases that must run first thing in a process. In the test's own process, -1;
// in a process started by RunInAFreshProcess, the case it was started for.
int FreshProcessCase();
// Runs the current test again in a new process of this program, with only that test
// selected and FreshProcessCase() giving the case number there. Returns the new
// process's exit code: 0 when everything checked there held (its failures are in
// the output).
int RunInAFreshProcess(int caseNumber);
