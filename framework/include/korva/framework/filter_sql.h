// The pieces of SQL that the filter dialogs and the title-click ordering write: the marker
// lines, quoted column names, literals formatted by the field class, and the check that a
// typed criterion stays one condition of one SELECT.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <QString>

#include "korva/framework/lookup_sql.h"  // the marker lines and quotedName

namespace korva::dataset {
class Field;
}

namespace korva::framework {

// A value the filter cannot write into its statement; what() is the message for the user.
class FilterValueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A date value that cannot be read as dd/mm/yyyy.
class InvalidFilterDate : public FilterValueError {
  public:
    using FilterValueError::FilterValueError;
};

// 'text' with inner single quotes doubled.
std::string stringLiteral(std::string_view text);

enum class OtherValues {
    AsTyped,      // the free criterion: the user writes SQL there anyway
    NumbersOnly,  // criterion rows: a number column takes only a number
};

// The value as SQL, by the exact class of `field`: a string field quoted, a date-time field as
// TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'), any other as typed. Throws InvalidFilterDate for a date
// that cannot be read and, with NumbersOnly, FilterValueError for a number column given
// anything but a number.
std::string formatFilterValue(const dataset::Field& field, const QString& value,
                              OtherValues others = OtherValues::AsTyped);

// Throws FilterValueError unless `criterion` can only be a condition inside the parentheses it
// is written between: no ';', no comment, literals and quoted names closed, parentheses that
// never close more than they opened and end balanced.
void checkCriterionIsOneCondition(std::string_view criterion);

}  // namespace korva::framework
