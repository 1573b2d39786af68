// Runs a fuzz target, without libFuzzer, on every file of a folder.

#include <filesystem>

#include "platform/files.h"
#include "tests/fuzz/fuzz_target.h"

int main(int argc, char* argv[]) {
    Require(argc == 2 && !std::filesystem::is_empty(argv[1]), "the argument is a folder of inputs");
    for (const auto& file : std::filesystem::directory_iterator(argv[1])) {
        std::fprintf(stderr, "%s\n", file.path().c_str());
        const std::string input = ReadWholeFile(file.path()).value();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}
