// The whole program, tarrowin.exe, used as a person uses it: the settings dialog at
// start, the card cycle in the display window, pause, change of questions, errors
// and closing, with what the windows show read back from their texts.
//
// Most scenarios run the cycle by hand: they choose the longest interval, so the
// timer never fires during the test, and post the window a timer message for each
// step. Those that are about the timer itself let it run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>
#include <utility>

#include "resource.h"
#include "ui_driver.h"

#include <psapi.h>

namespace {

const std::wstring kSettings = L"Tarrowin設定";
const std::wstring kTitleEnd = L" - Velquist Tarrowin";
const std::wstring kSpace = L"\u3000";      // what both lines show at start
const wchar_t kByHand[] = L"2147483647";     // an interval that never runs out in a test

// Three cards in code page 932: 犬,いぬ / 猫,ねこ / 鳥,とり. The answer, the last
// field of its line, keeps the line's end, which shows as nothing.
const char kAnimals[] = "\x8c\xa2,\x82\xa2\x82\xca\r\n"
                        "\x94L,\x82\xcb\x82\xb1\r\n"
                        "\x92\xb9,\x82\xc6\x82\xe8\r\n";
// Two cards: 空,そら / 海,うみ
const char kNature[] = "\x8b\xf3,\x82\xbb\x82\xe7\r\n"
                       "\x8a" "C,\x82\xa4\x82\xdd\r\n";

struct Lines {
    std::wstring question;
    std::wstring answer;

