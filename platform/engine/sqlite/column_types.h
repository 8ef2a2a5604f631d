// How Oracle column types are kept in SQLite: numbers and dates with NUMERIC affinity (dates are
// REAL day counts), texts and CLOBs as TEXT, binaries as BLOB.
#pragma once

#include <string>
#include <string_view>

#include "sql/ast.h"

namespace korva::engine::sqlite {

// The analyzer's type for a declared type name (VARCHAR2, NUMBER, DATE...); Unknown when the
// name is not an Oracle column type.
sql::DataType dataTypeOf(std::string_view type_name);
// The SQLite declared type that gives the column its affinity.
std::string_view sqliteTypeOf(sql::DataType type);
// Whether a declared length limits the column's characters (VARCHAR2(n), CHAR(n)...).
bool isLengthLimitedText(std::string_view type_name);
// Whether NUMBER(p[,s])-like precision and scale bind the column's values (not FLOAT(p), whose
// precision is binary).
bool isDecimalNumber(std::string_view type_name);

}  // namespace korva::engine::sqlite
