// How fast question files are read and cards drawn. glibc's iconv and memcpy over
// the same bytes are measured beside the reader as anchors: compare ratios taken
// in one run, not figures from different runs. The run ends with those ratios and
// with the memory that reading a file holds beyond the deck.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <malloc.h>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "question_file.h"
#include "question_files.h"
#include "question_reader.h"

// Heap bytes in use, counted while g_counting, and their peak.
namespace {
bool g_counting;
long long g_inUse;
long long g_peak;
} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (g_counting) {
        g_inUse += malloc_usable_size(block);
        g_peak = std::max(g_peak, g_inUse);
    }
    return block;
}

void operator delete(void* block) noexcept
{
    if (g_counting && block)
        g_inUse -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

// Three kinds of file: longer cards (8 MiB), short and dense ones (50 MB), and a
// dictionary whose answers are mostly an English gloss (14 MB).
const std::string& Vocabulary()
{
    static const std::string bytes = bench::VocabularyFile(8 << 20);
    return bytes;
}

const std::string& Dense()
{
    static const std::string bytes = bench::DenseVocabularyFile(50'000'000);
    return bytes;
}

const std::string& Dictionary()
{
    static const std::string bytes = bench::DictionaryFile(14'000'000);
    return bytes;
}

using File = const std::string& (*)();

const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// The file on disk, removed at the end of the run.
std::filesystem::path Saved(const char* name, const std::string& bytes)
{
    static std::map<std::string, std::filesystem::path> saved;
    auto [place, added] = saved.try_emplace(name);
    if (added) {
        place->second = std::filesystem::temp_directory_path() / (std::string("tarrowin-bench-") + name + ".csv");
        std::ofstream(place->second, std::ios::binary) << bytes;
        std::atexit([] {
            for (auto& [unused, path] : saved)
                std::filesystem::remove(path);
        });
    }
    return place->second;
}

// A drill start that reloads a file: the deck, which has room for the file's cards
// from the first read, is cleared, then the file is read into it.
void BM_ReadQuestionFile(benchmark::State& state, const char* name, File file)
{
    SelectJapaneseLocale();
    const std::string& bytes = file();
    const std::u16string path = Saved(name, bytes).u16string();
    QuestionDeck deck;
    ReadQuestionFile(path.c_str(), deck);
    for (auto _ : state) {
        state.PauseTiming();
        deck.Clear();
        state.ResumeTiming();
        if (!ReadQuestionFile(path.c_str(), deck))
            state.SkipWithError("cannot open the question file");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["cards"] = static_cast<double>(deck.items.size());
}
BENCHMARK_CAPTURE(BM_ReadQuestionFile, vocabulary, "vocabulary", Vocabulary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadQuestionFile, dense, "dense", Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadQuestionFile, dictionary, "dictionary", Dictionary)->Unit(benchmark::kMillisecond);

// The same from memory, the clearing of the deck included.
void BM_ClearAndReadQuestionBytes(benchmark::State& state, File file)
{
    SelectJapaneseLocale();
    const std::string& bytes = file();
    QuestionDeck deck;
    ReadQuestionBytes(Data(bytes), bytes.size(), deck);
    for (auto _ : state) {
        deck.Clear();
        ReadQuestionBytes(Data(bytes), bytes.size(), deck);
        benchmark::DoNotOptimize(deck.items.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(BM_ClearAndReadQuestionBytes, vocabulary, Vocabulary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClearAndReadQuestionBytes, dense, Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClearAndReadQuestionBytes, dictionary, Dictionary)->Unit(benchmark::kMillisecond);

// The reader with the deck's work left out: each card is only looked at.
void BM_ReaderAlone(benchmark::State& state, File file)
{
    SelectJapaneseLocale();
    const std::string& bytes = file();
    size_t units = 0;
    for (auto _ : state) {
        ByteSource source;
        source.next = Data(bytes);
        source.end = source.next + bytes.size();
        ReadQuestions(source, [](void* total, std::u16string_view question, std::u16string_view answer) {
            *static_cast<size_t*>(total) += question.size() + answer.size();
        }, &units);
    }
    benchmark::DoNotOptimize(units);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(BM_ReaderAlone, vocabulary, Vocabulary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderAlone, dense, Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderAlone, dictionary, Dictionary)->Unit(benchmark::kMillisecond);

void BM_IconvAnchor(benchmark::State& state, File file)
{
    const std::string& bytes = file();
    iconv_t converter = iconv_open("UTF-16LE", "CP932");
    std::vector<char> out(bytes.size() * 2);
    for (auto _ : state) {
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* to = out.data();
        size_t outLeft = out.size();
        iconv(converter, &in, &inLeft, &to, &outLeft);
        if (inLeft != 0)
            state.SkipWithError("iconv stopped before the end");
        benchmark::DoNotOptimize(to);
    }
    iconv_close(converter);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(BM_IconvAnchor, vocabulary, Vocabulary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconvAnchor, dense, Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconvAnchor, dictionary, Dictionary)->Unit(benchmark::kMillisecond);

void BM_MemcpyAnchor(benchmark::State& state, File file)
{
    const std::string& bytes = file();
    std::vector<char> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), out.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(BM_MemcpyAnchor, vocabulary, Vocabulary)->Unit(benchmark::kMillisecond);

// Heap held while the dense file is read, beyond what the deck holds once it has
// been read: into a new deck, whose list grows on the way, and again into the same
// deck cleared, as a drill start that reloads does. The reader's buffers, the
// file's 64 KiB and a line's 4 KiB, are on the stack and not counted.
void BM_PeakMemory(benchmark::State& state)
{
    SelectJapaneseLocale();
    const std::u16string path = Saved("dense", Dense()).u16string();
    const double mib = 1 << 20;
    for (auto _ : state) {
        QuestionDeck deck;
        for (std::string read : {"new", "reload"}) {
            deck.Clear();
            const long long listBefore = deck.items.capacity() * sizeof(QuestionItem);
            g_inUse = g_peak = 0;
            g_counting = true;
            ReadQuestionFile(path.c_str(), deck);
            g_counting = false;
            // What the deck holds is its list from before and what the read added.
            state.counters[read + "_deck_MiB"] = (listBefore + g_inUse) / mib;
            state.counters[read + "_peak_over_deck_MiB"] = (g_peak - g_inUse) / mib;
        }
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DrawNext(benchmark::State& state)
{
    SelectJapaneseLocale();
    QuestionDeck deck;
    ReadQuestionBytes(Data(Vocabulary()), Vocabulary().size(), deck);
    deck.randomOrder = state.range(0) != 0;
    for (auto _ : state) {
        deck.DrawNext();
        benchmark::DoNotOptimize(deck.questionText);
    }
}
BENCHMARK(BM_DrawNext)->ArgName("random")->Arg(0)->Arg(1);

// A drill start: the cards of a file that fits the room already reserved.
void BM_ReloadThousandCards(benchmark::State& state)
{
    SelectJapaneseLocale();
    QuestionDeck source;
    ReadQuestionBytes(Data(Vocabulary()), Vocabulary().size(), source);
    QuestionDeck deck;
    for (auto _ : state) {
        deck.Clear();
        for (int card = 0; card < 1000; ++card)
            deck.AddItem(source.items[card].question.c_str(), source.items[card].answer.c_str());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReloadThousandCards);

// Prints, after the table, each file's reading speeds as multiples of iconv's (of
// the medians with --benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            auto speed = run.counters.find("bytes_per_second");
            // With repetitions the median comes after the runs it sums up.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred && speed != run.counters.end())
                speeds_[run.run_name.str()] = speed->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        for (const char* file : {"vocabulary", "dense", "dictionary"}) {
            auto iconv = speeds_.find(std::string("BM_IconvAnchor/") + file);
            if (iconv == speeds_.end())
                continue;
            for (const char* reading : {"BM_ReadQuestionFile", "BM_ClearAndReadQuestionBytes", "BM_ReaderAlone"}) {
                auto speed = speeds_.find(std::string(reading) + "/" + file);
                if (speed != speeds_.end())
                    std::printf("%-11s %-29s %7.0f MB/s  %.2fx iconv (%.0f MB/s)\n", file, reading,
                                speed->second / 1e6, speed->second / iconv->second, iconv->second / 1e6);
            }
        }
        ConsoleReporter::Finalize();
    }

private:
    std::map<std::string, double> speeds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
