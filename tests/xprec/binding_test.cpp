#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/xprec_binding.h"
#include "formulas/fractal_types.h"
#include "platform/files.h"
#include "platform/library.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path FLAWED = FLAWED_FOLDER;

TEST(XprecBinding, FindsTheLibraryBesideTheProgram) {
    ASSERT_EQ(g_xprecStatus, XprecStatus::Loaded);
    const LDArray slots = AllocateSlots(2);
    g_xprecBinding.AssignInt(&slots[0], 3);
    g_xprecBinding.AssignDouble(&slots[1], 4);
    EXPECT_EQ(g_xprecBinding.SquareAdd(&slots[0], &slots[1]), 25);
    EXPECT_THROW(AllocateSlots(-1), std::bad_alloc);
}

TEST(XprecBinding, TellsWhatIsWrongWithALibrary) {
    const struct {
        const char* file;
        XprecStatus expected;
        bool exportsLookedUp;
    } cases[] = {
        {"libabsent.so", XprecStatus::Missing, false},       {"libno_version.so", XprecStatus::Outdated, false},
        {"libold_version.so", XprecStatus::Outdated, false}, {"libmissing_exports.so", XprecStatus::Outdated, true},
        {"libwide_slots.so", XprecStatus::Missing, true},    {"libno_slot_size.so", XprecStatus::Missing, false},
        {"libwrong_sum.so", XprecStatus::Missing, false},
    };
    for (const auto& c : cases) {
        const XprecBinding binding(FLAWED / c.file);
        EXPECT_EQ(binding.status, c.expected) << c.file;
        EXPECT_EQ(binding.SizeOfLD != nullptr, c.exportsLookedUp) << c.file;
    }
}

// The status of binding that file while the variable of the environment that tells its flaw has that value.
XprecStatus StatusWith(const char* file, const char* variable, const std::string& value) {
    setenv(variable, value.c_str(), 1);
    const XprecStatus status = XprecBinding(FLAWED / file).status;
    unsetenv(variable);
    return status;
}

// A loop that gives a pixel one step too many draws a wrong picture that looks right.
TEST(XprecBinding, RefusesALibraryOfWhichOneLoopCountsOneStepMore) {
    const char* const file = "libcounts_one_more.so";
    EXPECT_EQ(StatusWith(file, "ONE_MORE_POWERS", ""), XprecStatus::Loaded);
    EXPECT_EQ(StatusWith(file, "ONE_MORE_POWERS", "6 7 8 9 10 11"), XprecStatus::Missing);
    for (int power = 2; power <= 11; ++power) {
        EXPECT_EQ(StatusWith(file, "ONE_MORE_POWERS", std::to_string(power)), XprecStatus::Missing) << power;
    }
}

// Each loop of the library, as "type power": the Mandelbrot loops by power and the general one at 11, and the formulas
// that XPREC_MandelCalc serves, the types 1 to 4 at each of their powers and the others once.
std::vector<std::string> Loops() {
    std::vector<std::string> loops;
    for (int type = 0; type < FRACTAL_TYPE_COUNT; ++type) {
        const int highestPower = type == 0 ? 11 : type < 5 ? 5 : 2;
        for (int power = 2; power <= highestPower; ++power) {
            loops.push_back(std::to_string(type) + " " + std::to_string(power));
        }
    }
    return loops;
}

TEST(XprecBinding, RefusesALibraryWrongForOneFormula) {
    const char* const file = "libwrong_formula.so";
    EXPECT_EQ(StatusWith(file, "WRONG_FORMULA", ""), XprecStatus::Loaded);
    for (const std::string& formula : Loops()) {
        if (formula.starts_with("0 ")) continue;
        EXPECT_EQ(StatusWith(file, "WRONG_FORMULA", formula), XprecStatus::Missing) << formula;
    }
}

// The loops are tried with what renders hand them: glitch thresholds under which pixels glitch, a start past the steps
// that a series skipped, the bailout of the settings at start and 4, the factor a = 1 and another, the weights (2, 1).
// A library that misreads one of them is refused, whether every loop misreads it or one alone.
TEST(XprecBinding, RefusesALibraryThatMisreadsWhatRendersHandItsLoops) {
    const char* const file = "libmisreads.so";
    EXPECT_EQ(StatusWith(file, "MISREAD", ""), XprecStatus::Loaded);
    for (const std::string misread : {"glitch", "start", "bailout", "factor", "weights"}) {
        EXPECT_EQ(StatusWith(file, "MISREAD", misread), XprecStatus::Missing) << misread;
        setenv("MISREAD", misread.c_str(), 1);
        for (const std::string& loop : Loops()) {
            // Only the formulas a·z² ± zⁿ read the factor.
            const int type = std::stoi(loop);
            if (misread == "factor" && !(type == 42 || type == 43 || (45 <= type && type <= 50))) continue;
            EXPECT_EQ(StatusWith(file, "MISREAD_LOOP", loop), XprecStatus::Missing) << misread << " by " << loop;
        }
        unsetenv("MISREAD");
    }
}

