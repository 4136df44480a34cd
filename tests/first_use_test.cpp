// What a process sees the first time it draws a random card or reads a file. Each
// case runs in a new process of this program, so each starts with the random
// source at its first value and no locale selected, however the tests are run.

#include <iterator>
#include <string>
#include <vector>

#include "question_file.h"
#include "question_reader.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct Drill {
    bool random;
    int cards;
    std::vector<int> drawn;     // -1: the deck was empty and both texts are
};

struct DrillRun {
    const char* name;
    std::vector<Drill> drills;
};

// The source's first values are 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358.
const DrillRun kRuns[] = {
    {"five cards", {{true, 5, {1, 2, 4, 0, 4, 4, 3, 3}}}},
    {"three cards", {{true, 3, {2, 2, 1, 1, 2, 1, 0, 0}}}},
    {"a later drill goes on with the sequence", {{true, 5, {1, 2, 4}}, {true, 5, {0}}}},
    {"file order takes no values", {{true, 5, {1}}, {false, 3, {0, 1, 2, 0}}, {true, 5, {2}}}},
    {"an empty deck takes no values", {{true, 0, {-1, -1, -1}}, {true, 5, {1}}}},
    {"one card takes a value each draw", {{true, 1, {0, 0}}, {true, 5, {4}}}},
};

void DrawAll(const DrillRun& run)
{
    QuestionDeck deck;
    for (const Drill& drill : run.drills) {
        deck.Clear();
        deck.randomOrder = drill.random;
        deck.nextIndex = 0;
        for (int card = 0; card < drill.cards; ++card) {
            std::u16string text = u"card " + std::u16string(1, static_cast<char16_t>(u'0' + card));
            deck.AddItem(text.c_str(), (text + u" answer").c_str());
        }
        std::vector<int> drawn;
        for (size_t draw = 0; draw < drill.drawn.size(); ++draw) {
            deck.DrawNext();
            std::u16string question = deck.questionText;
            drawn.push_back(question.empty() ? -1 : question.back() - u'0');
            EXPECT_EQ(std::u16string(deck.answerText), question.empty() ? u"" : question + u" answer");
        }
        EXPECT_EQ(drawn, drill.drawn) << run.name;
    }
}

TEST(FirstRandomDraws, FollowTheFixedSequenceFromTheProcessStart)
{
    if (int only = FreshProcessCase(); only >= 0) {
        DrawAll(kRuns[only]);
        return;
    }
    for (size_t run = 0; run < std::size(kRuns); ++run)
        EXPECT_EQ(RunInAFreshProcess(static_cast<int>(run)), 0) << kRuns[run].name << ": see the output above";
}

TEST(FirstRead, DecodesOneByteToOneUnitUntilTheJapaneseLocaleIsSelected)
{
    if (FreshProcessCase() < 0) {
        EXPECT_EQ(RunInAFreshProcess(0), 0) << "see the output above";
        return;
    }
    const std::string line = "\x8C\xA2,\x82\xA2\x82\xCA\r\n";   // 犬,いぬ in code page 932
    std::string everyByte = "q,";
    std::u16string everyUnit;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != ',' && byte != '\n' && byte != '\r' && byte != 0x1A) {
            everyByte += static_cast<char>(byte);
            everyUnit += static_cast<char16_t>(byte);
        }
    }
    const std::string file = line + everyByte;
    QuestionDeck deck;
    ReadQuestionBytes(reinterpret_cast<const unsigned char*>(file.data()), file.size(), deck);
    EXPECT_EQ(deck.items, (Cards{{u"\u008C\u00A2", u"\u0082\u00A2\u0082\u00CA\n"}, {u"q", everyUnit}}));

    ASSERT_TRUE(SelectJapaneseLocale());
    deck.Clear();
    ReadQuestionBytes(reinterpret_cast<const unsigned char*>(line.data()), line.size(), deck);
    EXPECT_EQ(deck.items, (Cards{{u"犬", u"いぬ\n"}}));
}

#ifdef _WIN32
// Windows 10 and 11 can be set to use UTF-8 for programs that are not Unicode.
// Asked for a locale's ANSI code page, such a Windows answers 65001 instead of
// the locale's own; from version 1903 on it tells the locale's own when asked
// for the legacy one (LOCALE_IUSEUTF8LEGACYACP), which older Windows and Wine
// fail. Wine has no such setting, so the test stands in for the platform where
// the reader asks it: at the import of GetLocaleInfoA.
extern "C" decltype(&GetLocaleInfoA) importedGetLocaleInfoA __asm__("__imp__GetLocaleInfoA@16");

constexpr LCTYPE kLegacyAnsiCodePage = 0x666;

// An answer of the platform: null for its own, empty for failing the question.
struct LocaleAnswers {
    const char* name;
    const char* languageAbbreviation;
    const char* ansiCodePage;
    const char* legacyAnsiCodePage;
    bool japanese;                      // the files then decode as code page 932
};

const LocaleAnswers kWindows[] = {
    {"Wine, or a Windows without the UTF-8 setting", nullptr, nullptr, nullptr, true},
    {"Windows 10 or 11 using UTF-8 for programs that are not Unicode", nullptr, "65001", "932", true},
    {"a Windows using UTF-8 that cannot tell the locale's own code page", nullptr, "65001", "", false},
    {"a Windows that tells the locale no code page", nullptr, "", "", false},
    {"a Windows without the Japanese locale", "", nullptr, nullptr, false},
};

const LocaleAnswers* g_answers;
decltype(&GetLocaleInfoA) g_platformGetLocaleInfoA;

int WINAPI AnswerGetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    const char* answer = type == LOCALE_SABBREVLANGNAME        ? g_answers->languageAbbreviation
                         : type == LOCALE_IDEFAULTANSICODEPAGE ? g_answers->ansiCodePage
                         : type == kLegacyAnsiCodePage         ? g_answers->legacyAnsiCodePage
                                                               : nullptr;
    if (!answer)
        return g_platformGetLocaleInfoA(locale, type, data, size);
    if (!*answer) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return lstrlenA(lstrcpynA(data, answer, size)) + 1;
}

TEST(FirstRead, DecodesAsCodePage932WhereverWindowsTellsTheLocalesOwnCodePage)
{
    const int only = FreshProcessCase();
    if (only < 0) {
        for (size_t windows = 0; windows < std::size(kWindows); ++windows)
            EXPECT_EQ(RunInAFreshProcess(static_cast<int>(windows)), 0) << kWindows[windows].name << ": see the output above";
        return;
    }
    g_answers = &kWindows[only];
    DWORD protection;
    ASSERT_TRUE(VirtualProtect(&importedGetLocaleInfoA, sizeof importedGetLocaleInfoA, PAGE_READWRITE, &protection));
    g_platformGetLocaleInfoA = importedGetLocaleInfoA;
    importedGetLocaleInfoA = AnswerGetLocaleInfoA;

    EXPECT_EQ(SelectJapaneseLocale(), g_answers->japanese);
    const std::string line = "\x8C\xA2,\x82\xA2\x82\xCA\r\n";   // 犬,いぬ in code page 932
    QuestionDeck deck;
    ReadQuestionBytes(reinterpret_cast<const unsigned char*>(line.data()), line.size(), deck);
    EXPECT_EQ(deck.items, g_answers->japanese ? (Cards{{u"犬", u"いぬ\n"}})
                                              : (Cards{{u"\u008C\u00A2", u"\u0082\u00A2\u0082\u00CA\n"}}));
}
#endif

} // namespace