    friend bool operator==(const Lines&, const Lines&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Lines& lines)
    {
        return out << "question \"" << ToUtf8(lines.question) << "\", answer \"" << ToUtf8(lines.answer) << "\"";
    }
};

// What the lines say while the deck holds no card.
const Lines kNoCards = {L"このファイルから問題を読み込めませんでした", L"1行に「問題,答え」（半角コンマ、Shift_JIS）"};

Lines Showing(HWND display)
{
    return {TextOf(display, IDC_QUESTION), TextOf(display, IDC_ANSWER)};
}

std::wstring TestName()
{
    return FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A question file of the test's own; returns its full path.
std::wstring QuestionFile(const std::wstring& name, const std::string& bytes)
{
    std::wstring folder = TestFolder() + L"files\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteFileBytes(folder + name, bytes);
    return folder + name;
}

// Fills in the settings dialog that is open and presses OK: the file, if one is
// given, through the open-file dialog, then the interval and the order.
void Confirm(Program& drill, const std::wstring& path, const wchar_t* interval, bool random = false)
{
    HWND settings = drill.WaitForWindow(kSettings);
    if (!path.empty())
        BrowseTo(drill, settings, IDC_BROWSE, path);
    TypeInto(settings, IDC_INTERVAL, interval);
    if (random)
        Click(settings, IDC_RANDOM);
    Click(settings, IDOK);
    WaitUntilGone(settings);
}

// The display window, on screen or not: the program's dialog with a question line.
HWND DisplayOf(const Program& drill)
{
    HWND display = nullptr;
    WaitUntil("the display window exists", [&] {
        for (HWND window : drill.Windows())
            if (GetDlgItem(window, IDC_QUESTION))
                display = window;
        return display != nullptr;
    });
    return display;
}

HWND ShownDisplayOf(const Program& drill)
{
    HWND display = DisplayOf(drill);
    WaitUntil("the display window shows", [&] { return IsShown(display); });
    return display;
}

std::wstring FileName(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

// One step of the cycle, as the card timer gives it; any timer counts.
void Tick(HWND display, WPARAM timerId = 100)
{
    PostMessageW(display, WM_TIMER, timerId, 0);
    Settle(display, IDC_CHANGE_SET);
}

// The questions of the next cards, each shown and then answered.
std::wstring DrawQuestions(HWND display, int cards)
{
    std::wstring questions;
    for (int card = 0; card < cards; ++card) {
        Tick(display);
        questions += Showing(display).question;
        Tick(display);
    }
    return questions;
}

// The step after what the window shows, in the cycle of kAnimals in file order.
Lines StepAfter(const Lines& shown)
{
    const Lines cards[] = {{L"犬", L"いぬ\n"}, {L"猫", L"ねこ\n"}, {L"鳥", L"とり\n"}};
    for (size_t card = 0; card < std::size(cards); ++card) {
        if (shown.question != cards[card].question)
            continue;
        if (shown.answer.empty())
            return cards[card];
        return {cards[(card + 1) % std::size(cards)].question, L""};
    }
    ADD_FAILURE() << "not a step of the cycle: " << shown;
    return {};
}

void WaitForLines(HWND display, const Lines& expected, DWORD timeoutMs = kTimeoutMs)
{
    std::string what = "the window shows " + ::testing::PrintToString(expected);
    WaitUntil(what.c_str(), [&] { return Showing(display) == expected; }, timeoutMs);
}

// Confirms the first settings and returns the display window once it shows.
HWND StartDrill(Program& drill, const std::wstring& path, const wchar_t* interval, bool random = false)
{
    Confirm(drill, path, interval, random);
    return ShownDisplayOf(drill);
}

// Presses 問題変更 and returns the settings dialog it opens.
HWND ChangeQuestions(const Program& drill, HWND display)
{
    Click(display, IDC_CHANGE_SET);
    return drill.WaitForWindow(kSettings);
}

// Confirms the settings of a change of questions, and returns once the drill
// start that ran them has finished.
void ConfirmChange(Program& drill, HWND display, const std::wstring& path, const wchar_t* interval)
{
    Confirm(drill, path, interval);
    Settle(display, IDC_CHANGE_SET);
}

// The settings dialog that a change of questions opens over the one already open.
HWND SecondSettingsDialog(const Program& drill, HWND first)
{
    HWND second = nullptr;
    WaitUntil("a second settings dialog opens", [&] {
        for (HWND window : drill.Windows())
            if (window != first && IsShown(window) && CaptionOf(window) == kSettings)
                second = window;
        return second != nullptr;
    });
    return second;
}

void CloseAndExpectExitCodeZero(Program& drill, HWND display)
{
    ClickCloseBox(display);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

}  // namespace

TEST(Drill, StartsWithTheSettingsDialogAloneAndClosingItEndsTheProgram)
{
    Program drill(L"tarrowin.exe");
    HWND settings = drill.WaitForWindow(kSettings);
    HWND display = drill.WindowNamed(L"Tarrowin");
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(IsShown(display));
    EXPECT_EQ(Showing(display), (Lines{kSpace, kSpace}));

    // The window ends without ever showing.
    ClickCloseBox(settings);
    bool shown = false;
    WaitUntil("the program exits", [&] {
        shown = shown || (IsWindow(display) && IsShown(display));
        return drill.HasExited();
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

TEST(Drill, OkWithoutAFileShowsTheErrorOwnedByTheHiddenWindowThenTheSettingsAgain)
{
    Program drill(L"tarrowin.exe");
    Confirm(drill, L"", L"1250");
    HWND error = drill.WaitForWindow(L"エラー");
    HWND display = DisplayOf(drill);

    EXPECT_EQ(TextOf(error, 0xFFFF), L"ファイルが開けません");
    EXPECT_EQ(GetWindow(error, GW_OWNER), display);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(error, IDOK)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(error, IDCANCEL)));
    EXPECT_EQ(SendMessageW(GetDlgItem(error, 0x0440), STM_GETICON, 0, 0), 0);     // no icon
    EXPECT_EQ(TextOf(display), kTitleEnd);
    EXPECT_FALSE(IsShown(display));

    Click(error, IDOK);
    HWND settings = drill.WaitForWindow(kSettings);
    EXPECT_FALSE(IsShown(display));
    ClickCloseBox(settings);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

TEST(Drill, GoesThroughThreeCardsInFileOrderAndBackToTheFirst)
{
    std::wstring path = QuestionFile(TestName() + L"動物.csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand);

    EXPECT_EQ(TextOf(display), FileName(path) + kTitleEnd);
    EXPECT_EQ(Showing(display), (Lines{kSpace, kSpace}));
    EXPECT_EQ(drill.Focused(), GetDlgItem(display, IDC_PAUSE));
    EXPECT_EQ(TextOf(display, IDC_PAUSE), L"一時停止");
    EXPECT_EQ(TextOf(display, IDC_CHANGE_SET), L"問題変更");

    // Every timer message is a step, whatever its timer.
    const struct {
        WPARAM timer;
        Lines shown;
    } steps[] = {
        {100, {L"犬", L""}}, {0, {L"犬", L"いぬ\n"}}, {1, {L"猫", L""}}, {99, {L"猫", L"ねこ\n"}},
        {101, {L"鳥", L""}}, {0xFFFF, {L"鳥", L"とり\n"}}, {100, {L"犬", L""}}, {12345, {L"犬", L"いぬ\n"}},
    };
    for (const auto& step : steps) {
        Tick(display, step.timer);
        EXPECT_EQ(Showing(display), step.shown) << "timer " << step.timer;
    }
    CloseAndExpectExitCodeZero(drill, display);
}

// Names as long as a path of 259 units leaves room for in a short folder: the title
// is the whole name followed by the program's, never cut short.
TEST(Drill, TheTitleHoldsTheWholeNameOfALongFile)
{
    const std::wstring folder = L"C:\\t\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    for (size_t length : {240, 254}) {
        SCOPED_TRACE(length);
        const std::wstring name = std::wstring(length - 4, L'a') + L".csv";
        WriteFileBytes(folder + name, kAnimals);
        Program drill(L"tarrowin.exe");
        HWND display = StartDrill(drill, folder + name, kByHand);
        EXPECT_EQ(TextOf(display), name + kTitleEnd);
        CloseAndExpectExitCodeZero(drill, display);
        DeleteFileW((folder + name).c_str());
    }
}

TEST(Drill, TheTimerStepsTheCycleByItself)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, L"300");
    WaitForLines(display, {L"犬", L""});
    WaitForLines(display, {L"犬", L"いぬ\n"});
    WaitForLines(display, {L"猫", L""});
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, RandomOrderDrawsTheSameSequenceInEveryRun)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand, true);

    EXPECT_EQ(DrawQuestions(display, 5), L"鳥鳥猫猫鳥");
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, PauseAndResumeKeepThePhase)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand);
    HWND pause = GetDlgItem(display, IDC_PAUSE);

    struct Round {
        const char* phase;
        bool byKey;     // the Space key on the focused button, or a click
    };
    const Round rounds[] = {
        {"answer due", false}, {"question due", true}, {"answer due, by key", true}, {"question due, by click", false},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.phase);
        Tick(display);
        const Lines held = Showing(display);
        for (const wchar_t* label : {L"再開", L"一時停止"}) {
            if (round.byKey) {
                ASSERT_EQ(drill.Focused(), pause);
                PressKey(pause, VK_SPACE);
            } else {
                Click(display, IDC_PAUSE);
            }
            Settle(display, IDC_CHANGE_SET);
            EXPECT_EQ(TextOf(display, IDC_PAUSE), label);
            EXPECT_EQ(Showing(display), held);
        }
        // The first step after the resume is the one that was due.
        Tick(display);
        EXPECT_EQ(Showing(display), StepAfter(held));
    }
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, PauseStopsTheTimerAndResumeWaitsAFullInterval)
{
    const DWORD interval = 500;
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, L"500");
    HWND pause = GetDlgItem(display, IDC_PAUSE);
    WaitForLines(display, {L"犬", L""});

    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "by key" : "by click");
        auto press = [&] {
            if (byKey)
                PressKey(pause, VK_SPACE);
            else
                Click(display, IDC_PAUSE);
            Settle(display, IDC_CHANGE_SET);
        };
        // Whatever showed when the pause took effect stays: a stopped timer only
        // shows by nothing happening for several periods.
        press();
        EXPECT_EQ(TextOf(display, IDC_PAUSE), L"再開");
        const Lines held = Showing(display);
        Sleep(3 * interval);
        EXPECT_EQ(Showing(display), held);

        DWORD resumed = GetTickCount();
        press();
        EXPECT_EQ(TextOf(display, IDC_PAUSE), L"一時停止");
        WaitUntil("the cycle moves on", [&] { return Showing(display) != held; });
        EXPECT_GE(GetTickCount() - resumed, interval - 20);
        EXPECT_EQ(Showing(display), StepAfter(held));
    }
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, ChangeOfQuestionsKeepsTheOldCardUntilTheFirstStepOfTheNewFile)
{
    std::wstring first = QuestionFile(TestName() + L"1.csv", kAnimals);
    std::wstring second = QuestionFile(TestName() + L"2.csv", kNature);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, first, kByHand);
    // Paused with an answer due.
    Tick(display);
    Click(display, IDC_PAUSE);
    Settle(display, IDC_CHANGE_SET);

    HWND settings = ChangeQuestions(drill, display);
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), first);
    EXPECT_EQ(Showing(display), (Lines{L"犬", L""}));
    ConfirmChange(drill, display, second, kByHand);

    EXPECT_EQ(TextOf(display), FileName(second) + kTitleEnd);
    EXPECT_EQ(Showing(display), (Lines{L"犬", L""}));
    // The new drill runs: the button pauses it again.
    EXPECT_EQ(TextOf(display, IDC_PAUSE), L"一時停止");
    Click(display, IDC_PAUSE);
    Settle(display, IDC_CHANGE_SET);
    EXPECT_EQ(TextOf(display, IDC_PAUSE), L"再開");
    Click(display, IDC_PAUSE);
    Settle(display, IDC_CHANGE_SET);
    // It starts with a question, from the new file's first card.
    Tick(display);
    EXPECT_EQ(Showing(display), (Lines{L"空", L""}));
    Tick(display);
    EXPECT_EQ(Showing(display), (Lines{L"空", L"そら\n"}));
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, NoStepComesWhileAChangeOfQuestionsIsBeingChosen)
{
    const DWORD interval = 50;
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, L"50");
    WaitForLines(display, {L"犬", L"いぬ\n"});

    HWND settings = ChangeQuestions(drill, display);
    const Lines held = Showing(display);
    Sleep(10 * interval);
    EXPECT_EQ(Showing(display), held);
    ClickCloseBox(settings);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

