// Runs the settings dialog the way the drill start does, over and over until it
// is closed, and after each run prints its result and the settings, tab-separated
// and in UTF-8, for the GUI tests to read.
//
// The host stands between the dialog and the platform's open-file dialog:
//   --show-requests   prints every request the dialog makes, one line each, before
//                     the open-file dialog opens;
//   --second-choice-does-not-fit
//                     the second file chosen fails the way it does on Windows when
//                     its path needs more room than the buffer: the call returns
//                     FALSE with the size it needs written over the start of the
//                     path, and CommDlgExtendedError gives FNERR_BUFFERTOOSMALL.
//                     Wine's dialog refuses such paths before that.
#include <windows.h>

#include <cderr.h>
#include <commdlg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "drill_settings.h"
#include "resource.h"

static void Print(const wchar_t* text)
{
    char utf8[1100];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    fputs(utf8, stdout);
}

static bool showRequests, secondChoiceDoesNotFit;

// The import address the settings dialog calls the open-file dialog through.
extern "C" decltype(&GetOpenFileNameW) importedGetOpenFileName __asm__("__imp__GetOpenFileNameW@4");
static decltype(&GetOpenFileNameW) platformGetOpenFileName;
extern "C" decltype(&CommDlgExtendedError) importedCommDlgExtendedError __asm__("__imp__CommDlgExtendedError@0");
static decltype(&CommDlgExtendedError) platformCommDlgExtendedError;
static bool choiceDidNotFit;    // the last open-file dialog failed for that

// A text field of the request: null, or its units up to the list's end, with each
// zero between two strings shown as '|'.
static void PrintText(const wchar_t* text, bool list)
{
    if (!text) {
        fputs("null", stdout);
        return;
    }
    fputs("\"", stdout);
    for (; *text || (list && text[1]); ++text) {
        wchar_t unit[2] = {*text ? *text : L'|', 0};
        Print(unit);
    }
    fputs(list ? "||\"" : "\"", stdout);
}

static unsigned long Address(const void* pointer)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer));
}

static void PrintRequest(const OPENFILENAMEW& r)
{
    auto buffer = [](const wchar_t* p) {
        return p == g_csvPath ? "g_csvPath" : p == g_csvTitle ? "g_csvTitle" : p ? "other" : "null";
    };
    printf("request size %lu owner %lu instance %lu filter ", r.lStructSize, Address(r.hwndOwner),
           Address(r.hInstance));
    PrintText(r.lpstrFilter, true);
    printf(" custom filter %lu %lu index %lu file %s %lu title %s %lu folder ", Address(r.lpstrCustomFilter),
           r.nMaxCustFilter, r.nFilterIndex, buffer(r.lpstrFile), r.nMaxFile, buffer(r.lpstrFileTitle),
           r.nMaxFileTitle);
    PrintText(r.lpstrInitialDir, false);
    fputs(" caption ", stdout);
    PrintText(r.lpstrTitle, false);
    printf(" flags 0x%lx offsets %u %u extension ", r.Flags, r.nFileOffset, r.nFileExtension);
    PrintText(r.lpstrDefExt, false);
    printf(" data %ld hook %lu template %lu reserved %lu %lu flags 0x%lx\n", static_cast<long>(r.lCustData),
           Address(reinterpret_cast<const void*>(r.lpfnHook)), Address(r.lpTemplateName), Address(r.pvReserved),
           r.dwReserved, r.FlagsEx);
    fflush(stdout);
}

static BOOL WINAPI OpenFileDialog(OPENFILENAMEW* request)
{
    static int choices;
    if (showRequests)
        PrintRequest(*request);
    choiceDidNotFit = false;
    if (!platformGetOpenFileName(request))
        return FALSE;
    if (!secondChoiceDoesNotFit || ++choices < 2)
        return TRUE;
    *reinterpret_cast<WORD*>(request->lpstrFile) = 300;
    choiceDidNotFit = true;
    return FALSE;
}

static DWORD WINAPI OpenFileDialogError()
{
    return choiceDidNotFit ? FNERR_BUFFERTOOSMALL : platformCommDlgExtendedError();
}

// Puts the function in place of the one the settings dialog imports.
template <class Function>
static void Replace(Function& imported, Function& platform, Function replacement)
{
    DWORD protection;
    VirtualProtect(&imported, sizeof imported, PAGE_READWRITE, &protection);
    platform = imported;
    imported = replacement;
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        showRequests = showRequests || strcmp(argv[i], "--show-requests") == 0;
        secondChoiceDoesNotFit = secondChoiceDoesNotFit || strcmp(argv[i], "--second-choice-does-not-fit") == 0;
    }
    Replace(importedGetOpenFileName, platformGetOpenFileName, &OpenFileDialog);
    Replace(importedCommDlgExtendedError, platformCommDlgExtendedError, &OpenFileDialogError);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    INT_PTR result;
    do {
        result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, SettingsDialogProc, 0);
        printf("%d\t%d\t%d\t", static_cast<int>(result), g_intervalMs, g_randomChosen);
        Print(g_csvPath);
        fputs("\t", stdout);
        Print(g_csvTitle);
        fputs("\n", stdout);
        fflush(stdout);
    } while (result == 0);
    return 0;
}
