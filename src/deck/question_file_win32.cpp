// Question files on Windows: the platform opens and reads the file, and its own
// converter for the Japanese locale's code page fills the reader's tables.
#include "question_file.h"

#include <windows.h>

#include <cstdlib>

#include "code_page.h"
#include "question_reader.h"

namespace {

LCID g_japanese;

// "JPN" is a three-letter language abbreviation; the first installed locale
// that carries it, in any case, is Japanese (Japan).
BOOL CALLBACK FindJapanese(LPSTR name)
{
    LCID locale = std::strtoul(name, nullptr, 16);
    char abbreviation[16];
    if (GetLocaleInfoA(locale, LOCALE_SABBREVLANGNAME, abbreviation, sizeof abbreviation) != 0
        && lstrcmpiA(abbreviation, "JPN") == 0) {
        g_japanese = locale;
        return FALSE;
    }
    return TRUE;
}

// Asked for a locale's ANSI code page, Windows 10 from version 1903 on answers
// 65001 when UTF-8 has been chosen for programs that are not Unicode ("Use Unicode
// UTF-8 for worldwide language support"), as some organisations do on every
// machine. This asks for the code page the locale has without that setting; older
// Windows, and Wine, do not know the question and fail it.
constexpr LCTYPE kLegacyAnsiCodePage = 0x666;     // LOCALE_IUSEUTF8LEGACYACP

// The locale's own ANSI code page, or 0 when the platform gives none.
UINT AnsiCodePage(LCID locale)
{
    char number[8];
    if (GetLocaleInfoA(locale, kLegacyAnsiCodePage, number, sizeof number) == 0
        && GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, number, sizeof number) == 0)
        return 0;
    return std::strtoul(number, nullptr, 10);
}

// The unit of one character of the code page, or 0 when the bytes are no character.
char16_t CharacterUnit(UINT codePage, const char* bytes, int count)
{
    wchar_t unit;
    if (MultiByteToWideChar(codePage, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, bytes, count, &unit, 1) != 1)
        return 0;
    return static_cast<char16_t>(unit);
}

struct FileReading {
    HANDLE handle;
    unsigned char buffer[65536];
};

bool FillFromFile(ByteSource& source)
{
    FileReading& file = *static_cast<FileReading*>(source.file);
    DWORD got = 0;
    if (!ReadFile(file.handle, file.buffer, sizeof file.buffer, &got, nullptr) || got == 0)
        return false;
    source.next = file.buffer;
    source.end = file.buffer + got;
    return true;
}

} // namespace

bool SelectJapaneseLocale()
{
    g_japanese = 0;
    EnumSystemLocalesA(FindJapanese, LCID_INSTALLED);
    if (g_japanese == 0)
        return false;
    UINT codePage = AnsiCodePage(g_japanese);
    CPINFO info;
    const bool known = IsValidCodePage(codePage) && IsValidLocale(g_japanese, LCID_INSTALLED) && GetCPInfo(codePage, &info);  // GCOVR_EXCL_BR_LINE: Wine fails none for a valid code page
    if (!known || info.MaxCharSize != 2)
        return false;

    // One conversion per character of the code page, once, so that reading a file
    // costs a table look-up per character instead of a platform call.
    FillCodePage([&](CodePage& japanese) {
        japanese.leadByte.fill(false);
        for (int range = 0; range < MAX_LEADBYTES && info.LeadByte[range] != 0; range += 2)   // GCOVR_EXCL_BR_LINE: never all ranges
            for (int lead = info.LeadByte[range]; lead <= info.LeadByte[range + 1]; ++lead)
                japanese.leadByte[lead] = true;
        for (int byte = 0; byte < 256; ++byte) {
            char bytes[2] = {static_cast<char>(byte), 0};
            if (!japanese.leadByte[byte]) {
                japanese.byteUnit[byte] = CharacterUnit(codePage, bytes, 1);
                japanese.pairUnit[byte].fill(0);
                continue;
            }
            japanese.byteUnit[byte] = 0;
            japanese.pairUnit[byte][0] = 0;    // a lead byte and 0x00 fail to decode, whatever the platform says
            for (int second = 1; second < 256; ++second) {
                bytes[1] = static_cast<char>(second);
                japanese.pairUnit[byte][second] = CharacterUnit(codePage, bytes, 2);
            }
        }
    });
    return true;
}

bool ReadQuestionFile(const wchar_t* path, QuestionDeck& deck)
{
    if (path == nullptr || *path == 0)
        return false;
    FileReading file;
    file.handle = CreateFileW(path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    ByteSource source;
    source.fill = FillFromFile;
    source.file = &file;
    ReadQuestions(source, deck);
    CloseHandle(file.handle);
    return true;
}
