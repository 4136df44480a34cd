// Reading question files on Windows against the platform's own converter over the
// same bytes in one process, taken in turns, medians of several runs: once over the
// whole file, the anchor, and once a character, as a program without tables of its
// own would decode.
//   wine_reader_bench [DENSE-BYTES [RUNS]]
// Google Benchmark is not built for this target, so the timing is done here.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "question_file.h"
#include "question_files.h"
#include "question_reader.h"

namespace {

double Seconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / frequency.QuadPart;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The units of the bytes, one MultiByteToWideChar call a character; a lead byte
// takes the next byte with it, as the reader has it.
// The whole file in one call, as the anchor: the platform's fastest decoding.
unsigned DecodeWhole(const std::string& bytes, std::vector<wchar_t>& units)
{
    const int count = MultiByteToWideChar(932, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), units.data(), static_cast<int>(units.size()));
    return count > 0 ? units[count - 1] : 0;
}

unsigned DecodeEachCharacter(const std::string& bytes, const bool (&lead)[256])
{
    unsigned sum = 0;
    for (size_t at = 0; at < bytes.size();) {
        int length = lead[static_cast<unsigned char>(bytes[at])] && at + 1 < bytes.size() ? 2 : 1;
        wchar_t unit;
        if (MultiByteToWideChar(932, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, bytes.data() + at, length, &unit, 1) == 1)
            sum += unit;
        at += length;
    }
    return sum;
}

bool Measure(const char* name, const std::string& bytes, int runs, const bool (&lead)[256])
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"tarrowin-bench-" + std::wstring(name, name + std::strlen(name)) + L".csv";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool saved = file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                 && written == bytes.size();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!saved) {
        std::printf("%s: cannot write the question file\n", name);
        return false;
    }

    const wchar_t* questionPath = path.c_str();
    QuestionDeck deck;
    ReadQuestionFile(questionPath, deck);    // the room for the cards, as on a reload
    std::vector<double> reading, alone, whole, converting;
    std::vector<wchar_t> wide(bytes.size());
    size_t units = 0;
    unsigned sum = 0;
    for (int run = 0; run < runs; ++run) {
        deck.Clear();
        double start = Seconds();
        ReadQuestionFile(questionPath, deck);
        reading.push_back(Seconds() - start);

        start = Seconds();
        ByteSource source;
        source.next = reinterpret_cast<const unsigned char*>(bytes.data());
        source.end = source.next + bytes.size();
        ReadQuestions(source, [](void* total, std::u16string_view question, std::u16string_view answer) {
            *static_cast<size_t*>(total) += question.size() + answer.size();
        }, &units);
        alone.push_back(Seconds() - start);

        start = Seconds();
        const unsigned last = DecodeWhole(bytes, wide);
        whole.push_back(Seconds() - start);
        if (last == 0) {
            std::printf("%s: MultiByteToWideChar refuses the bytes\n", name);
            return false;
        }

        start = Seconds();
        sum += DecodeEachCharacter(bytes, lead);
        converting.push_back(Seconds() - start);
    }
    DeleteFileW(path.c_str());

    const double megabytes = bytes.size() / 1e6;
    std::printf("%-10s %6.1f MB, %zu cards, medians of %d runs (checksums %zu %u)\n", name, megabytes,
                deck.items.size(), runs, units, sum);
    std::printf("  ReadQuestionFile into a cleared deck   %7.0f MB/s  %5.2fx MultiByteToWideChar  %5.2fx per character\n",
                megabytes / Median(reading), Median(whole) / Median(reading), Median(converting) / Median(reading));
    std::printf("  reader alone (no deck)                 %7.0f MB/s  %5.2fx                      %5.2fx\n",
                megabytes / Median(alone), Median(whole) / Median(alone), Median(converting) / Median(alone));
    std::printf("  MultiByteToWideChar, the whole file    %7.0f MB/s\n", megabytes / Median(whole));
    std::printf("  MultiByteToWideChar once a character   %7.0f MB/s\n", megabytes / Median(converting));
    return deck.items.size() > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const size_t denseBytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20'000'000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    CPINFO info;
    if (!SelectJapaneseLocale() || !GetCPInfo(932, &info)) {
        std::printf("no Japanese locale\n");
        return 1;
    }
    bool lead[256] = {};
    for (int range = 0; range < MAX_LEADBYTES && info.LeadByte[range] != 0; range += 2)
        for (int byte = info.LeadByte[range]; byte <= info.LeadByte[range + 1]; ++byte)
            lead[byte] = true;
    bool read = Measure("vocabulary", bench::VocabularyFile(std::min<size_t>(denseBytes, 8 << 20)), runs, lead);
    read = Measure("dense", bench::DenseVocabularyFile(denseBytes), runs, lead) && read;
    read = Measure("dictionary", bench::DictionaryFile(std::min<size_t>(denseBytes, 14'000'000)), runs, lead) && read;
    return read ? 0 : 1;
}
