// The settings dialog, used as a person uses it, in the test host that runs it the
// way the drill start does: again after every OK, until it is closed. After each
// run the host prints the result and the settings.
#include <gtest/gtest.h>

#include <ostream>

#include "resource.h"
#include "ui_driver.h"

namespace {

// The caption every test waits for to find the settings dialog; each OK reopens a window with this
// same caption, so tests look it up again after each OK instead of reusing the old handle.
const std::wstring kCaption = L"Tarrowin設定";

// One line the host prints after each run of the dialog, with its fields in this order. The
// defaulted == compares all five fields, so a test that expects a whole Outcome also checks the
// path and the title.
struct Outcome {
    int result;
    int intervalMs;
    int randomChosen;
    std::wstring path;
    std::wstring title;

    friend bool operator==(const Outcome&, const Outcome&) = default;
    // Lets gtest print both sides when an expectation fails, with the wide strings converted
    // through ToUtf8.
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o)
    {
        return out << "result " << o.result << ", interval " << o.intervalMs << ", random " << o.randomChosen
                   << ", path \"" << ToUtf8(o.path) << "\", title \"" << ToUtf8(o.title) << "\"";
    }
};

// What the host printed after the dialog ended.
Outcome NextOutcome(Program& host)
{
    // The line is five tab-separated fields. For example, "0\t500\t1\tC:\\f\\q.csv\tq.csv" gives
    // result 0, interval 500, random 1, the full path, and the title q.csv.
    std::wstring line = FromUtf8(host.ReadLine());
    std::wstring field[5];
    for (int i = 0, start = 0; i < 5; ++i) {
        size_t end = line.find(L'\t', start);
        // On the fifth field no tab follows, so find gives npos and substr takes the rest of the
        // line as the title.
        field[i] = line.substr(start, end == std::wstring::npos ? end : end - start);
        // Steps past the tab just found, so the next field starts on its first character.
        start = static_cast<int>(end + 1);
    }
    // _wtoi yields 0 for a field that is not a number.
    return {_wtoi(field[0].c_str()), _wtoi(field[1].c_str()), _wtoi(field[2].c_str()), field[3], field[4]};
}

// A question file of the test's own, so that tests running side by side do not share one.
std::wstring MakeQuestionFile(const std::wstring& name)
{
    // The folder is created on every call, and the result is not checked, so a folder left by an
    // earlier test does not stop this one.
    std::wstring folder = TestFolder() + L"files\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteFileBytes(folder + name, "\x8c\xa2,\x82\xa2\x82\xca\r\n");    // 犬,いぬ
    // The full path is what the dialog's path field and the printed path are compared with.
    return folder + name;
}

// The running test's name keeps each test's files apart and is used to build the expected title.
std::wstring TestName()
{
    return FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The close box ends the host's loop: it prints a last outcome with result 1 and exits with code
// 0. The outcome is read before waiting for the exit.
void CloseAndExpectExit(Program& host, HWND settings)
{
    ClickCloseBox(settings);
    EXPECT_EQ(NextOutcome(host).result, 1);
    EXPECT_EQ(host.WaitForExit(), 0u);
}

}  // namespace

TEST(SettingsDialog, FirstOpeningShowsTheDefaultsWithTheFocusOnOk)
{
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);

    // Nothing has been chosen yet, so the path is empty, and the interval shows its default of
    // 1250 ms with file order selected.
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), L"");
    EXPECT_EQ(TextOf(settings, IDC_INTERVAL), L"1250");
    EXPECT_TRUE(IsChecked(settings, IDC_IN_ORDER));
    EXPECT_FALSE(IsChecked(settings, IDC_RANDOM));
    EXPECT_EQ(host.Focused(), GetDlgItem(settings, IDOK));
    EXPECT_EQ(TextOf(settings, IDC_BROWSE), L"参照");
    EXPECT_EQ(TextOf(settings, IDC_RANDOM), L"ランダム");
    EXPECT_EQ(TextOf(settings, IDC_IN_ORDER), L"順番");

    // Closing stores nothing.
    ClickCloseBox(settings);
    // Closed before any OK: result 1 with a zero interval, no order and no file, so nothing was
    // stored.
    EXPECT_EQ(NextOutcome(host), (Outcome{1, 0, 0, L"", L""}));
    EXPECT_EQ(host.WaitForExit(), 0u);
}