TEST(Drill, AFileOrderDrillAfterARandomOneTakesTheCardsInOrder)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand, true);
    Tick(display);
    Tick(display);

    Click(display, IDC_CHANGE_SET);
    ConfirmChange(drill, display, L"", kByHand);
    EXPECT_EQ(DrawQuestions(display, 4), L"犬猫鳥犬");
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, AFileThatFailsToOpenAfterAChangeLeavesTheOldCardAnEmptyDeckAndNoTimer)
{
    const DWORD interval = 50;
    std::wstring first = QuestionFile(TestName() + L"1.csv", kAnimals);
    std::wstring gone = QuestionFile(TestName() + L"消えた.csv", kNature);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, first, L"50");
    WaitForLines(display, {L"犬", L"いぬ\n"});

    // The file goes away between the choice and the loading.
    HWND settings = ChangeQuestions(drill, display);
    const Lines held = Showing(display);
    BrowseTo(drill, settings, IDC_BROWSE, gone);
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    TypeInto(settings, IDC_INTERVAL, L"50");
    Click(settings, IDOK);

    // While the error is up no step comes: the timer is stopped, which only shows by
    // nothing happening for several periods.
    HWND error = drill.WaitForWindow(L"エラー");
    EXPECT_EQ(TextOf(display), FileName(gone) + kTitleEnd);
    Sleep(10 * interval);
    EXPECT_EQ(Showing(display), held);
    Click(error, IDOK);

    // Back in the settings: a tick that comes now meets an empty deck, in either phase.
    settings = drill.WaitForWindow(kSettings);
    EXPECT_EQ(Showing(display), held);
    Tick(display);
    EXPECT_EQ(Showing(display), kNoCards);
    Tick(display);
    EXPECT_EQ(Showing(display), kNoCards);
    ClickCloseBox(settings);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

