#pragma once

#include "question_deck.h"

// Selects the Japanese locale, "JPN", for the question files of the whole process.
// Until it succeeds, files decode one byte to one unit of the same value; once it
// has, they decode as code page 932.
bool SelectJapaneseLocale();

// A path as the platform names files: in its own wide characters on Windows, in
// UTF-16 elsewhere.
#ifdef _WIN32
using PathUnit = wchar_t;
#else
using PathUnit = char16_t;
#endif

// Appends one card per line of the question file to the deck (question, then
// answer). False when the file cannot be opened; the deck is then unchanged.
// The file is closed before this returns.
bool ReadQuestionFile(const PathUnit* path, QuestionDeck& deck);
