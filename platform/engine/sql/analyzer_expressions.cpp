// Expressions: name resolution, type inference, implicit conversions and function variants.
#include <algorithm>

#include "analyzer_impl.h"
#include "korva/engine/error.h"
#include "korva/engine/routines.h"

namespace korva::sql {

using engine::EngineError;
namespace ora = engine::ora;

// Types expressions in a recursive walk and records what the backend text needs beside them. expr
// dispatches on the node kind, types the operands first and then decides from those types which
// operand gets an implicit conversion; column, cast, function and routine take the kinds that need
// a lookup. Results go into maps of the shared Analysis keyed by node address, so a node must stay
// in place while its entries are used. Column lookup reads the scopes_ stack, which has to hold
// the current query level and its enclosing ones before expr is called.
const engine::Routine* Analyzer::Impl::findRoutine(const QualifiedName& name) const {
    // A single name is sought in the current schema: with schema KORVA, F becomes KORVA.F. A name
    // of two or more parts is joined as written, so PKG.F gets no schema in front.
    std::string qualified = name.parts.size() == 1 ? catalog_.currentSchema() : std::string();
    for (const auto& part : name.parts) {
        if (!qualified.empty())
            qualified += '.';
        qualified += part.name;
    }
    return catalog_.findRoutine(qualified);
}

// Writes typed only on success and leaves its length alone. The hit is stored in calls and not in
// columns, so a ColumnExpr can have its entry in either map.
bool Analyzer::Impl::routineColumn(const ColumnExpr& c, Typed& typed) {
    // A function without arguments may be called without parentheses: KORVA.PKG_KORVA.GET_EMPRESA.
    const engine::Routine* found = findRoutine(c.name);
    if (!found || found->procedure || found->min_args > 0)
        return false;
    a_->calls[&c] = FunctionCall{Builtin::Routine, found->name};
    typed.type = dataType(found->result);
    return true;
}

// Searches the innermost query level first and stops at the first level with a match, so an inner
// column hides an outer one of the same name. A routine is tried only after every level has
// failed, which means a column wins over a function with the same name.
auto Analyzer::Impl::column(const ColumnExpr& c) -> Typed {
    const auto& parts = c.name.parts;
    if (parts.empty() || parts.size() > 3)
        invalidIdentifier(quotedName(c.name));
    const std::string& column_name = parts.back().name;
    // Only the bare word is the pseudo column; a quoted "ROWID" is looked up as an ordinary column
    // name.
    const bool rowid = column_name == "ROWID" && !parts.back().quoted;
    for (std::size_t level = 0; level < scopes_.size(); ++level) {
        // The innermost scope is at the back of the stack. With three scopes, level 0 reads index
        // 2 and level 1, the enclosing query, reads index 1.
        const std::vector<Source>& sources = *scopes_[scopes_.size() - 1 - level];
        std::optional<std::size_t> found_source;
        std::optional<std::size_t> found_column;
        for (std::size_t index = 0; index < sources.size(); ++index) {
            const Source& source = sources[index];
            // Compares the qualifier of the Oracle text, not source.alias, which is the one used
            // in backend SQL.
            if (parts.size() == 2 && source.name != parts[0].name)
                continue;
            // SCHEMA.TABLE.COLUMN fits only a table or view without an alias: an alias replaces
            // the table's name in Oracle, and an inline view has no schema.
            if (parts.size() == 3 &&
                (source.aliased || !source.relation || source.relation->schema != parts[0].name ||
                 source.name != parts[1].name)) {
                continue;
            }
            const auto column_index = source.findColumn(column_name);
            // A real column called ROWID takes precedence over the pseudo column, and an inline
            // view offers no pseudo column of its own.
            const bool rowid_here = rowid && !column_index && source.relation;
            if (parts.size() == 1 && !column_index && !rowid_here)
                continue;
            // The loop goes on after the first match just to find a second one in the same level.
            // A match in an outer level is not ambiguous, since that level is never reached.
            if (found_source) {
                throw EngineError(ora::ambiguous_column, "column ambiguously defined");
            }
            found_source = index;
            found_column = column_index;
            // The qualifier fits but the column is missing, so the search ends here: neither an
            // outer source with the same name nor a routine is tried.
            if (parts.size() > 1 && !column_index && !rowid_here) {
                invalidIdentifier(quotedName(c.name));
            }
        }
        if (!found_source)
            continue;
        // Tested only after the name has resolved, so an unknown column with (+) is reported as an
        // invalid identifier instead.
        if (c.outer_join && !outer_join_allowed_) {
            throw EngineError(30563, "outer join operator (+) is not allowed here");
        }
        const Source& source = sources[*found_source];
        ColumnRef ref;
        ref.qualifier = source.alias;
        ref.level = static_cast<int>(level);
        ref.source = *found_source;
        Typed typed;
        if (found_column) {
            const ResultColumn result = source.columnAt(*found_column);
            ref.column = result.name;
            typed = Typed{result.type, result.length};
        } else {
            // found_column can be empty here only for the pseudo column, as any other name without
            // a column was skipped or rejected in the loop. It is typed as a number, so
            // comparisons with it follow the number rules of compare.
            ref.kind = ColumnRefKind::Rowid;
            ref.column = "ROWID";
            typed.type = DataType::Number;
        }
        a_->columns[&c] = std::move(ref);
        return typed;
    }
    Typed typed;
    // A name marked with (+) can only be a column, so it is never taken for a routine call.
    if (!c.outer_join && routineColumn(c, typed))
        return typed;
    invalidIdentifier(quotedName(c.name));
}

// Records at most one conversion per call. Number is tested before date, and a text compared with
// a date is what gets converted, whichever side it is on: in HIRED = '01-JAN-24' the literal
// becomes a date and the column stays as it is. Two texts or two dates need nothing.
void Analyzer::Impl::compare(const Expr& left, DataType left_type, const Expr& right,
                             DataType right_type) {
    if (left_type == DataType::Number && wantsNumber(right, right_type)) {
        convert(right, Conversion::ToNumber);
    } else if (right_type == DataType::Number && wantsNumber(left, left_type)) {
        convert(left, Conversion::ToNumber);
    } else if (left_type == DataType::Date && right_type == DataType::Text &&
               right.kind != ExprKind::Parameter) {
        convert(right, Conversion::ToDate);
    } else if (right_type == DataType::Date && left_type == DataType::Text &&
               left.kind != ExprKind::Parameter) {
        convert(left, Conversion::ToDate);
    }
}

// A value that Oracle converts to the type it is stored in or returned as.
void Analyzer::Impl::convertToType(const Expr& e, DataType from, DataType to) {
    // The target type is fixed here, so only the value can change, unlike in compare, which may
    // pick either side. Pairs not listed, such as text to text, leave no entry. A number literal
    // bound for text is left without one too.
    if (to == DataType::Number && wantsNumber(e, from)) {
        convert(e, Conversion::ToNumber);
    } else if (to == DataType::Date && from == DataType::Text && e.kind != ExprKind::Parameter) {
        convert(e, Conversion::ToDate);
    } else if (to == DataType::Text && from == DataType::Date) {
        convert(e, Conversion::DateToText);
    } else if (to == DataType::Text && from == DataType::Number && e.kind != ExprKind::Literal) {
        convert(e, Conversion::ToText);
    }
}

auto Analyzer::Impl::expr(const Expr& e) -> Typed {
    switch (e.kind) {
        case ExprKind::Literal: {
            const auto& literal = e.as<LiteralExpr>();
            // Tested before the literal's kind, so that a null is flagged as null and does not
            // count as a text or number branch in CASE, NVL or DECODE.
            if (isNullLiteral(e))
                return {.null = true};
            if (literal.literal == LiteralKind::Number)
                return {DataType::Number, 0};
            // Widths count characters: UTF-8 continuation bytes are not counted.
            const auto characters = std::count_if(
                literal.text.begin(), literal.text.end(),
                [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
            // For example 'año' is four bytes in UTF-8, 61 C3 B1 6F. B1 masked with C0 gives 80,
            // so that byte is skipped and the width is 3.
            return {DataType::Text, static_cast<int>(characters)};
        }
        case ExprKind::Parameter:
            // Appended on each visit without a search for duplicates: a parameter used twice has
            // two entries here, while Analysis::parameters holds distinct names. The type stays
            // open, which is why later code tests for the Parameter kind itself.
            parameters_.push_back(&e.as<ParameterExpr>());
            return {};
        case ExprKind::Column:
            return column(e.as<ColumnExpr>());
        case ExprKind::Star:
            // COUNT(*) does not come this way: it is marked by the star flag of the function and
            // has no argument.
            throw EngineError(ora::missing_expression, "missing expression");
        case ExprKind::Unary: {
            const auto& unary = e.as<UnaryExpr>();
            const Typed operand = expr(*unary.operand);
            if (unary.op == UnaryOp::Not)
                return {DataType::Boolean, 0};
            if (wantsNumber(*unary.operand, operand.type))
                convert(*unary.operand, Conversion::ToNumber);
            return {DataType::Number, 0};
        }
        case ExprKind::Binary: {
            const auto& binary = e.as<BinaryExpr>();
            const Typed left = expr(*binary.left);
            const Typed right = expr(*binary.right);
            switch (binary.op) {
                case BinaryOp::And:
                case BinaryOp::Or:
                    return {DataType::Boolean, 0};
                case BinaryOp::Concat:
                    // ora_concat writes numbers as Oracle does; dates need the session format.
                    if (left.type == DataType::Date)
                        convert(*binary.left, Conversion::DateToText);
                    if (right.type == DataType::Date)
                        convert(*binary.right, Conversion::DateToText);
                    return {DataType::Text, 0};
                case BinaryOp::Add:
                case BinaryOp::Subtract:
                case BinaryOp::Multiply:
                case BinaryOp::Divide: {
                    for (const auto* side : {&binary.left, &binary.right}) {
                        const Typed& typed = side == &binary.left ? left : right;
                        // A parameter has no type yet, so it is recognised by its kind and treated
                        // as a number, like a text. A date operand is left alone: in SYSDATE + '1'
                        // only '1' is converted.
                        if (typed.type == DataType::Text || (*side)->kind == ExprKind::Parameter) {
                            convert(**side, Conversion::ToNumber);
                        }
                    }
                    const bool left_date = left.type == DataType::Date;
                    const bool right_date = right.type == DataType::Date;
                    // A sum with exactly one date is a date, on whichever side it stands, as in 1
                    // + SYSDATE. A difference is a date only when a non-date is taken from a date;
                    // a date minus a date is a number of days.
                    if (binary.op == BinaryOp::Add && (left_date != right_date))
                        return {DataType::Date, 0};
                    if (binary.op == BinaryOp::Subtract && left_date && !right_date) {
                        return {DataType::Date, 0};
                    }
                    return {DataType::Number, 0};
                }
                // The operators left over are comparisons. Their operands may be converted, but
                // the result is a truth value whatever the operand types are.
                default:
                    compare(*binary.left, left.type, *binary.right, right.type);
                    return {DataType::Boolean, 0};
            }
        }
        case ExprKind::Function:
            return function(e.as<FunctionExpr>());
        case ExprKind::Case: {
            const auto& c = e.as<CaseExpr>();
            Typed operand;
            if (c.operand)
                operand = expr(*c.operand);
            Typed result{.null = true};  // no branch yet
            for (const auto& when : c.whens) {
                const Typed condition = expr(*when.condition);
                // CASE x WHEN v tests x = v, so each v goes through the same conversion rules as a
                // comparison. Without an operand the WHEN is a condition and there is nothing to
                // compare.
                if (c.operand)
                    compare(*c.operand, operand.type, *when.condition, condition.type);
                result = eitherBranch(result, expr(*when.result));
            }
            // Without ELSE the missing branch yields NULL, which adds nothing to the type, so the
            // result keeps what the WHEN branches gave.
            if (c.else_result)
                result = eitherBranch(result, expr(*c.else_result));
            return result;
        }
        case ExprKind::Cast:
            return cast(e.as<CastExpr>());
        case ExprKind::Subquery: {
            const auto& columns = query(*e.as<SubqueryExpr>().query);
            // A subquery used as a value must have a single result column, whose type and length
            // become those of the whole expression.
            if (columns.size() != 1)
                throw EngineError(913, "too many values");
            return {columns[0].type, columns[0].length};
        }
        case ExprKind::Exists:
            query(*e.as<ExistsExpr>().query);
            return {DataType::Boolean, 0};
        case ExprKind::InList: {
            const auto& in = e.as<InListExpr>();
            const Typed operand = expr(*in.operand);
            for (const auto& item : in.list) {
                const Typed typed = expr(*item);
                // Items are compared with the operand one by one, so a list may mix types: in
                // HIRED IN ('01-JAN-24', SYSDATE) only the first item is converted.
                compare(*in.operand, operand.type, *item, typed.type);
            }
            return {DataType::Boolean, 0};
        }
        case ExprKind::InSubquery: {
            const auto& in = e.as<InSubqueryExpr>();
            const Typed operand = expr(*in.operand);
            const auto& columns = query(*in.query);
            if (columns.size() != 1)
                throw EngineError(913, "too many values");
            if (columns[0].type == DataType::Number && wantsNumber(*in.operand, operand.type)) {
                convert(*in.operand, Conversion::ToNumber);
            }
            return {DataType::Boolean, 0};
        }
        case ExprKind::Between: {
            const auto& between = e.as<BetweenExpr>();
            const Typed operand = expr(*between.operand);
            const Typed low = expr(*between.low);
            const Typed high = expr(*between.high);
            // The two bounds are independent: with HIRED BETWEEN '01-JAN-24' AND SYSDATE the low
            // bound is converted and the high one is not.
            compare(*between.operand, operand.type, *between.low, low.type);
            compare(*between.operand, operand.type, *between.high, high.type);
            return {DataType::Boolean, 0};
        }
        case ExprKind::Like: {
            const auto& like = e.as<LikeExpr>();
            // LIKE compares texts: Oracle writes numbers and dates the way TO_CHAR does.
            for (const Expr* side : {like.operand.get(), like.pattern.get()}) {
                // A number column in N LIKE '1%' gets a ToText conversion, while the pattern,
                // already a text, stays unchanged.
                convertToType(*side, expr(*side).type, DataType::Text);
            }
            if (like.escape)
                expr(*like.escape);
            return {DataType::Boolean, 0};
        }
        case ExprKind::IsNull:
            expr(*e.as<IsNullExpr>().operand);
            return {DataType::Boolean, 0};
        case ExprKind::Sequence: {
            const auto& sequence = e.as<SequenceExpr>();
            const auto& parts = sequence.sequence.parts;
            const CatalogSequence* found = nullptr;
            if (parts.size() == 1)
                found = catalog_.findSequence(std::nullopt, parts[0].name);
            if (parts.size() == 2)
                found = catalog_.findSequence(parts[0].name, parts[1].name);
            // A name of three or more parts is looked up nowhere and ends in the same error as an
            // unknown sequence.
            if (!found)
                throw EngineError(ora::sequence_not_found, "sequence does not exist");
            a_->sequences[&e] = found->qualifiedName();
            return {DataType::Number, 0};
        }
        case ExprKind::Pseudo:
            switch (e.as<PseudoExpr>().pseudo) {
                case PseudoKind::Sysdate:
                    return {DataType::Date, 0};
                case PseudoKind::User:
                    return {DataType::Text, 30};
                // A ROWNUM bound that becomes the row limit is taken out of the WHERE conjuncts;
                // one that reaches this walk has no translation.
                case PseudoKind::Rownum:
                    unsupported("ROWNUM");
            }
    }
    return {};
}

namespace {

// A type without a name in the switch, such as Boolean or Unknown, is shown as a dash.
[[noreturn]] void inconsistentTypes(DataType expected, DataType got) {
    auto name = [](DataType type) -> std::string {
        switch (type) {
            case DataType::Number:
                return "NUMBER";
            case DataType::Date:
                return "DATE";
            case DataType::Text:
                return "CHAR";
            case DataType::Blob:
                return "BLOB";
            default:
                return "-";
        }
    };
    throw EngineError(932,
                      "inconsistent datatypes: expected " + name(expected) + " got " + name(got));
}

}  // namespace

// Picks the backend function by the kind of the target type and passes sizes as constants, after
// checking them against Oracle's ranges. The entry goes into calls, so that map holds CastExpr
// nodes as well as function and column nodes.
auto Analyzer::Impl::cast(const CastExpr& cast) -> Typed {
    const Typed operand = expr(*cast.operand);
    const TypeName& target = cast.target;
    const CastTargetSpec* spec = findCastTarget(target.name);
    if (!spec)
        unsupported("CAST AS " + target.name);
    // A type that takes no size ends at its name, so an opening parenthesis after it is a syntax
    // error.
    if (!spec->sized && target.length)
        throw EngineError(ora::missing_right_paren, "missing right parenthesis");
    FunctionCall call;
    Typed result;
    switch (spec->kind) {
        case CastKind::Number:
        case CastKind::Float: {
            if (operand.type == DataType::Date)
                inconsistentTypes(DataType::Number, DataType::Date);
            result.type = DataType::Number;
            if (spec->kind == CastKind::Float) {
                // The size in the text comes first, then the one the type name implies, then 126,
                // the largest allowed.
                const int bits = target.length.value_or(spec->precision.value_or(126));
                if (bits < 1 || bits > 126)
                    throw EngineError(1724, "floating point precision is out of range (1 to 126)");
                call.builtin = Builtin::CastFloat;
                // Binary digits as decimal ones: b * log10(2), rounded up.
                call.constants = {(bits * 30103 + 99999) / 100000};
                break;
            }
            // An explicit precision without a scale means scale 0: NUMBER(7) gives {7, 0} and
            // NUMBER(7, 2) gives {7, 2}. Without a precision both values come from the type's
            // spec. Either may be absent; it then skips its range check and is passed on empty.
            const std::optional<int> precision = target.length ? target.length : spec->precision;
            const std::optional<int> scale =
                target.length ? std::optional<int>(target.scale.value_or(0)) : spec->scale;
            if (precision && (*precision < 1 || *precision > 38))
                throw EngineError(1727, "numeric precision specifier is out of range (1 to 38)");
            if (scale && (*scale < -84 || *scale > 127))
                throw EngineError(1728, "numeric scale specifier is out of range (-84 to 127)");
            call.builtin = Builtin::CastNumber;
            call.constants = {precision, scale};
            break;
        }
        case CastKind::Text:
        case CastKind::FixedText: {
            // The date becomes text on the operand itself, in the session format, before the
            // length is applied to it.
            if (operand.type == DataType::Date)
                convert(*cast.operand, Conversion::DateToText);
            const std::optional<int> length = target.length ? target.length : spec->precision;
            if (length && (*length < 1 || *length > 32767))
                throw EngineError(910, "specified length too long for its datatype");
            result = {DataType::Text, length.value_or(0)};
            if (!length) {
                call.builtin = Builtin::ToCharText;  // no length to keep to: the text as it is
                break;
            }
            call.builtin = Builtin::CastText;
            // The second constant tells fixed from varying text: length 10 gives {10, 1} for a
            // fixed type and {10, 0} for a varying one.
            call.constants = {length, spec->kind == CastKind::FixedText ? 1 : 0};
            break;
        }
        case CastKind::Date:
            if (operand.type == DataType::Number)
                inconsistentTypes(DataType::Date, DataType::Number);
            call.builtin = Builtin::ToDate;
            result.type = DataType::Date;
            break;
    }
    a_->calls[&cast] = std::move(call);
    return result;
}

// A name without a qualifier is sought among the built-ins first, so a built-in hides a routine of
// the same name in the current schema; a qualified name goes straight to routine. The arguments
// are typed before the variant is chosen, because that choice and the result type depend on them.
auto Analyzer::Impl::function(const FunctionExpr& f) -> Typed {
    const BuiltinSpec* spec =
        f.name.parts.size() == 1 ? findBuiltin(f.name.parts[0].name) : nullptr;
    if (!spec)
        return routine(f);
    const int arg_count = static_cast<int>(f.args.size());
    // The star must be present exactly when COUNT has no argument: COUNT(*) passes, while COUNT()
    // and SUM(*) both fail this test.
    if (f.star != (spec->name == "COUNT" && arg_count == 0) || arg_count < spec->min_args ||
        arg_count > spec->max_args || (f.distinct && !spec->aggregate)) {
        throw EngineError(909, "invalid number of arguments");
    }
    if (f.over) {
        for (const auto& part : f.over->partition_by) expr(*part);
    }
    std::vector<Typed> args;
    args.reserve(f.args.size());
    for (const auto& arg : f.args) args.push_back(expr(*arg));

    FunctionCall call{spec->builtin, std::string(spec->name)};
    Typed result{spec->type, 0};
    // The value chosen among the arguments from `from` on, every `step`th.
    auto chosenAmong = [&](std::size_t from, std::size_t step) {
        Typed chosen{.null = true};
        for (std::size_t index = from; index < args.size(); index += step)
            chosen = eitherBranch(chosen, args[index]);
        return chosen;
    };
    switch (spec->rule) {
        case ResultRule::Fixed:
            break;
        case ResultRule::FirstArg:
            // Relies on the spec asking for at least one argument, since only the count check
            // above guards args[0].
            result = args[0];
            break;
        case ResultRule::FirstNonNull:
            result = chosenAmong(0, 1);
            break;
        case ResultRule::Special:
            switch (spec->builtin) {
                case Builtin::ToCharAny: {
                    const DataType type = args[0].type;
                    // For an argument of unknown type, such as a parameter, the format decides:
                    // TO_CHAR(:d, 'YYYY-MM') is taken as a date if the literal is a date model.
                    // When no branch applies, the call stays ToCharAny.
                    const LiteralExpr* format = stringLiteral(f.args, 1);
                    if (type == DataType::Date ||
                        (type == DataType::Unknown && format && isDateFormatModel(format->text))) {
                        call.builtin = Builtin::ToCharDate;
                    } else if (type == DataType::Number) {
                        call.builtin = Builtin::ToCharNumber;
                    } else if (type == DataType::Text && f.args.size() == 1) {
                        call.builtin = Builtin::ToCharText;
                    }
                    break;
                }
                case Builtin::TruncNumber:
                case Builtin::RoundNumber: {
                    const DataType type = args[0].type;
                    const LiteralExpr* format = stringLiteral(f.args, 1);
                    // The same test as for TO_CHAR: TRUNC(:d, 'MM') counts as a date through its
                    // format. The result type must change along with the builtin, because the spec
                    // describes the number variant.
                    const bool date =
                        type == DataType::Date ||
                        (type == DataType::Unknown && format && isDateFormatModel(format->text));
                    if (date) {
                        call.builtin = spec->builtin == Builtin::TruncNumber ? Builtin::TruncDate
                                                                             : Builtin::RoundDate;
                        result.type = DataType::Date;
                    } else if (wantsNumber(*f.args[0], type)) {
                        convert(*f.args[0], Conversion::ToNumber);
                    }
                    break;
                }
                case Builtin::Nvl:
                    result = chosenAmong(0, 1);
                    // Has to follow the choice of the result type, which both arguments take part
                    // in.
                    convertToType(*f.args[1], args[1].type, result.type);
                    break;
                case Builtin::Nvl2:
                    // The first argument is only tested for NULL, so its type has no say; the
                    // result is the second or the third.
                    result = chosenAmong(1, 1);
                    break;
                case Builtin::Nullif: {
                    const auto& first = *f.args[0];
                    // Only a literal NULL is refused; a column or parameter that happens to be
                    // null at run time is accepted.
                    if (first.kind == ExprKind::Literal &&
                        first.as<LiteralExpr>().literal == LiteralKind::Null) {
                        throw EngineError(932, "inconsistent datatypes: expected - got CHAR");
                    }
                    // No implicit conversion between known types: NULLIF(1, '1') is an error.
                    if (args[0].type != DataType::Unknown && args[1].type != DataType::Unknown &&
                        args[0].type != args[1].type) {
                        inconsistentTypes(args[0].type, args[1].type);
                    }
                    // Known types are equal by now, so this matters when one side is still
                    // unknown, as in NULLIF(N, :p).
                    compare(*f.args[0], args[0].type, *f.args[1], args[1].type);
                    result = args[0];
                    break;
                }
                case Builtin::Decode: {
                    // Searches compare as x = s (NULL matching NULL); the results (and the
                    // default) are the branches of the chosen value.
                    for (std::size_t index = 1; index + 1 < args.size(); index += 2) {
                        compare(*f.args[0], args[0].type, *f.args[index], args[index].type);
                    }
                    result = chosenAmong(2, 2);
                    // An even argument count means a default is present: x, the pairs and one
                    // more. The step of two from index 2 misses it, so it is merged separately.
                    if (args.size() % 2 == 0)
                        result = eitherBranch(result, args.back());
                    // A second pass is needed because the common type is known only once every
                    // result and the default have been merged.
                    for (std::size_t index = 2; index < args.size(); index += 2) {
                        convertToType(*f.args[index], args[index].type, result.type);
                    }
                    if (args.size() % 2 == 0) {
                        convertToType(*f.args.back(), args.back().type, result.type);
                    }
                    break;
                }
                default:
                    break;
            }
            break;
    }
    a_->calls[&f] = std::move(call);
    return result;
}

// Handles calls that are not built-ins. Unlike routineColumn, which lets its caller go on, it
// throws when nothing fits, since a name with an argument list has no other reading. A procedure
// is refused because it returns no value.
auto Analyzer::Impl::routine(const FunctionExpr& f) -> Typed {
    const engine::Routine* found = findRoutine(f.name);
    if (!found || found->procedure)
        invalidIdentifier(quotedName(f.name));
    const int arg_count = static_cast<int>(f.args.size());
    if (f.star || f.distinct || f.over || arg_count < found->min_args ||
        arg_count > found->max_args) {
        throw EngineError(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                    f.name.parts.back().name + "'");
    }
    // The arguments are walked to resolve their names and collect their parameters; their types
    // are not used here.
    for (const auto& arg : f.args) expr(*arg);
    a_->calls[&f] = FunctionCall{Builtin::Routine, found->name};
    return {dataType(found->result), 0};
}

}  // namespace korva::sql