TEST(Drill, AWindowClosedWhileAFailingFileIsChosenEndsAfterTheErrorWithoutAskingAgain)
{
    std::wstring first = QuestionFile(TestName() + L"1.csv", kAnimals);
    std::wstring gone = QuestionFile(TestName() + L"2.csv", kNature);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, first, kByHand);

    HWND settings = ChangeQuestions(drill, display);
    ClickCloseBox(display);
    BrowseTo(drill, settings, IDC_BROWSE, gone);
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    Click(settings, IDOK);
    Click(drill.WaitForWindow(L"エラー"), IDOK);

    // The retry waits for the failed attempt to return, and by then the window has ended.
    bool askedAgain = false;
    WaitUntil("the program exits", [&] {
        askedAgain = askedAgain || drill.WindowNamed(kSettings) != nullptr;
        return drill.HasExited();
    });
    EXPECT_FALSE(askedAgain);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

// The card timer starts however many cards were read. Over a file that gives none
// its first step, and every step after, says so on both lines. Such files are
// common: commas typed with the input method on, tabs from a spreadsheet, UTF-16.
TEST(Drill, AFileWithoutCardsSaysSoOnBothLinesWhileTheTimerRuns)
{
    std::wstring animals = QuestionFile(TestName() + L".csv", kAnimals);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"empty", ""},
        {"no line with two fields", "\x8c\xa2\r\n,,\r\n\r\n"},
        {"ideographic comma", "\x8c\xa2\x81\x41\x82\xa2\x82\xca\r\n"},   // 犬、いぬ
        {"full-width comma", "\x8c\xa2\x81\x43\x82\xa2\x82\xca\r\n"},    // 犬，いぬ
        {"tab", "\x8c\xa2\t\x82\xa2\x82\xca\r\n"},
        {"UTF-16 with its byte-order mark", std::string("\xff\xfe\xac\x72,\0\x44\x30\x6c\x30\r\0\n\0", 14)},
    };
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, animals, L"50");
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        WaitForLines(display, {L"犬", L"いぬ\n"});
        ChangeQuestions(drill, display);
        ConfirmChange(drill, display, QuestionFile(TestName() + FromUtf8(file.name) + L".csv", file.bytes), L"50");
        WaitForLines(display, kNoCards);
        Tick(display);
        EXPECT_EQ(Showing(display), kNoCards);
        Tick(display);
        EXPECT_EQ(Showing(display), kNoCards);

        Click(display, IDC_CHANGE_SET);
        ConfirmChange(drill, display, animals, L"50");
    }
    // One line that makes a card among those that do not is enough for a drill.
    ChangeQuestions(drill, display);
    ConfirmChange(drill, display, QuestionFile(TestName() + L"one card.csv", files[2].bytes + "\x94L,\x82\xcb\x82\xb1\r\n"),
                  kByHand);
    EXPECT_EQ(DrawQuestions(display, 2), L"猫猫");
    Tick(display);
    EXPECT_EQ(Showing(display), (Lines{L"猫", L""}));
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, EscAndOtherCommandsDoNothingAndTheCloseBoxEndsIt)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand);
    Tick(display);

    PressKey(drill.Focused(), VK_ESCAPE);
    Settle(display, IDC_CHANGE_SET);
    // Only a click, notification code 0, of the two buttons acts.
    const struct {
        int id;
        WORD code;
    } commands[] = {
        {IDOK, 0}, {IDCANCEL, 0}, {IDC_PAUSE, 1}, {IDC_PAUSE, BN_DOUBLECLICKED},
        {IDC_CHANGE_SET, 1}, {IDC_CHANGE_SET, BN_DOUBLECLICKED},
    };
    // Each is looked at on its own: two that paused and resumed would end where they began.
    for (const auto& command : commands) {
        SCOPED_TRACE(testing::Message() << "control " << command.id << ", notification " << command.code);
        HWND from = command.code > 1 ? GetDlgItem(display, command.id) : nullptr;
        PostMessageW(display, WM_COMMAND, MAKEWPARAM(command.id, command.code), reinterpret_cast<LPARAM>(from));
        Settle(display, IDC_CHANGE_SET);
        EXPECT_TRUE(IsShown(display));
        EXPECT_EQ(TextOf(display, IDC_PAUSE), L"一時停止");
        EXPECT_EQ(drill.WindowNamed(kSettings), nullptr);
        EXPECT_FALSE(drill.HasExited());
    }
    Tick(display);
    EXPECT_EQ(Showing(display), (Lines{L"犬", L"いぬ\n"}));

    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, AnIntervalOfZeroStepsEveryTenMilliseconds)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, L"0");
    // Ten rounds of the three cards are 60 steps: 0.6 s at 10 ms a step, against
    // 18 s at 300 ms. Steps missed between two looks only cost another round.
    WaitForLines(display, {L"犬", L""});
    DWORD start = GetTickCount();
    for (int round = 0; round < 10; ++round) {
        WaitForLines(display, {L"鳥", L"とり\n"});
        WaitForLines(display, {L"犬", L""});
    }
    EXPECT_LT(GetTickCount() - start, 4000u);
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, WhileTheSettingsAreOpenTheWindowStaysLive)
{
    std::wstring first = QuestionFile(TestName() + L"1.csv", kAnimals);
    std::wstring second = QuestionFile(TestName() + L"2.csv", kNature);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, first, L"100");
    WaitForLines(display, {L"犬", L"いぬ\n"});

    // Changing questions stops the timer, but a pause and a resume start it again:
    // the old cards go on under the open settings dialog.
    HWND settings = ChangeQuestions(drill, display);
    Click(display, IDC_PAUSE);
    Settle(display, IDC_CHANGE_SET);
    EXPECT_EQ(TextOf(display, IDC_PAUSE), L"再開");
    Click(display, IDC_PAUSE);
    WaitForLines(display, {L"猫", L"ねこ\n"});
    EXPECT_TRUE(IsWindow(settings));

    ConfirmChange(drill, display, second, L"100");
    EXPECT_EQ(TextOf(display), FileName(second) + kTitleEnd);
    WaitForLines(display, {L"空", L"そら\n"});
    CloseAndExpectExitCodeZero(drill, display);
}

