// font_probe.dll, for the GUI tests only. A font handle means something only in
// the process that made it, so the driver loads this into the program and runs
// ReadControlFont there, on a thread of its own.
#include "font_probe.h"

static_assert(sizeof(void*) == sizeof(DWORD), "the result's address is the thread's exit code");

// One result at a time: the driver copies it out before it asks again.
static ControlFont g_font;

// Returns the address of the font read, or 0 when the control does not answer.
extern "C" __declspec(dllexport) DWORD WINAPI ReadControlFont(void* control)
{
    // Asked of the control's own thread: the font is the window procedure's to tell.
    DWORD_PTR font = 0;
    if (!SendMessageTimeoutW(static_cast<HWND>(control), WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, 5000, &font))
        return 0;
    g_font = {};
    g_font.handle = reinterpret_cast<HFONT>(font);
    if (font) {
        LOGFONTW read;
        if (GetObjectW(g_font.handle, sizeof read, &read) != sizeof read)
            return 0;
        // Only the face name up to its end describes the font: what follows in
        // the array is whatever its creator left there.
        g_font.logFont = read;
        ZeroMemory(g_font.logFont.lfFaceName, sizeof g_font.logFont.lfFaceName);
        lstrcpynW(g_font.logFont.lfFaceName, read.lfFaceName, LF_FACESIZE);
    }
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(&g_font));
}
