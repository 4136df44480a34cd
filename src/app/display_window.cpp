#include "display_window.h"

#include <wchar.h>

#include <iterator>

#include "drill_settings.h"
#include "question_file.h"
#include "resource.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the deck's texts are the platform's UTF-16");

HINSTANCE g_hInstance;
bool g_paused;
bool g_showQuestionNext = true;

// What follows the question file's name in the window's title.
constexpr wchar_t kTitleSuffix[] = L" - Velquist Tarrowin";

// What the lines say while the deck holds no card, rather than nothing: a file
// gives none when its commas are full-width (、 or ，), when it is UTF-16 or
// separated by tabs, or when it is not on the machine at all.
constexpr wchar_t kNoCards[] = L"このファイルから問題を読み込めませんでした";
constexpr wchar_t kCardLine[] = L"1行に「問題,答え」（半角コンマ、Shift_JIS）";

static QuestionDeck& Deck()
{
    // Made on the window's first message and freed when the program exits.
    static QuestionDeck deck;   // GCOVR_EXCL_BR_LINE: a guard against other threads; there are none
    return deck;
}

// The deck's texts as the platform takes them.
static const wchar_t* Wide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

// The platform raises a period below 10 ms to 10 ms and lowers one above
// 2^31 - 1 ms to that: an interval of 0 steps every 10 ms, a negative one
// practically never. A timer started again begins a full period afresh.
static void StartCardTimer(HWND window)
{
    SetTimer(window, ID_CARD_TIMER, static_cast<UINT>(g_intervalMs), nullptr);
}

// The file's name followed by the program's. The buffer holds the longest name
// the settings keep and the whole suffix, so a title is never cut short.
template <size_t Capacity>
static void BuildTitle(wchar_t (&title)[Capacity])
{
    static_assert(Capacity >= std::size(g_csvTitle) - 1 + std::size(kTitleSuffix));
    size_t length = wcsnlen(g_csvTitle, std::size(g_csvTitle) - 1);
    wmemcpy(title, g_csvTitle, length);
    wmemcpy(title + length, kTitleSuffix, std::size(kTitleSuffix));
}

static void StartUp(HWND window)
{
    SelectJapaneseLocale();
    // Made once and kept for the life of the process.
    HFONT font = CreateFontW(28, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, L"メイリオ");
    SendMessageW(GetDlgItem(window, IDC_QUESTION), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(GetDlgItem(window, IDC_ANSWER), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The whole first drill start, settings dialog included, runs before the
    // window is ever shown: the user sees the settings dialog alone.
    SendMessageW(window, WM_START_DRILL, 0, 0);
}

static BOOL StartDrill(HWND window, QuestionDeck& deck)
{
    KillTimer(window, ID_CARD_TIMER);
    // The settings dialog has no owner, so this window stays live while it is
    // open: its buttons, close box and timer go on working, and a change of
    // questions runs another drill start inside this one. Nothing read before
    // the dialog is used after it.
    if (DialogBoxParamW(g_hInstance, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, SettingsDialogProc, 0) != 0) {
        EndDialog(window, 0);
        return FALSE;
    }
    SetDlgItemTextW(window, IDC_PAUSE, L"一時停止");
    g_paused = false;
    g_showQuestionNext = true;
    deck.Clear();
    deck.randomOrder = g_randomChosen != 0;
    deck.nextIndex = 0;

    // The title names the file even when it then fails to open.
    wchar_t title[kPathCapacity - 1 + std::size(kTitleSuffix)];
    BuildTitle(title);
    SetWindowTextW(window, title);

    if (!ReadQuestionFile(g_csvPath, deck)) {
        MessageBoxW(window, L"ファイルが開けません", L"エラー", MB_OK);
        // Posted, not sent: the settings dialog comes back once this attempt has
        // returned, so failed attempts never nest.
        PostMessageW(window, WM_START_DRILL, 0, 0);
        return FALSE;
    }
    StartCardTimer(window);
    return TRUE;
}

static void OnTick(HWND window, QuestionDeck& deck)
{
    const wchar_t* question = nullptr;     // null: the question line stays
    const wchar_t* answer;
    if (g_showQuestionNext) {
        deck.DrawNext();
        question = Wide(deck.questionText);
        answer = L"";
    } else {
        answer = Wide(deck.answerText);
    }
    g_showQuestionNext = !g_showQuestionNext;
    if (deck.items.empty()) {
        question = kNoCards;
        answer = kCardLine;
    }
    if (question)
        SetDlgItemTextW(window, IDC_QUESTION, question);
    SetDlgItemTextW(window, IDC_ANSWER, answer);
}

static void TogglePause(HWND window)
{
    if (g_paused) {
        StartCardTimer(window);
        SetDlgItemTextW(window, IDC_PAUSE, L"一時停止");
        g_paused = false;
    } else {
        KillTimer(window, ID_CARD_TIMER);
        SetDlgItemTextW(window, IDC_PAUSE, L"再開");
        g_paused = true;
    }
}

INT_PTR CALLBACK DisplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    QuestionDeck& deck = Deck();
    switch (message) {
    case WM_INITDIALOG:
        StartUp(window);
        return TRUE;

    case WM_CLOSE:
        // Takes effect once control is back in this window's own loop: a drill
        // start running underneath finishes first.
        EndDialog(window, 0);
        return TRUE;

    case WM_COMMAND:
        // The whole wParam is compared, so only clicks act. OK and Cancel (Esc)
        // do nothing: the window closes only through WM_CLOSE.
        if (wParam == IDC_PAUSE)
            TogglePause(window);
        else if (wParam == IDC_CHANGE_SET)
            SendMessageW(window, WM_START_DRILL, 0, 0);
        return TRUE;

    case WM_TIMER:
        OnTick(window, deck);
        return FALSE;

    case WM_START_DRILL:
        return StartDrill(window, deck);
    }
    return FALSE;
}