TEST(Drill, ClosingWhileTheSettingsAreOpenEndsOnceTheyAreDone)
{
    std::wstring first = QuestionFile(TestName() + L"1.csv", kAnimals);
    std::wstring second = QuestionFile(TestName() + L"2.csv", kNature);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, first, kByHand);

    HWND settings = ChangeQuestions(drill, display);
    ClickCloseBox(display);
    Settle(display, IDC_CHANGE_SET);
    EXPECT_TRUE(IsWindow(settings));
    EXPECT_FALSE(drill.HasExited());

    // The confirmed reload still runs to its end, then the program ends.
    Confirm(drill, second, kByHand);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

TEST(Drill, NestedChangesOfQuestionsFinishInnermostFirst)
{
    std::wstring first = QuestionFile(TestName() + L"1.csv", kAnimals);
    std::wstring second = QuestionFile(TestName() + L"2.csv", kNature);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, first, kByHand);

    HWND outer = ChangeQuestions(drill, display);
    Click(display, IDC_CHANGE_SET);
    HWND inner = SecondSettingsDialog(drill, outer);

    // The inner one loads the second file; the outer one, confirmed after it,
    // reloads whatever is chosen by then, the second file too.
    BrowseTo(drill, inner, IDC_BROWSE, second);
    Click(inner, IDOK);
    WaitUntilGone(inner);
    Settle(display, IDC_CHANGE_SET);
    EXPECT_EQ(TextOf(display), FileName(second) + kTitleEnd);
    EXPECT_EQ(TextOf(outer, IDC_CSV_PATH), first);

    Click(outer, IDOK);
    WaitUntilGone(outer);
    Settle(display, IDC_CHANGE_SET);
    Tick(display);
    EXPECT_EQ(Showing(display), (Lines{L"空", L""}));

    // Closing any of the nested dialogs ends the program once all are done.
    outer = ChangeQuestions(drill, display);
    Click(display, IDC_CHANGE_SET);
    inner = SecondSettingsDialog(drill, outer);
    ClickCloseBox(inner);
    WaitUntilGone(inner);
    EXPECT_FALSE(drill.HasExited());
    Click(outer, IDOK);
    EXPECT_EQ(drill.WaitForExit(), 0u);
}

