// The resources of tarrowin.exe as built: the two dialog templates control by
// control, the icon group, the version and the manifest, read from the program
// file itself.
// Identifiers are written as the numbers they must be, not taken from resource.h,
// so that a wrong number there fails here.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every lookup except the manifest's passes this language to FindResourceExW, so a dialog, icon or
// version compiled under another language is not found here and the test fails.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);
// These are the ordinals that templates store in place of the button, edit and static class names;
// NameOrOrdinal returns them as plain numbers, so Control.windowClass compares against these.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

struct Program {
    // The built program is loaded as a data file, so its resources can be read without running any
    // of its code; each test makes its own Program, and the destructor frees it.
    HMODULE module = LoadLibraryExW(L"tarrowin.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ~Program() { FreeLibrary(module); }

    // Returns a view straight into the loaded image, valid only while this Program lives. A
    // resource that is not found gives an empty view whose data() is null; Reader throws on its
    // first Take.
    std::string_view Resource(const wchar_t* type, int id, WORD language) const
    {
        HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
        if (!found)
            return {};
        // LoadResource and LockResource give the start of the bytes, and SizeofResource gives
        // their count.
        return {static_cast<const char*>(LockResource(LoadResource(module, found))),
                SizeofResource(module, found)};
    }
};

// Reads a resource in order: numbers, and the name-or-ordinal fields. Reading past
// its end, or a resource that is missing, fails the test.
struct Reader {
    // Cursor into the resource; every Take advances it, and nothing ever moves it back except
    // NameOrOrdinal.
    const char* at;
    // One past the last byte; Take compares against it before every read.
    const char* end;

    explicit Reader(std::string_view bytes) : at(bytes.data()), end(bytes.data() + bytes.size()) {}

    // memcpy lets values sit at any offset, even where the resource places a WORD or DWORD
    // unaligned.
    template <class T> T Take()
    {
        T value;
        // A null cursor means the resource was missing, so a missing resource and a short one fail
        // alike, with an exception that gtest reports as a failure of the test.
        if (at == nullptr || end - at < static_cast<ptrdiff_t>(sizeof value))
            throw std::runtime_error("the resource ends early, or is missing");
        memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }
    // Reads UTF-16 units up to and including the zero terminator; a text with no terminator runs
    // into the end and throws.
    std::wstring Text()
    {
        std::wstring text;
        for (wchar_t unit; (unit = Take<wchar_t>()) != 0;)
            text += unit;
        return text;
    }
    // An ordinal as a number, a name as -1 (and skipped), nothing as 0.
    int NameOrOrdinal()
    {
        // The start is kept because a name has no marker: if the first WORD is not 0xFFFF, it is
        // the first unit of the name, or the single zero of an absent field. For example, bytes FF
        // FF 80 00 give 0x80, a button.
        const char* start = at;
        if (Take<WORD>() == 0xFFFF)
            return Take<WORD>();
        at = start;
        return Text().empty() ? 0 : -1;
    }
    // Moves on to the next multiple of four counted from start. Ten bytes in: (4 - 2) % 4 = 2, so
    // the cursor moves to 12. Twelve bytes in: (4 - 0) % 4 = 0, so it stays.
    void AlignToDword(const char* start) { at += (4 - (at - start) % 4) % 4; }
};

// The order of the fields matches the brace lists in the expected tables, which fill them by
// aggregate initialisation. A named class would come back from NameOrOrdinal as -1 and be stored
// as 0xFFFF.
struct Control {
    int id;
    WORD windowClass;
    std::wstring text;
    DWORD style;
    short x, y, width, height;

    // The defaulted equality lets EXPECT_EQ compare every field. PrintTo prints only the lengths
    // of texts, so a failure message shows sizes rather than Japanese text.
    friend bool operator==(const Control&, const Control&) = default;
    friend void PrintTo(const Control& c, std::ostream* out)
    {
        *out << "id " << c.id << ", class " << c.windowClass << ", text of " << c.text.size()
             << " units, style 0x" << std::hex << c.style << std::dec << ", " << c.x << "," << c.y << " "
             << c.width << "x" << c.height;
    }
};

// The fields are in the order of the expected tables. Comparing controls as a vector means their
// order in the template, the tab order, must match as well as their layout.
struct Template {
    DWORD style;
    short width, height;
    std::wstring caption;
    WORD points, weight;
    BYTE italic, charset;
    std::wstring face;
    std::vector<Control> controls;