TEST(SettingsDialog, OkKeepsTheChoicesAndTheNextOpeningStartsAfreshButForTheFile)
{
    std::wstring path = MakeQuestionFile(TestName() + L"漢字.csv");
    // The title is the file's name without its folder, as the host prints it.
    std::wstring title = TestName() + L"漢字.csv";
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);

    BrowseTo(host, settings, IDC_BROWSE, path);
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), path);
    TypeInto(settings, IDC_INTERVAL, L"500");
    Click(settings, IDC_RANDOM);
    Click(settings, IDOK);
    // OK gives result 0 and stores all of the choices.
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 500, 1, path, title}));

    settings = host.WaitForWindow(kCaption);
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), path);
    // The interval and the order go back to their defaults on each opening; only the path carries
    // over.
    EXPECT_EQ(TextOf(settings, IDC_INTERVAL), L"1250");
    EXPECT_TRUE(IsChecked(settings, IDC_IN_ORDER));
    EXPECT_FALSE(IsChecked(settings, IDC_RANDOM));

    // The close box leaves the interval and the order as they were.
    ClickCloseBox(settings);
    // Result 1 from the close box, but the values stored by the earlier OK are still printed.
    EXPECT_EQ(NextOutcome(host), (Outcome{1, 500, 1, path, title}));
    EXPECT_EQ(host.WaitForExit(), 0u);
}

TEST(SettingsDialog, OkTakesTheIntervalFieldAsASignedNumber)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;   // the field takes digits only
        int stored;
    };
    // Each typed text is shown as the digits-only field keeps it and stored as a number. "12a3"
    // keeps 123, "-40" loses its sign and stores 40, and one past 2147483647 stores 0.
    const Case cases[] = {
        {L"", L"", 0},
        {L"0", L"0", 0},
        {L"500", L"500", 500},
        {L"12a3", L"123", 123},
        {L"-40", L"40", 40},
        {L"2147483647", L"2147483647", 2147483647},
        {L"2147483648", L"2147483648", 0},    // too large for the number: none
    };
    Program host(L"settings_host.exe");
    // One host serves every case, because each OK reopens the dialog.
    for (const Case& c : cases) {
        // Failures are labelled with the typed text, so the failing case can be told apart.
        SCOPED_TRACE(ToUtf8(c.typed));
        HWND settings = host.WaitForWindow(kCaption);
        TypeInto(settings, IDC_INTERVAL, c.typed);
        EXPECT_EQ(TextOf(settings, IDC_INTERVAL), c.shown);
        Click(settings, IDOK);
        EXPECT_EQ(NextOutcome(host).intervalMs, c.stored);
    }
    CloseAndExpectExit(host, host.WaitForWindow(kCaption));
}

TEST(SettingsDialog, OkWithoutAFileAcceptsAnEmptyPathAndATypedPathIsIgnored)
{
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);
    // The path field does not take typed text as a choice; only a file chosen through 参照 is
    // stored.
    TypeInto(settings, IDC_CSV_PATH, L"C:\\typed.csv");
    Click(settings, IDOK);
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 1250, 0, L"", L""}));

    std::wstring path = MakeQuestionFile(TestName() + L".csv");
    settings = host.WaitForWindow(kCaption);
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), L"");
    BrowseTo(host, settings, IDC_BROWSE, path);
    TypeInto(settings, IDC_CSV_PATH, L"C:\\typed.csv");
    Click(settings, IDOK);
    // A path typed after browsing does not replace the file that was chosen.
    EXPECT_EQ(NextOutcome(host).path, path);

    settings = host.WaitForWindow(kCaption);
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), path);
    CloseAndExpectExit(host, settings);
}