// Thousands of steps and dozens of reloads in one run must not make the program
// grow: its memory and its window and drawing objects stay within a small bound.
TEST(Drill, ManyStepsAndReloadsKeepTheProgramsSize)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, L"0");

    struct Size {
        SIZE_T memory;
        DWORD drawingObjects;
        DWORD windowObjects;
    };
    auto measure = [&] {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(drill.handle(), &counters, sizeof counters);
        return Size{counters.PagefileUsage, GetGuiResources(drill.handle(), GR_GDIOBJECTS),
                    GetGuiResources(drill.handle(), GR_USEROBJECTS)};
    };
    auto reload = [&] {
        Click(display, IDC_CHANGE_SET);
        ConfirmChange(drill, display, L"", L"0");
    };
    auto steps = [&] {
        for (int step = 0; step < 500; ++step)
            PostMessageW(display, WM_TIMER, 100, 0);
        Settle(display, IDC_CHANGE_SET);
    };

    // A first round settles what is made once: the open-file dialog's pieces, caches.
    reload();
    steps();
    Size before = measure();
    for (int round = 0; round < 30; ++round) {
        reload();
        steps();
    }
    Size after = measure();
    printf("memory %u -> %u bytes, GDI objects %lu -> %lu, USER objects %lu -> %lu\n",
           static_cast<unsigned>(before.memory), static_cast<unsigned>(after.memory), before.drawingObjects,
           after.drawingObjects, before.windowObjects, after.windowObjects);

    EXPECT_LT(after.memory, before.memory + 2 * 1024 * 1024);
    EXPECT_LE(after.drawingObjects, before.drawingObjects + 10);
    EXPECT_LE(after.windowObjects, before.windowObjects + 10);
    EXPECT_EQ(TextOf(display), FileName(path) + kTitleEnd);
    CloseAndExpectExitCodeZero(drill, display);
}

