#pragma once

// The question files the benchmarks read, made the same way in every run.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "cp932_table.h"

namespace bench {

inline std::string Character(int lead, int second)
{
    return {static_cast<char>(lead), static_cast<char>(second)};
}

// Every defined pair whose lead byte is in [first, last].
inline std::vector<std::string> Pairs(int first, int last)
{
    std::vector<std::string> pairs;
    for (int row = 0; row < kCp932LeadCount; ++row)
        for (int second = 0x40; second < 0xFD; ++second)
            if (kCp932Pair[row][second] != 0 && kCp932Lead[row] >= first && kCp932Lead[row] <= last)
                pairs.push_back(Character(kCp932Lead[row], second));
    return pairs;
}

// Japanese cards: questions of 4-15 characters, answers of 4-30, mostly double-byte
// with some ASCII, CR LF line ends; about 53 bytes a card.
inline std::string VocabularyFile(size_t size)
{
    std::mt19937 random(932);
    std::vector<std::string> characters = Pairs(0x81, 0xEF);
    for (char c = 'a'; c <= 'z'; ++c)
        characters.push_back(std::string(1, c));
    auto field = [&](int shortest, int longest) {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(shortest, longest)(random); n > 0; --n)
            text += characters[random() % characters.size()];
        return text;
    };
    std::string out;
    while (out.size() < size)
        out += field(4, 15) + "," + field(4, 30) + "\r\n";
    return out;
}

// Short vocabulary cards, about 30 bytes each: fields of 1-8 characters mixing
// kanji, kana, half-width katakana and ASCII words, CR LF, a third field on some
// lines and, on 0.1 % of the lines, an answer of over 1023 units.
inline std::string DenseVocabularyFile(size_t size)
{
    std::mt19937 random(31);
    const std::vector<std::string> kanji = Pairs(0x88, 0x9F);
    std::vector<std::string> kana;
    for (int second = 0x9F; second <= 0xF1; ++second)
        kana.push_back(Character(0x82, second));      // hiragana
    for (int second = 0x40; second <= 0x96; ++second)
        if (second != 0x7F)
            kana.push_back(Character(0x83, second));  // katakana
    std::string out;
    out.reserve(size + 4096);
    auto pick = [&](const std::vector<std::string>& from) { out += from[random() % from.size()]; };
    auto character = [&] {
        unsigned kind = random() % 20;
        if (kind < 7) {
            pick(kanji);
        } else if (kind < 14) {
            pick(kana);
        } else if (kind < 17) {
            out += static_cast<char>(0xA1 + random() % 63);     // half-width katakana
        } else {
            for (int n = 3 + random() % 6; n > 0; --n)
                out += static_cast<char>('a' + random() % 26);
        }
    };
    auto field = [&] {
        for (int n = 1 + random() % 8; n > 0; --n)
            character();
    };
    while (out.size() < size) {
        field();
        out += ',';
        field();
        if (random() % 1000 == 0) {
            for (int n = 1100 + random() % 400; n > 0; --n)
                pick(kana);
        }
        if (random() % 4 == 0) {
            out += ',';
            field();
        }
        out += "\r\n";
    }
    return out;
}

} // namespace bench