    friend bool operator==(const Template&, const Template&) = default;
    friend void PrintTo(const Template& t, std::ostream* out)
    {
        *out << "style 0x" << std::hex << t.style << std::dec << ", " << t.width << "x" << t.height << ", caption of "
             << t.caption.size() << " units, font " << t.points << " pt, weight " << t.weight << ", italic "
             << int(t.italic) << ", charset " << int(t.charset) << ", face of " << t.face.size() << " units, "
             << ::testing::PrintToString(t.controls);
    }
};

// Parses the extended dialog template form. Fields that are not kept are checked with EXPECT, so a
// wrong value is reported and parsing still goes on; only running past the end stops the test.
Template ReadTemplate(std::string_view bytes)
{
    Reader in(bytes);
    EXPECT_EQ(in.Take<WORD>(), 1);          // extended template
    EXPECT_EQ(in.Take<WORD>(), 0xFFFF);
    EXPECT_EQ(in.Take<DWORD>(), 0u);        // help identifier
    EXPECT_EQ(in.Take<DWORD>(), 0u);        // extended style
    Template t;
    t.style = in.Take<DWORD>();
    // This count drives the loop over items; if it is wrong, the reads fall out of step with the
    // bytes.
    WORD count = in.Take<WORD>();
    EXPECT_EQ(in.Take<short>(), 0);
    EXPECT_EQ(in.Take<short>(), 0);
    t.width = in.Take<short>();
    t.height = in.Take<short>();
    EXPECT_EQ(in.NameOrOrdinal(), 0);       // no menu
    EXPECT_EQ(in.NameOrOrdinal(), 0);       // the platform's dialog class
    t.caption = in.Text();
    // In this format, the font fields are present only when the style asks for a font, but the
    // reader always reads them, so a template without a font style misreads from here on.
    t.points = in.Take<WORD>();
    t.weight = in.Take<WORD>();
    t.italic = in.Take<BYTE>();
    // 128 is SHIFTJIS_CHARSET, the value that the expected tables hold.
    t.charset = in.Take<BYTE>();
    t.face = in.Text();
    for (int i = 0; i < count; ++i) {
        // Each item starts on a DWORD boundary measured from the start of the resource, not from
        // the end of the previous item.
        in.AlignToDword(bytes.data());
        EXPECT_EQ(in.Take<DWORD>(), 0u);    // help identifier
        EXPECT_EQ(in.Take<DWORD>(), 0u);    // extended style
        Control c;
        c.style = in.Take<DWORD>();
        c.x = in.Take<short>();
        c.y = in.Take<short>();
        c.width = in.Take<short>();
        c.height = in.Take<short>();
        // The extended item stores the id as a DWORD. The statics written as -1 arrive as
        // 0xFFFFFFFF, and the cast makes them -1 again.
        c.id = static_cast<int>(in.Take<DWORD>());
        c.windowClass = static_cast<WORD>(in.NameOrOrdinal());
        c.text = in.Text();
        EXPECT_EQ(in.Take<WORD>(), 0);      // no creation data
        t.controls.push_back(c);
    }
    return t;
}

// The enumeration callback receives a pointer to an int through its last argument and returns
// TRUE, so the enumeration goes on and every name of the type is counted.
BOOL CALLBACK CountOne(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

// Both windows: a modal frame with a caption and a close box, centred, no
// minimise or maximise box, in 8-point Meiryo.
constexpr DWORD kDialogStyle = 0x80C808C0;

TEST(Resources, SettingsDialogTemplate)
{
    Program program;
    // Sizes and positions are in dialog units, and the controls are listed in template order.
    const Template expected = {kDialogStyle, 257, 41, L"Tarrowin設定", 8, 400, 0, 128, L"メイリオ", {
        {1, kButton, L"OK", 0x50010001, 204, 22, 46, 12},
        {1009, kEdit, L"", 0x50810080, 73, 7, 129, 12},
        {1010, kButton, L"参照", 0x50010000, 204, 7, 46, 12},
        {-1, kStatic, L"CSVファイルへのパス", 0x50020000, 7, 9, 65, 12},
        {1011, kButton, L"ランダム", 0x50000009, 35, 25, 39, 9},
        {1012, kButton, L"順番", 0x50000009, 7, 25, 27, 9},
        {1008, kEdit, L"", 0x50812080, 116, 22, 40, 12},
        {-1, kStatic, L"間隔", 0x50020000, 96, 24, 16, 12},
        {-1, kStatic, L"ミリセコンド", 0x50020000, 159, 24, 39, 12},
    }};
    EXPECT_EQ(ReadTemplate(program.Resource(RT_DIALOG, 102, kJapanese)), expected);
}

TEST(Resources, DisplayWindowTemplate)
{
    Program program;
    const Template expected = {kDialogStyle, 447, 66, L"Tarrowin", 8, 400, 0, 128, L"メイリオ", {
        {1014, kStatic, L"\u3000", 0x50020081, 7, 7, 433, 28},
        {1015, kStatic, L"\u3000", 0x50020081, 77, 36, 363, 23},
        {1010, kButton, L"一時停止", 0x50010000, 7, 37, 50, 11},
        {1013, kButton, L"問題変更", 0x50010000, 7, 48, 50, 11},
    }};
    EXPECT_EQ(ReadTemplate(program.Resource(RT_DIALOG, 103, kJapanese)), expected);
}

TEST(Resources, OneIconGroupOfFiveImagesLargestFirstAsPng)
{
    Program program;
    int groups = 0;
    // This counts icon groups under every name and language, so a second group anywhere fails the
    // test, not just a wrong one under 104.
    EnumResourceNamesW(program.module, RT_GROUP_ICON, CountOne, reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups, 1);

    Reader in(program.Resource(RT_GROUP_ICON, 104, kJapanese));
    // The group header: a reserved zero, type 1 for icons, then the number of entries that the
    // loop expects.
    EXPECT_EQ(in.Take<WORD>(), 0);
    EXPECT_EQ(in.Take<WORD>(), 1);
    ASSERT_EQ(in.Take<WORD>(), 5);
    const int sizes[] = {256, 48, 32, 24, 16};
    for (int size : sizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(in.Take<BYTE>(), size % 256);     // 256 is written as 0
        EXPECT_EQ(in.Take<BYTE>(), size % 256);
        // The colour count and the reserved byte are read together as one WORD and not checked.
        in.Take<WORD>();                             // colour count, reserved
        EXPECT_EQ(in.Take<WORD>(), 1);               // planes
        EXPECT_EQ(in.Take<WORD>(), 32);              // bits per pixel
        DWORD bytes = in.Take<DWORD>();
        // The entry gives the size of the image and the RT_ICON id under which its bytes are
        // stored.
        WORD id = in.Take<WORD>();
        std::string_view image = program.Resource(RT_ICON, id, kJapanese);
        ASSERT_EQ(image.size(), bytes);
        // This check comes before the memcpy of the header, so even the PNG branch needs at least
        // that many bytes.
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        if (size == 256) {
            EXPECT_EQ(image.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
        } else {
            BITMAPINFOHEADER header;
            memcpy(&header, image.data(), sizeof header);
            EXPECT_EQ(header.biSize, sizeof header);
            EXPECT_EQ(header.biWidth, size);
            EXPECT_EQ(header.biHeight, 2 * size);    // the colours, then the mask
            EXPECT_EQ(header.biBitCount, 32);
        }
    }
}

TEST(Resources, ManifestAsksForNoElevationAndVisualStyles)
{
    Program program;
    // The manifest is expected under id 1 with the US English language, not the Japanese one used
    // elsewhere.
    std::string_view manifest =
        program.Resource(RT_MANIFEST, 1, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_FALSE(manifest.empty());
    const char* needed[] = {
        R"(level="asInvoker")",
        R"(uiAccess="false")",
        R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
        R"(processorArchitecture="x86" publicKeyToken="6595b64144ccf1df" language="*")",
    };
    // These are plain substring searches, so the attributes must appear in exactly this order and
    // spacing.
    for (const char* text : needed)
        EXPECT_NE(manifest.find(text), std::string_view::npos) << text;
}

// Without this list Windows 8.1 and later tell the program it runs on Windows 8
// and keep the defaults of programs older than themselves for it.
TEST(Resources, ManifestNamesEveryWindowsFromVistaOn)
{
    Program program;
    std::string_view manifest =
        program.Resource(RT_MANIFEST, 1, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(manifest.find(R"(<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">)"),
              std::string_view::npos);
    const struct {
        const char* windows;
        const char* id;
    } supported[] = {
        {"Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
        {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    size_t listed = 0;
    // Each match moves the search on by one byte, so every opening tag is counted once, and a
    // listing for a system not in the table also fails the count check.
    for (size_t at = 0; (at = manifest.find("<supportedOS ", at)) != std::string_view::npos; ++at)
        ++listed;
    EXPECT_EQ(listed, std::size(supported));
    for (const auto& windows : supported)
        EXPECT_NE(manifest.find(std::string(R"(<supportedOS Id=")") + windows.id + R"("/>)"), std::string_view::npos)
            << "Windows " << windows.windows;
}

// What the file's properties show on Windows, read as Explorer reads it: the fixed
// part, the language and code page of the texts, and each text.
TEST(Resources, VersionGivesTheProjectsVersionAndNamesTheProgramInJapanese)
{
    Program program;
    int versions = 0;
    EnumResourceNamesW(program.module, RT_VERSION, CountOne, reinterpret_cast<LONG_PTR>(&versions));
    EXPECT_EQ(versions, 1);
    EXPECT_FALSE(program.Resource(RT_VERSION, 1, kJapanese).empty());

    // The file is found by its name alone, through the platform's usual search, as with
    // LoadLibraryExW above.
    const DWORD size = GetFileVersionInfoSizeW(L"tarrowin.exe", nullptr);
    ASSERT_NE(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(L"tarrowin.exe", 0, size, info.data()));
    // A missing path throws, and gtest reports the throw as a failure of the test.
    auto query = [&](const std::wstring& path) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(info.data(), path.c_str(), &value, &length))
            throw std::runtime_error("the version resource has no value here");
        return std::string_view(static_cast<const char*>(value), length);
    };

    VS_FIXEDFILEINFO fixed;
    // The root path gives the fixed part; its size is checked before it is copied.
    ASSERT_EQ(query(L"\\").size(), sizeof fixed);
    memcpy(&fixed, query(L"\\").data(), sizeof fixed);
    // MAKELONG puts its second argument in the high word. Version 1.2.3 gives 0x00010002 for the
    // high DWORD and 0x00030000 for the low one, with 0 as the build number.
    const DWORD high = MAKELONG(VERSION_MINOR, VERSION_MAJOR), low = MAKELONG(0, VERSION_PATCH);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);           // no debug, pre-release or patched build
    EXPECT_EQ(fixed.dwFileOS, 0x40004u);        // Windows NT, 32-bit
    EXPECT_EQ(fixed.dwFileType, 1u);            // an application
    EXPECT_EQ(fixed.dwFileSubtype, 0u);
    EXPECT_EQ(fixed.dwFileDateMS, 0u);
    EXPECT_EQ(fixed.dwFileDateLS, 0u);

    // Japanese, in UTF-16.
    EXPECT_EQ(query(L"\\VarFileInfo\\Translation"), std::string_view("\x11\x04\xB0\x04", 4));

    // File and product versions are both expected as major.minor.patch.
    const std::wstring version = std::to_wstring(VERSION_MAJOR) + L"." + std::to_wstring(VERSION_MINOR) + L"." +
                                 std::to_wstring(VERSION_PATCH);
    const struct {
        const wchar_t* name;
        std::wstring text;
    } texts[] = {
        {L"CompanyName", L"Velquist"},
        {L"FileDescription", L"Tarrowin 問題と答えを覚えるドリル"},
        {L"FileVersion", version},
        {L"InternalName", L"tarrowin"},
        {L"LegalCopyright", L"© 2026 Velquist"},
        {L"OriginalFilename", L"tarrowin.exe"},
        {L"ProductName", L"Velquist Tarrowin"},
        {L"ProductVersion", version},
    };
    for (const auto& expected : texts) {
        SCOPED_TRACE(expected.name);
        // The block key 041104b0 is the pair of values in the Translation check above, written in
        // hex, so a string table under another language or code page is not found.
        std::string_view value = query(std::wstring(L"\\StringFileInfo\\041104b0\\") + expected.name);
        ASSERT_FALSE(value.empty());
        // The value is read as a zero-terminated UTF-16 string, so anything after its first zero
        // is not compared.
        EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value.data())), expected.text);
    }
}