// Font descriptions compare whole; the probe leaves nothing after the face name.
static bool operator==(const LOGFONTW& a, const LOGFONTW& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

static void PrintTo(const LOGFONTW& font, std::ostream* out)
{
    *out << "height " << font.lfHeight << ", width " << font.lfWidth << ", escapement " << font.lfEscapement
         << ", orientation " << font.lfOrientation << ", weight " << font.lfWeight << ", italic "
         << int(font.lfItalic) << ", underline " << int(font.lfUnderline) << ", strike-out "
         << int(font.lfStrikeOut) << ", charset " << int(font.lfCharSet) << ", precision "
         << int(font.lfOutPrecision) << ", clipping " << int(font.lfClipPrecision) << ", quality "
         << int(font.lfQuality) << ", pitch and family " << int(font.lfPitchAndFamily) << ", face \""
         << ToUtf8(font.lfFaceName) << "\"";
}

TEST(Drill, BothLinesShowInOneFontOf28UnitsInMeiryo)
{
    std::wstring path = QuestionFile(TestName() + L".csv", kAnimals);
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand);

    ControlFont question = FontOf(drill, display, IDC_QUESTION);
    ControlFont answer = FontOf(drill, display, IDC_ANSWER);
    EXPECT_NE(question.handle, nullptr);
    EXPECT_EQ(answer.handle, question.handle);

    // A positive height, matched against the cell; the platform's defaults elsewhere.
    const LOGFONTW expected = {28, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, L"メイリオ"};
    EXPECT_EQ(question.logFont, expected);
    EXPECT_EQ(answer.logFont, expected);
    CloseAndExpectExitCodeZero(drill, display);
}

