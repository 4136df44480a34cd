#include "drill_settings.h"

#include <cderr.h>
#include <commdlg.h>
#include <string.h>

#include <iterator>

#include "resource.h"

wchar_t g_csvPath[kPathCapacity];
wchar_t g_csvTitle[kPathCapacity];
int g_intervalMs;
int g_randomChosen;

void ChooseQuestionFile()
{
    // Windows writes into the buffers when a chosen path is too long for them: the
    // size it needs goes over the start of the path. Only then is the last good
    // choice put back. A cancel writes nothing, and putting back what the buffers
    // held before would undo a choice made meanwhile: with no owner, this dialog
    // leaves 参照 working, so another open-file dialog can be opened over it.
    wchar_t path[kPathCapacity], title[kPathCapacity];
    memcpy(path, g_csvPath, sizeof path);
    memcpy(title, g_csvTitle, sizeof title);

    OPENFILENAMEW request = {};
    request.lStructSize = sizeof request;
    request.lpstrFilter = L"CSV(*.csv)\0*.csv\0";
    request.nFilterIndex = 1;
    request.lpstrFile = g_csvPath;      // starts the dialog at the current choice
    request.nMaxFile = std::size(g_csvPath);
    request.lpstrFileTitle = g_csvTitle;
    request.nMaxFileTitle = std::size(g_csvTitle);
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&request) && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
        memcpy(g_csvPath, path, sizeof path);
        memcpy(g_csvTitle, title, sizeof title);
    }
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Every opening starts from 1250 ms in file order; only the file carries over.
        SetDlgItemInt(dialog, IDC_INTERVAL, 1250, FALSE);
        SetDlgItemTextW(dialog, IDC_CSV_PATH, g_csvPath);
        SendMessageW(GetDlgItem(dialog, IDC_IN_ORDER), BM_SETCHECK, BST_CHECKED, 0);
        return TRUE;

    case WM_CLOSE:
        EndDialog(dialog, 1);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            // The path field only shows the choice: what was typed there is dropped.
            g_intervalMs = static_cast<int>(GetDlgItemInt(dialog, IDC_INTERVAL, nullptr, TRUE));
            g_randomChosen = SendMessageW(GetDlgItem(dialog, IDC_RANDOM), BM_GETCHECK, 0, 0) == BST_CHECKED;
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_BROWSE:
            ChooseQuestionFile();
            SetDlgItemTextW(dialog, IDC_CSV_PATH, g_csvPath);
            return TRUE;
        }
        // IDCANCEL (Esc) falls through to here: there is no way back without loading.
        return FALSE;
    }
    return FALSE;
}