TEST(SettingsDialog, BrowseAsksForOneExistingCsvFileInTheSettingsOwnBuffers)
{
    // With this flag the host prints the open-file request it makes, as one line, before the
    // dialog appears.
    Program host(L"settings_host.exe", L"--show-requests");
    HWND settings = host.WaitForWindow(kCaption);
    Click(settings, IDC_BROWSE);
    // The whole record: 88 bytes in its current form, one filter pair and the list's
    // end, 260 units for each buffer, only the two flags (0x1000 | 0x4), and no owner,
    // so the settings dialog stays usable while the open-file dialog is up.
    EXPECT_EQ(host.ReadLine(),
              "request size 88 owner 0 instance 0 filter \"CSV(*.csv)|*.csv||\" custom filter 0 0 index 1 "
              "file g_csvPath 260 title g_csvTitle 260 folder null caption null flags 0x1004 offsets 0 0 "
              "extension null data 0 hook 0 template 0 reserved 0 0 flags 0x0");
    HWND open = WaitForOpenFileDialog(host);
    // Having no owner is what leaves the settings dialog usable while the open-file dialog is up.
    EXPECT_EQ(GetWindow(open, GW_OWNER), nullptr);
    CancelFileDialog(open);
    // The open-file dialog must be gone before the settings dialog is closed, so the host can
    // reach its exit.
    WaitUntilGone(open);
    CloseAndExpectExit(host, settings);
}

TEST(SettingsDialog, OnlyAClickOfOkOrBrowseActs)
{
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);
    const struct {
        int id;
        WORD code;
    } commands[] = {
        {IDOK, 1}, {IDOK, BN_DOUBLECLICKED}, {IDC_BROWSE, 1}, {IDC_BROWSE, BN_DOUBLECLICKED}, {IDCANCEL, 0},
    };
    for (const auto& command : commands) {
        HWND from = command.code > 1 ? GetDlgItem(settings, command.id) : nullptr;
        PostMessageW(settings, WM_COMMAND, MAKEWPARAM(command.id, command.code), reinterpret_cast<LPARAM>(from));
    }
    // Posted messages are only queued, so the checks come after Settle.
    Settle(settings, IDOK);
    EXPECT_TRUE(IsWindow(settings));
    // Any other top-level window of the host would be a dialog opened by one of the posted
    // commands.
    for (HWND window : host.Windows())
        EXPECT_EQ(window, settings) << "another dialog opened";
    CloseAndExpectExit(host, settings);
}

TEST(SettingsDialog, EnterPressesOkAndEscDoesNothing)
{
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);

    // Esc goes to the focused control, which is OK at first opening, and must leave the dialog
    // open.
    PressKey(host.Focused(), VK_ESCAPE);
    Settle(settings, IDOK);
    EXPECT_TRUE(IsWindow(settings));

    // Enter in the interval field presses the default button, OK.
    TypeInto(settings, IDC_INTERVAL, L"800");
    PressKey(GetDlgItem(settings, IDC_INTERVAL), VK_RETURN);
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 800, 0, L"", L""}));

    settings = host.WaitForWindow(kCaption);
    // Enter on the focused OK with nothing changed stores the defaults: 1250 ms and file order.
    PressKey(host.Focused(), VK_RETURN);
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 1250, 0, L"", L""}));
    CloseAndExpectExit(host, host.WaitForWindow(kCaption));
}

TEST(SettingsDialog, TheTwoOrdersExcludeEachOther)
{
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);
    struct Step {
        int clicked;
        bool random;
        bool inOrder;
    };
    // Each step clicks one button, then checks that exactly one of the two is selected.
    const Step steps[] = {
        {IDC_RANDOM, true, false},
        {IDC_RANDOM, true, false},   // clicking the selected one keeps it
        {IDC_IN_ORDER, false, true},
        {IDC_IN_ORDER, false, true},
        {IDC_RANDOM, true, false},
    };
    for (const Step& step : steps) {
        Click(settings, step.clicked);
        Settle(settings, IDOK);
        EXPECT_EQ(IsChecked(settings, IDC_RANDOM), step.random);
        EXPECT_EQ(IsChecked(settings, IDC_IN_ORDER), step.inOrder);
    }
    Click(settings, IDOK);
    // The last step selected random, so the OK stores 1.
    EXPECT_EQ(NextOutcome(host).randomChosen, 1);
    // The next opening is in file order again, and its OK stores that.
    Click(host.WaitForWindow(kCaption), IDOK);
    EXPECT_EQ(NextOutcome(host).randomChosen, 0);
    CloseAndExpectExit(host, host.WaitForWindow(kCaption));
}

