// Any text fed to the front end must end in a result or an EngineError, never in a crash,
// and whatever parses must print to SQL that parses back to the same print.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "korva/engine/error.h"
#include "korva/sql/script.h"
#include "sql/lexer.h"
#include "sql/parser.h"
#include "sql/translator.h"
#include "tests/fake_catalog.h"

namespace {

using korva::engine::EngineError;
namespace sql = korva::sql;

[[noreturn]] void reportBrokenRoundTrip(const std::string& printed, const std::string& detail) {
    std::fprintf(stderr, "printed SQL does not round-trip:\n%s\n%s\n", printed.c_str(),
                 detail.c_str());
    std::abort();
}

void checkParseAndPrint(std::string_view text) {
    std::string printed;
    try {
        printed = sql::toOracleSql(*sql::parseStatement(text));
    } catch (const EngineError&) {
        return;  // refusing is a valid answer to arbitrary input
    }
    try {
        const std::string reprinted = sql::toOracleSql(*sql::parseStatement(printed));
        if (reprinted != printed)
            reportBrokenRoundTrip(printed, reprinted);
    } catch (const EngineError& error) {
        // A print may nest one level deeper (DATE 'x' becomes TO_DATE('x', ...)), which can
        // cross the nesting limit; any other refusal means the printer wrote bad SQL.
        if (error.code() != korva::engine::ora::statement_too_complex)
            reportBrokenRoundTrip(printed, error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sql::testing::FakeCatalog catalog;
    static const sql::Translator translator(catalog);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        sql::tokenize(text);
    } catch (const EngineError&) {
    }
    checkParseAndPrint(text);
    for (const sql::ScriptStatement& statement : sql::splitScript(text)) {
        // Pieces are trimmed slices of the script, never rewritten text.
        if (text.find(statement.text) == std::string_view::npos)
            std::abort();
    }
    try {
        translator.translate(text);
    } catch (const EngineError&) {
    }
    return 0;
}
