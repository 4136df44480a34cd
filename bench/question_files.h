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

// A learner's dictionary: a headword of 1-6 characters, mostly kanji, and an answer
// of its reading in kana, an ideographic space and an English gloss: a part-of-speech
// tag (without a comma, which would end the answer) and one to three senses of a few
// words each, apart by slashes. Answers of about 50 units, nine tenths of them ASCII,
// as in the 267,000 entries of EDICT; CR LF.
inline std::string DictionaryFile(size_t size)
{
    std::mt19937 random(1041);
    const std::vector<std::string> kanji = Pairs(0x88, 0x9F);
    std::vector<std::string> hiragana;
    for (int second = 0x9F; second <= 0xF1; ++second)
        hiragana.push_back(Character(0x82, second));
    const char* const tags[] = {"(n) ", "(n) ", "(n) ", "(v5r;vt) ", "(adj-na) ", "(n;vs) ", "(exp) ", "(adv) "};
    std::string out;
    out.reserve(size + 4096);
    auto pick = [&](const std::vector<std::string>& from) { out += from[random() % from.size()]; };
    auto word = [&] {
        for (int n = 2 + random() % 8; n > 0; --n)
            out += static_cast<char>('a' + random() % 26);
    };
    while (out.size() < size) {
        for (int n = 1 + random() % 6; n > 0; --n)
            pick(random() % 4 == 0 ? hiragana : kanji);
        out += ',';
        for (int n = 2 + random() % 9; n > 0; --n)
            pick(hiragana);
        out += "\x81\x40";                  // U+3000
        out += tags[random() % std::size(tags)];
        for (int sense = 1 + random() % 3; sense > 0; --sense) {
            for (int n = 1 + random() % 5; n > 0; --n) {
                word();
                out += ' ';
            }
            out.back() = '/';
        }
        out.back() = '\r';
        out += '\n';
    }
    return out;
}

} // namespace bench