// Marks where a picture differs from its background, the colour of its top left
// pixel, cut to the rectangle around them: the text a line shows, wherever in
// the line it stands.
static Picture InkOf(const Picture& picture)
{
    const COLORREF background = picture.At(0, 0);
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Picture ink;
    if (right < 0)
        return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink.pixels.push_back(picture.At(x, y) != background);
    return ink;
}

static void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.width << " x " << picture.height << " pixels";
    for (int y = 0; y < picture.height && picture.width <= 200; ++y) {
        *out << "\n";
        for (int x = 0; x < picture.width; ++x)
            *out << (picture.At(x, y) ? '#' : '.');
    }
}

// The text drawn in the line's font and colours, centred and wrapped at word ends
// as the line draws it; prefix DT_NOPREFIX draws every & as it is, 0 takes an &
// as the mark of the letter after it.
static Picture Drawn(const std::wstring& text, const LOGFONTW& logFont, const Picture& line, UINT prefix)
{
    return Paint(line.width, line.height, [&](HDC picture) {
        HBRUSH background = CreateSolidBrush(line.At(0, 0));
        RECT area = {0, 0, line.width, line.height};
        FillRect(picture, &area, background);
        DeleteObject(background);
        HFONT font = CreateFontIndirectW(&logFont);
        HGDIOBJ old = SelectObject(picture, font);
        SetTextColor(picture, GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(picture, TRANSPARENT);
        DrawTextW(picture, text.c_str(), -1, &area, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | prefix);
        SelectObject(picture, old);
        DeleteObject(font);
    });
}

// A card's & is part of its text: the lines show it, and take it for no mark of
// the letter after it, as a button's label would. (Wine's drawing keeps a lone &
// at the end, which Windows drops: the cases have theirs elsewhere.)
TEST(Drill, BothLinesShowAnAmpersandAsItIs)
{
    std::wstring path = QuestionFile(TestName() + L".csv", "Q&A,R&&D\r\n&&&,A & B\r\n");
    Program drill(L"tarrowin.exe");
    HWND display = StartDrill(drill, path, kByHand);
    const LOGFONTW font = FontOf(drill, display, IDC_QUESTION).logFont;

    for (const Lines& card : {Lines{L"Q&A", L"R&&D\n"}, Lines{L"&&&", L"A & B\n"}}) {
        Tick(display);
        Tick(display);
        ASSERT_EQ(Showing(display), card);
        for (auto [id, text] : {std::pair{IDC_QUESTION, card.question}, std::pair{IDC_ANSWER, card.answer}}) {
            SCOPED_TRACE(ToUtf8(text));
            Picture line = PictureOf(GetDlgItem(display, id));
            Picture asItIs = InkOf(Drawn(text, font, line, DT_NOPREFIX));
            ASSERT_NE(asItIs, InkOf(Drawn(text, font, line, 0))) << "the & makes no difference here";
            EXPECT_EQ(InkOf(line), asItIs);
        }
    }
    CloseAndExpectExitCodeZero(drill, display);
}