TEST(SettingsDialog, BrowsingAgainStartsFromTheChoiceAndCancelKeepsIt)
{
    std::wstring path = MakeQuestionFile(TestName() + L".csv");
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);
    BrowseTo(host, settings, IDC_BROWSE, path);

    Click(settings, IDC_BROWSE);
    HWND open = WaitForOpenFileDialog(host);
    // The second open-file dialog starts with the chosen file's name already in its name field.
    EXPECT_EQ(FileNameIn(open), TestName() + L".csv");
    CancelFileDialog(open);
    WaitUntilGone(open);
    // Cancelling leaves the earlier choice in the path field.
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), path);

    Click(settings, IDOK);
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 1250, 0, path, TestName() + L".csv"}));
    CloseAndExpectExit(host, host.WaitForWindow(kCaption));
}

// The open-file dialog has no owner, so 参照 can be pressed again while it is open.
// What the inner one chose stays when the outer one is cancelled.
TEST(SettingsDialog, CancellingAnOpenFileDialogKeepsTheChoiceMadeInAnotherOverIt)
{
    std::wstring first = MakeQuestionFile(TestName() + L"1.csv");
    std::wstring second = MakeQuestionFile(TestName() + L"2.csv");
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);
    BrowseTo(host, settings, IDC_BROWSE, first);

    Click(settings, IDC_BROWSE);
    HWND outer = WaitForOpenFileDialog(host);
    Click(settings, IDC_BROWSE);
    HWND inner = WaitForOpenFileDialog(host, outer);
    ChooseFileIn(inner, second);
    WaitUntilGone(inner);
    // The inner dialog's choice reaches the path field even while the outer dialog is still open.
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), second);

    CancelFileDialog(outer);
    WaitUntilGone(outer);
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), second);
    Click(settings, IDOK);
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 1250, 0, second, TestName() + L"2.csv"}));
    CloseAndExpectExit(host, host.WaitForWindow(kCaption));
}

TEST(SettingsDialog, ClosingAfterChoosingAFileKeepsTheFile)
{
    std::wstring path = MakeQuestionFile(TestName() + L".csv");
    Program host(L"settings_host.exe");
    HWND settings = host.WaitForWindow(kCaption);
    BrowseTo(host, settings, IDC_BROWSE, path);
    ClickCloseBox(settings);
    // Closing stores no interval and no order, but the chosen file was kept as soon as it was
    // chosen.
    EXPECT_EQ(NextOutcome(host), (Outcome{1, 0, 0, path, TestName() + L".csv"}));
    EXPECT_EQ(host.WaitForExit(), 0u);
}

TEST(SettingsDialog, AChoiceThatDoesNotFitLeavesTheLastOne)
{
    std::wstring first = MakeQuestionFile(TestName() + L"1.csv");
    std::wstring second = MakeQuestionFile(TestName() + L"2.csv");
    // The flag's name says it makes the host's second file choice not fit.
    Program host(L"settings_host.exe", L"--second-choice-does-not-fit");
    HWND settings = host.WaitForWindow(kCaption);
    BrowseTo(host, settings, IDC_BROWSE, first);
    BrowseTo(host, settings, IDC_BROWSE, second);
    // The choice that does not fit is dropped, and the first file stays in the path field.
    EXPECT_EQ(TextOf(settings, IDC_CSV_PATH), first);
    Click(settings, IDOK);
    EXPECT_EQ(NextOutcome(host), (Outcome{0, 1250, 0, first, TestName() + L"1.csv"}));
    CloseAndExpectExit(host, host.WaitForWindow(kCaption));
}
