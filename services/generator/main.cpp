// korva_contract_generator: turns a service's description file into C++ declarations and
// registrations, and writes the index that registers every unit.
//   korva_contract_generator unit <descriptions dir> <Unit> <header> <source> <depfile>
//   korva_contract_generator index <source> <Unit>...
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract_description.h"
#include "contract_emitter.h"

namespace {

using namespace korva::services::generator;

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error(path.string() + ": cannot be written");
    }
}

int run(const std::vector<std::string>& arguments) {
    if (arguments.size() == 6 && arguments[0] == "unit") {
        const Description description = readDescription(arguments[1], arguments[2]);
        std::ostringstream header;
        std::ostringstream source;
        emitHeader(description, header);
        emitSource(description, source);
        writeFile(arguments[3], header.str());
        writeFile(arguments[4], source.str());
        std::ostringstream depfile;
        // ninja reads a depfile as the edge's first output's: the header's
        depfile << arguments[3] << ":";
        for (const auto& file : description.files) {
            depfile << " " << std::filesystem::absolute(file).string();
        }
        depfile << "\n";
        writeFile(arguments[5], depfile.str());
        return 0;
    }
    if (arguments.size() >= 2 && arguments[0] == "index") {
        std::ostringstream source;
        emitIndex({arguments.begin() + 2, arguments.end()}, source);
        writeFile(arguments[1], source.str());
        return 0;
    }
    std::cerr << "usage: korva_contract_generator unit <dir> <Unit> <header> <source> <depfile>\n"
                 "       korva_contract_generator index <source> <Unit>...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run({argv + 1, argv + argc});
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
