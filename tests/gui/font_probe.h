#pragma once

// What font_probe.dll reads inside the program it is loaded into: the font that a
// control draws with. The GUI driver copies it out of the program's memory.

#include <windows.h>

struct ControlFont {
    HFONT handle;        // null when the control has none of its own
    LOGFONTW logFont;    // zero when it has none; the face name's unused units are zero
};