// A library that rounds otherwise than the program is no worse for it: no count that the trial compares lies near a
// change.
TEST(XprecBinding, AcceptsALibraryThatIteratesEachPixelALittleElsewhere) {
    for (const char* file : {"libnudged_up.so", "libnudged_down.so"}) {
        EXPECT_EQ(XprecBinding(FLAWED / file).status, XprecStatus::Loaded) << file;
    }
}

// The built library's bytes, and where its loaded segments end.
struct LibraryImage {
    LibraryImage() : bytes(ReadWholeFile(XPREC_LIBRARY).value()) {
        const auto& header = Header();
        segments.resize(header.e_phnum);
        std::memcpy(segments.data(), bytes.data() + header.e_phoff, segments.size() * sizeof(Elf64_Phdr));
        for (const Elf64_Phdr& segment : segments) {
            if (segment.p_type == PT_LOAD) loadedEnd = std::max(loadedEnd, segment.p_offset + segment.p_filesz);
        }
    }

    Elf64_Ehdr& Header() { return *reinterpret_cast<Elf64_Ehdr*>(bytes.data()); }

    const Elf64_Phdr& Segment(std::uint32_t type) const {
        return *std::find_if(segments.begin(), segments.end(),
                             [&](const auto& segment) { return segment.p_type == type; });
    }

    // Each exported function, with the place of its first instruction in the file.
    std::map<std::string, std::size_t> Functions() {
        std::vector<Elf64_Shdr> sections(Header().e_shnum);
        std::memcpy(sections.data(), bytes.data() + Header().e_shoff, sections.size() * sizeof(Elf64_Shdr));
        const Elf64_Shdr& symbols = *std::find_if(sections.begin(), sections.end(),
                                                  [](const auto& section) { return section.sh_type == SHT_DYNSYM; });
        const char* const names = bytes.data() + sections[symbols.sh_link].sh_offset;

        std::map<std::string, std::size_t> functions;
        for (std::size_t at = symbols.sh_offset; at < symbols.sh_offset + symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + at, sizeof(symbol));
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF) continue;
            for (const Elf64_Phdr& segment : segments) {
                if (segment.p_type == PT_LOAD && symbol.st_value - segment.p_vaddr < segment.p_filesz) {
                    functions[names + symbol.st_name] = symbol.st_value - segment.p_vaddr + segment.p_offset;
                }
            }
        }
        return functions;
    }

    std::string bytes;
    std::vector<Elf64_Phdr> segments;
    std::size_t loadedEnd = 0;
};

// The status of binding that file, found in a child: without a check the loader would die there of SIGBUS.
void ExpectBinding(const fs::path& file, XprecStatus expected, const std::string& what) {
    EXPECT_EXIT(std::_Exit(static_cast<int>(XprecBinding(file).status)),
                testing::ExitedWithCode(static_cast<int>(expected)), "")
        << what;
}

