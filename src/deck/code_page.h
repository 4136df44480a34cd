#pragma once

// How the question file reader turns bytes into UTF-16 units. Only the reader,
// the platform's half of it and their tests include this; the program reads
// files through question_file.h.

#include <array>
#include <functional>

struct CodePage {
    std::array<bool, 256> leadByte{};
    // A 0 marks bytes that are no character; byte 0x00 alone is the unit 0 all the same.
    std::array<char16_t, 256> byteUnit{};
    std::array<std::array<char16_t, 256>, 256> pairUnit{};   // [lead byte][second byte]
};

// Stands for a lead byte and a non-zero second byte that form no character: the
// code page's own default character, which the platform shows for such a pair.
constexpr char16_t kNoCharacterUnit = u'\u30FB';

// Lets fill change the tables where the reader keeps them, and decodes with them
// from then on: the platform's half builds its 130 KB there, every entry, rather
// than in a copy of its own. Until SelectJapaneseLocale succeeds no byte is a
// lead byte and every byte stands for the unit of its own value.
void FillCodePage(const std::function<void(CodePage& codePage)>& fill);
const CodePage& CodePageInUse();
