// What the Oracle functions share: reading SQLite arguments with Oracle's implicit conversions,
// writing results (never an empty text, integral numbers as INTEGER), guarding callbacks, caching
// parsed format models per statement, and registration.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <sqlite3.h>

#include "core/error_boundary.h"
#include "korva/engine/error.h"
#include "sqlite/oracle_number_text.h"

namespace korva::engine::sqlite {

// The argument as text: a text as it is, a number as TO_CHAR(n) writes it into buffer.
// Call only for a non-NULL argument.
std::string_view textArgument(sqlite3_value* value, std::string& buffer);
// Numbers pass; text converts as Oracle's implicit conversion does or throws ORA-01722.
NumberValue numberArgument(sqlite3_value* value);
double realArgument(sqlite3_value* value);
// Truncated toward zero, as Oracle takes positions and lengths.
std::int64_t integerArgument(sqlite3_value* value);
// Day count of a date argument: numbers pass, text is read in the default date format.
double dateArgument(sqlite3_value* value);

// ORA-01428: argument 'x' is out of range.
[[noreturn]] void throwArgumentOutOfRange(double argument);

// NULL, or an empty text (which Oracle cannot hold).
bool isNull(sqlite3_value* value);
bool anyNull(std::span<sqlite3_value*> values);

void resultText(sqlite3_context* context, std::string_view text);
void resultNumber(sqlite3_context* context, double value);
void resultNumber(sqlite3_context* context, const NumberValue& value);
void resultDate(sqlite3_context* context, double days);

// A per-thread scratch text for building results without allocating on every row.
std::string& scratchText();

// A format model parsed once per statement: SQLite keeps it as the argument's auxiliary data.
// The model's text is kept beside it and compared on every call, so a model that varies from
// row to row is never served stale whatever SQLite retains.
template <class Model>
class CachedModel {
  public:
    CachedModel(sqlite3_context* context, int argument, std::string_view text)
        : context_(context), argument_(argument) {
        const auto* cached = static_cast<const Entry*>(sqlite3_get_auxdata(context, argument));
        if (cached != nullptr && cached->text == text) {
            model_ = &cached->model;
        } else {
            owned_ = std::make_unique<Entry>(Entry{std::string(text), Model::parse(text)});
            model_ = &owned_->model;
        }
    }
    // SQLite may free the entry inside set_auxdata, so it is handed over only when done.
    ~CachedModel() {
        if (owned_) {
            sqlite3_set_auxdata(context_, argument_, owned_.release(),
                                [](void* entry) { delete static_cast<Entry*>(entry); });
        }
    }
    CachedModel(const CachedModel&) = delete;
    CachedModel& operator=(const CachedModel&) = delete;

    const Model& operator*() const { return *model_; }
    const Model* operator->() const { return model_; }

  private:
    struct Entry {
        std::string text;  // the model as written
        Model model;
    };

    sqlite3_context* context_;
    int argument_;
    const Model* model_ = nullptr;
    std::unique_ptr<Entry> owned_;
};

// Runs the body of a callback SQLite makes (a function, a routine) so that no exception
// unwinds through SQLite: anything thrown becomes the function's "ORA-nnnnn: ..." error, which
// the error mapping turns back into the same EngineError for the caller.
template <class Body>
void guardCallback(sqlite3_context* context, Body&& body) noexcept {
    guardBoundary(std::forward<Body>(body), [context](std::string_view text) {
        sqlite3_result_error(context, text.data(), static_cast<int>(text.size()));
    });
}

using FunctionArguments = std::span<sqlite3_value*>;
using FunctionBody = void (*)(sqlite3_context*, FunctionArguments);

template <FunctionBody Body>
void callFunction(sqlite3_context* context, int argc, sqlite3_value** argv) noexcept {
    guardCallback(context,
                  [&] { Body(context, FunctionArguments(argv, static_cast<std::size_t>(argc))); });
}

struct FunctionEntry {
    const char* name;
    int min_arguments;
    int max_arguments;  // -1: any number
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// sqlite3_create_function_v2, throwing EngineError when SQLite refuses (destroy, when given,
// has then already freed user_data).
void registerFunction(sqlite3* db, const char* name, int arity, int flags, void* user_data,
                      void (*function)(sqlite3_context*, int, sqlite3_value**),
                      void (*destroy)(void*) = nullptr);

// Registers every arity from min to max, all deterministic (same arguments, same result
// within a statement); throws EngineError when SQLite refuses.
void registerFunctions(sqlite3* db, std::span<const FunctionEntry> entries);

void registerTextFunctions(sqlite3* db);
void registerNumberFunctions(sqlite3* db);
void registerDateFunctions(sqlite3* db);

}  // namespace korva::engine::sqlite