TEST(XprecBinding, RefusesALibraryCutShortAsMissing) {
    const TempFolder folder;
    const LibraryImage image;
    ASSERT_GT(image.loadedEnd, 100'000U);
    ASSERT_LT(image.loadedEnd, image.bytes.size());

    const std::size_t lengths[] = {
        sizeof(Elf64_Ehdr), 1000, 10'000, 100'000, image.loadedEnd - 1, image.loadedEnd, image.bytes.size() - 1,
    };
    for (const std::size_t length : lengths) {
        ASSERT_TRUE(SaveFile(folder / "cut.so", std::string_view(image.bytes).substr(0, length)));
        ExpectBinding(folder / "cut.so", XprecStatus::Missing, std::to_string(length) + " bytes");
    }
    ASSERT_TRUE(SaveFile(folder / "whole.so", image.bytes));
    ExpectBinding(folder / "whole.so", XprecStatus::Loaded, "whole");
}

// Damage inside a file of full size passes every check of the file, and would crash the loader.
TEST(XprecBinding, RefusesALibraryDamagedInsideAsMissing) {
    const TempFolder folder;
    const struct {
        const char* what;
        void (*change)(LibraryImage&);
    } cases[] = {
        {"zeros from the middle of the loaded bytes on",
         [](LibraryImage& image) {
             std::fill(image.bytes.begin() + static_cast<std::ptrdiff_t>(image.loadedEnd / 2), image.bytes.end(), 0);
         }},
        {"the dynamic section overwritten",
         [](LibraryImage& image) {
             const Elf64_Phdr& dynamic = image.Segment(PT_DYNAMIC);
             image.bytes.replace(dynamic.p_offset, dynamic.p_filesz, dynamic.p_filesz, '\xff');
         }},
    };
    for (const auto& c : cases) {
        LibraryImage image;
        c.change(image);
        ASSERT_TRUE(SaveFile(folder / "damaged.so", image.bytes));
        ExpectBinding(folder / "damaged.so", XprecStatus::Missing, c.what);
    }
}

// Each export that is bound is called once in a child process before the library is loaded here. The one that isn't
// bound needs no trial.
TEST(XprecBinding, RefusesALibraryOneOfWhoseExportsCrashes) {
    const TempFolder folder;
    const LibraryImage image;
    const auto functions = LibraryImage(image).Functions();
    ASSERT_EQ(functions.size(), 34U);
    for (const auto& [name, code] : functions) {
        std::string bytes = image.bytes;
        bytes.replace(code, 2, "\x0f\x0b");  // an undefined instruction
        ASSERT_TRUE(SaveFile(folder / "crashes.so", bytes));
        ExpectBinding(folder / "crashes.so", name == "Negative" ? XprecStatus::Loaded : XprecStatus::Missing, name);
    }
}

TEST(XprecBinding, NeedsNoSectionsButEveryLoadedByte) {
    const TempFolder folder;
    LibraryImage image;
    image.Header().e_shoff = 0;
    image.Header().e_shnum = 0;
    image.Header().e_shstrndx = SHN_UNDEF;

    const struct {
        std::size_t length;
        XprecStatus expected;
    } cases[] = {
        {image.loadedEnd / 2, XprecStatus::Missing},
        {image.loadedEnd - 1, XprecStatus::Missing},
        {image.loadedEnd, XprecStatus::Loaded},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveFile(folder / "stripped.so", std::string_view(image.bytes).substr(0, c.length)));
        ExpectBinding(folder / "stripped.so", c.expected, std::to_string(c.length) + " bytes without sections");
    }
}

TEST(XprecBinding, RefusesALibraryOfAnotherKindOrNoFile) {
    const TempFolder folder;
    const struct {
        const char* what;
        void (*change)(Elf64_Ehdr&);
    } cases[] = {
        {"another processor", [](Elf64_Ehdr& header) { header.e_machine = EM_AARCH64; }},
        {"32 bits", [](Elf64_Ehdr& header) { header.e_ident[EI_CLASS] = ELFCLASS32; }},
        {"big-endian", [](Elf64_Ehdr& header) { header.e_ident[EI_DATA] = ELFDATA2MSB; }},
        {"a program", [](Elf64_Ehdr& header) { header.e_type = ET_EXEC; }},
    };
    for (const auto& c : cases) {
        LibraryImage image;
        c.change(image.Header());
        ASSERT_TRUE(SaveFile(folder / "other.so", image.bytes));
        ExpectBinding(folder / "other.so", XprecStatus::Missing, c.what);
    }

    // Opened by the loader, a FIFO would wait for a writer.
    ASSERT_EQ(mkfifo((folder / "fifo.so").c_str(), 0600), 0);
    ExpectBinding(folder / "fifo.so", XprecStatus::Missing, "FIFO");
}

// The loader reads its path when a process starts, so each search runs in a new one.
void ExpectSearch(const std::string& libraryPath, bool found, const char* name = "libno_version.so") {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
    const auto search = [name] {
        std::filesystem::current_path(FLAWED);
        std::_Exit(Library::Find(name, [](const Library&) { return true; }).has_value());
    };
    EXPECT_EXIT(search(), testing::ExitedWithCode(found), "") << libraryPath;
}

TEST(XprecBinding, SearchesTheLibraryPathButNeverTheWorkingDirectory) {
    ExpectSearch(FLAWED, true);
    ExpectSearch(":" FLAWED_FOLDER, true);
    ExpectSearch("/nowhere:", false);
}

TEST(XprecBinding, PassesOverALibraryCutShortOnThePath) {
    const TempFolder folder;
    const std::string bytes = ReadWholeFile(XPREC_LIBRARY).value();
    ASSERT_TRUE(SaveFile(folder / "libcut.so", std::string_view(bytes).substr(0, 10'000)));
    ExpectSearch(folder.Path(), false, "libcut.so");
}

}  // namespace
