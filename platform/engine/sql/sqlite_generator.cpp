/*
 * Writes an analysed statement, query or expression as SQLite text. Writer walks the syntax tree
 * and appends to one string, while resolved names, conversions, joins and function choices come
 * from the Analysis. Expressions pass through expr, which adds a conversion call where the
 * analysis asks for one, and operands through child, which adds parentheses where binding strength
 * needs them; long operator chains and argument lists are regrouped. Writer also records where
 * parameters were written, so that finish can replace number-converted ones by plain placeholders
 * and renumber the rest.
 */
#include "sqlite_generator.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <string_view>

namespace korva::sql {

namespace {

// Binding strength of what an expression is written as; atoms are calls, literals and names.
enum Precedence { kOr = 1, kAnd, kNot, kComparison, kAdditive, kMultiplicative, kUnary, kAtom };

// SQLite refuses expression trees deeper than 1000 and calls with more than 127 arguments,
// limits Oracle does not have. Chains longer than kLongChain operands (1 + 1 + ... , a AND b
// AND ...) are written as a balanced tree of parenthesised groups of at most kChainGroup, and
// calls with more than kMaxCallArguments arguments are split.
constexpr std::size_t kLongChain = 64;
// Must be at least 1, or balancedChain would halve a single term for ever. With 32, a chain of
// 2000 operands is halved six times, down to groups of 31 or 32, so the tree is about 37 levels
// deep instead of 1999.
constexpr std::size_t kChainGroup = 32;
constexpr std::size_t kMaxCallArguments = 100;

// One operand of a chain and the operator joining it to what precedes (ignored for the first).
struct ChainTerm {
    const Expr* expr;
    BinaryOp op;
};

// The operators that chain with op into one left-to-right sequence; comparisons never chain.
bool sameChain(BinaryOp op, BinaryOp other) {
    // Add and Subtract share a chain because they bind equally and are read left to right, each
    // term keeping its own sign. Divide chains only with itself, as it becomes an ora_div call: a
    // * b / c is ora_div(a * b, c).
    switch (op) {
        case BinaryOp::Add:
        case BinaryOp::Subtract:
            return other == BinaryOp::Add || other == BinaryOp::Subtract;
        case BinaryOp::Multiply:
        case BinaryOp::Divide:
        case BinaryOp::Concat:
        case BinaryOp::And:
        case BinaryOp::Or:
            return other == op;
        default:
            return false;
    }
}

std::string_view conversionName(Conversion conversion) {
    // The ora_ names are not SQLite built-ins, so the connection that runs the text has to provide
    // them.
    switch (conversion) {
        case Conversion::ToNumber:
            return "ora_num";
        case Conversion::ToDate:
            return "ora_to_date";
        case Conversion::DateToText:
            return "ora_to_char_date";
        case Conversion::ToText:
            return "ora_text";
    }
    return {};
}

std::string_view binaryOperator(BinaryOp op) {
    // The blanks matter: a minus before a negated operand gives a - -b, while two adjacent minus
    // signs would start a comment.
    switch (op) {
        case BinaryOp::Add:
            return " + ";
        case BinaryOp::Subtract:
            return " - ";
        case BinaryOp::Multiply:
            return " * ";
        case BinaryOp::Equal:
            return " = ";
        case BinaryOp::NotEqual:
            return " <> ";
        case BinaryOp::Less:
            return " < ";
        case BinaryOp::LessEqual:
            return " <= ";
        case BinaryOp::Greater:
            return " > ";
        case BinaryOp::GreaterEqual:
            return " >= ";
        case BinaryOp::And:
            return " AND ";
        case BinaryOp::Or:
            return " OR ";
        // binary writes these two as ora_div and ora_concat calls before it reaches chain, so
        // their operator text is not asked for.
        case BinaryOp::Divide:
        case BinaryOp::Concat:
            break;
    }
    return {};
}

int binaryPrecedence(BinaryOp op) {
    switch (op) {
        case BinaryOp::Or:
            return kOr;
        case BinaryOp::And:
            return kAnd;
        case BinaryOp::Add:
        case BinaryOp::Subtract:
            return kAdditive;
        case BinaryOp::Multiply:
            return kMultiplicative;
        case BinaryOp::Divide:
        case BinaryOp::Concat:
            return kAtom;  // written as function calls
        default:
            return kComparison;
    }
}

// Holds a reference to the analysis, which must outlive it and must belong to this very tree: its
// maps are looked up by the address of a node, so a copied node would lose its conversion and fail
// the at() lookups.
class Writer {
  public:
    explicit Writer(const Analysis& analysis) : a_(analysis) {}

    // Only appended to while a tree is being written; the offsets in parameters_written depend on
    // that.
    std::string out;

    // A quote inside the name is doubled, so a"b becomes "a""b" and the identifier does not end
    // early.
    void quoted(std::string_view name) {
        out += '"';
        for (char ch : name) {
            if (ch == '"')
                out += '"';
            out += ch;
        }
        out += '"';
    }

    // The same doubling for string literals: it's becomes 'it''s'.
    void literal(std::string_view text) {
        out += '\'';
        for (char ch : text) {
            if (ch == '\'')
                out += '\'';
            out += ch;
        }
        out += '\'';
    }

    int precedence(const Expr& e) const {
        // A converted node is written inside a function call, which hides its own operator: a
        // converted a + b needs no further parentheses as an operand of *.
        if (a_.conversions.count(&e))
            return kAtom;
        switch (e.kind) {
            case ExprKind::Unary:
                return e.as<UnaryExpr>().op == UnaryOp::Not ? kNot : kUnary;
            case ExprKind::Binary:
                return binaryPrecedence(e.as<BinaryExpr>().op);
            case ExprKind::InList:
            case ExprKind::InSubquery:
            case ExprKind::Between:
            case ExprKind::Like:
            case ExprKind::IsNull:
                return kComparison;
            // CASE belongs here because END closes it, and a negative number literal because bare
            // puts it in parentheses.
            default:
                return kAtom;
        }
    }

    // An operand of an operator of strength parent; right operands of equal strength need
    // parentheses (a - (b - c)), and comparisons never chain.
    void child(const Expr& e, int parent, bool right_side = false) {
        const int own = precedence(e);
        // Under kAdditive, a right operand b + c is of equal strength and gets parentheses, while
        // a left one does not. Under kAnd, a OR b is weaker (1 < 2) and gets them on either side.
        // Under kComparison even an equal left operand gets them: (a = b) = c.
        const bool parens =
            own < parent || (own == parent && (right_side || parent == kComparison));
        if (parens)
            out += '(';
        expr(e);
        if (parens)
            out += ')';
    }

    void list(const std::vector<ExprPtr>& exprs) {
        for (std::size_t index = 0; index < exprs.size(); ++index) {
            if (index)
                out += ", ";
            expr(*exprs[index]);
        }
    }

    void conjuncts(const std::vector<const Expr*>& exprs) {
        // The conditions may be of any strength, as chain puts an OR in parentheses. An empty list
        // writes nothing, so a caller that has already written WHERE or ON needs at least one
        // condition.
        std::vector<ChainTerm> terms;
        terms.reserve(exprs.size());
        for (const Expr* e : exprs) terms.push_back({e, BinaryOp::And});
        chain(terms, kAnd);
    }

    // The operands of the left-deep chain b heads, in order; inner nodes converted as a whole
    // end the chain.
    std::vector<ChainTerm> chainTerms(const BinaryExpr& b) const {
        // The walk goes down the left operands and meets the terms last to first: a - b + c
        // collects c with +, b with -, then a. The reversed copy restores the reading order. A
        // loop instead of recursion keeps a long chain from using up the call stack.
        std::vector<ChainTerm> reversed;
        const BinaryExpr* node = &b;
        for (;;) {
            reversed.push_back({node->right.get(), node->op});
            const Expr& left = *node->left;
            // A converted left operand stays one term because its call has to enclose the whole of
            // it; opening it up would lose the conversion.
            if (left.kind != ExprKind::Binary || !sameChain(b.op, left.as<BinaryExpr>().op) ||
                a_.conversions.count(&left)) {
                reversed.push_back({&left, b.op});
                break;
            }
            node = &left.as<BinaryExpr>();
        }
        return {reversed.rbegin(), reversed.rend()};
    }

    // terms joined by their operators, each of strength own; a long chain as a balanced tree.
    void chain(std::span<const ChainTerm> terms, int own) {
        // Up to 64 terms keep their plain form. 65 terms are halved into 32 and 33, and the 33
        // again into 16 and 17.
        if (terms.size() <= kLongChain) {
            flatChain(terms, own, false);
        } else {
            balancedChain(terms, own, false);
        }
    }

    // invert turns + into - and back: a group written after a minus has its signs turned over
    // (a - b - c = a - (b + c)).
    static BinaryOp joint(BinaryOp op, bool invert) {
        // Only a minus ever sets invert, so op is Add or Subtract whenever it is set; chains of
        // AND, OR and * come through unchanged.
        if (!invert)
            return op;
        return op == BinaryOp::Add ? BinaryOp::Subtract : BinaryOp::Add;
    }

    void flatChain(std::span<const ChainTerm> terms, int own, bool invert) {
        for (std::size_t index = 0; index < terms.size(); ++index) {
            if (index)
                out += binaryOperator(joint(terms[index].op, invert));
            // Terms after the first are right operands, so one as strong as the chain itself keeps
            // its grouping, as in a - (b - c).
            child(*terms[index].expr, own, index > 0);
        }
    }

    void balancedChain(std::span<const ChainTerm> terms, int own, bool invert) {
        if (terms.size() <= kChainGroup) {
            flatChain(terms, own, invert);
            return;
        }
        // The operator of the second half's first term is written between the two groups, and the
        // recursive call then ignores it as the operator of a first term.
        const std::size_t half = terms.size() / 2;
        out += '(';
        balancedChain(terms.first(half), own, invert);
        out += ')';
        const BinaryOp middle = joint(terms[half].op, invert);
        out += binaryOperator(middle);
        out += '(';
        // A minus in front of the group already negates it, so the signs inside flip relative to
        // those outside. If a - b - c + d were halved after b, it would read (a - b) - (c - d). A
        // further minus within an inverted group flips them back.
        balancedChain(terms.subspan(half), own, invert != (middle == BinaryOp::Subtract));
        out += ')';
    }

    // name(args...) within SQLite's argument limit: longer lists of an associative function
    // (concatenation) become calls of calls; others fold from the left, keeping the first
    // argument first: f(f(a1..a100), a101..a199).
    void writeCall(std::string_view name, std::span<const Expr* const> args, bool associative) {
        // 250 arguments give name(name(...), name(...), name(...)) with 100, 100 and 50 inside. No
        // slice is longer than 100, so the inner calls go on to the plain form below.
        if (args.size() > kMaxCallArguments && associative) {
            out += name;
            out += '(';
            for (std::size_t from = 0; from < args.size(); from += kMaxCallArguments) {
                if (from)
                    out += ", ";
                writeCall(name, args.subspan(from, std::min(kMaxCallArguments, args.size() - from)),
                          true);
            }
            out += ')';
            return;
        }
        // The number of calls around the innermost one. That one takes 100 arguments, each further
        // call 99 new ones, since its first argument is the call inside it. The division rounds
        // up: 199 arguments need (99 + 98) / 99 = 1 fold, 200 need (100 + 98) / 99 = 2.
        const std::size_t folds = args.size() <= kMaxCallArguments
                                      ? 0
                                      : (args.size() - kMaxCallArguments + kMaxCallArguments - 2) /
                                            (kMaxCallArguments - 1);
        // All the calls open at once, because the first arguments belong to the innermost. An
        // empty argument list still gives name().
        for (std::size_t fold = 0; fold <= folds; ++fold) {
            out += name;
            out += '(';
        }
        const std::size_t first = std::min(args.size(), kMaxCallArguments);
        for (std::size_t index = 0; index < args.size(); ++index) {
            // Closes a full call at index 100, 199, 298 and so on, before the comma that leads to
            // the next argument of the enclosing call. With 200 arguments two calls close here and
            // the third after the loop, matching the three opened.
            if (index >= first && (index - first) % (kMaxCallArguments - 1) == 0)
                out += ')';
            if (index)
                out += ", ";
            expr(*args[index]);
        }
        out += ')';
    }

    void writeCall(std::string_view name, const std::vector<ExprPtr>& args) {
        std::vector<const Expr*> pointers;
        pointers.reserve(args.size());
        for (const auto& arg : args) pointers.push_back(arg.get());
        // Folded from the left when too long, as nothing here tells whether the function is
        // associative.
        writeCall(name, pointers, false);
    }

    // A parameter written at out[start, end), with the call converting it to a number if any.
    struct ParameterWritten {
        std::size_t start;
        std::size_t end;
        Placeholder placeholder;
    };
    // One entry for each occurrence of a parameter, not for each name, in ascending order and
    // without overlap because out only grows. finish relies on this order when it copies the text
    // between the entries.
    std::vector<ParameterWritten> parameters_written;

    void expr(const Expr& e) {
        const auto conversion = a_.conversions.find(&e);
        if (conversion != a_.conversions.end()) {
            const std::size_t start = out.size();
            out += conversionName(conversion->second);
            out += '(';
            bare(e);
            out += ')';
            // bare has just appended this parameter, so back() is its entry. Widening the range to
            // the whole call lets finish replace ora_num(?2) by a plain placeholder, while the
            // number flag records that a conversion stood there.
            if (conversion->second == Conversion::ToNumber && e.kind == ExprKind::Parameter) {
                ParameterWritten& written = parameters_written.back();
                written.start = start;
                written.end = out.size();
                written.placeholder.number = true;
            }
            return;
        }
        bare(e);
    }

    void bare(const Expr& e) {
        switch (e.kind) {
            case ExprKind::Literal: {
                const auto& lit = e.as<LiteralExpr>();
                if (lit.literal == LiteralKind::Null ||
                    (lit.literal == LiteralKind::String && lit.text.empty())) {
                    out += "NULL";  // Oracle has no empty string
                } else if (lit.literal == LiteralKind::Number) {
                    // A text such as -5 gets its own parentheses because precedence counts
                    // literals as atoms: negating it would otherwise give --5, which starts a
                    // comment.
                    const bool signed_text = !lit.text.empty() && lit.text[0] == '-';
                    if (signed_text)
                        out += '(';
                    out += lit.text;
                    if (signed_text)
                        out += ')';
                } else {
                    literal(lit.text);
                }
                return;
            }
            case ExprKind::Parameter: {
                const std::string& name = e.as<ParameterExpr>().name;
                const std::size_t start = out.size();
                out += '?';
                // Numbered by name, so two uses of one parameter write the same number, though
                // each adds an entry of its own.
                out += std::to_string(a_.parameterNumber(name));
                parameters_written.push_back({start, out.size(), {name}});
                return;
            }
            case ExprKind::Column:
                column(e);
                return;
            case ExprKind::Star:
                assert(false && "the analyzer expands or refuses every *");
                return;
            case ExprKind::Unary: {
                const auto& unary = e.as<UnaryExpr>();
                if (unary.op == UnaryOp::Not) {
                    out += "NOT ";
                    child(*unary.operand, kNot);
                } else {
                    // A nested sign gets parentheses: "--" would start a comment.
                    if (unary.op == UnaryOp::Negate)
                        out += '-';
                    // A unary plus writes nothing but its operand. Only the minus passes
                    // right_side, which turns a nested minus of equal strength into -(-a).
                    child(*unary.operand, kUnary, unary.op == UnaryOp::Negate);
                }
                return;
            }
            case ExprKind::Binary:
                binary(e.as<BinaryExpr>());
                return;
            case ExprKind::Function:
                function(e.as<FunctionExpr>());
                return;
            case ExprKind::Case: {
                const auto& c = e.as<CaseExpr>();
                out += "CASE";
                if (c.operand) {
                    out += ' ';
                    expr(*c.operand);
                }
                for (const auto& when : c.whens) {
                    out += " WHEN ";
                    expr(*when.condition);
                    out += " THEN ";
                    expr(*when.result);
                }
                if (c.else_result) {
                    out += " ELSE ";
                    expr(*c.else_result);
                }
                out += " END";
                return;
            }
            case ExprKind::Cast: {
                // The analysis has turned the cast into a builtin with constant extra arguments.
                // An absent one is written as NULL, so that those after it keep their positions.
                const FunctionCall& call = a_.calls.at(&e);
                out += sqliteFunction(call.builtin);
                out += '(';
                expr(*e.as<CastExpr>().operand);
                for (const std::optional<int>& argument : call.constants) {
                    out += ", ";
                    out += argument ? std::to_string(*argument) : "NULL";
                }
                out += ')';
                return;
            }
            case ExprKind::Subquery:
                out += '(';
                query(*e.as<SubqueryExpr>().query);
                out += ')';
                return;
            case ExprKind::Exists:
                out += "EXISTS (";
                query(*e.as<ExistsExpr>().query);
                out += ')';
                return;
            case ExprKind::InList: {
                const auto& in = e.as<InListExpr>();
                child(*in.operand, kComparison);
                out += in.negated ? " NOT IN (" : " IN (";
                list(in.list);
                out += ')';
                return;
            }
            case ExprKind::InSubquery: {
                const auto& in = e.as<InSubqueryExpr>();
                child(*in.operand, kComparison);
                out += in.negated ? " NOT IN (" : " IN (";
                query(*in.query);
                out += ')';
                return;
            }
            case ExprKind::Between: {
                const auto& between = e.as<BetweenExpr>();
                // All three operands are written at comparison strength, so an AND inside a bound
                // gets parentheses and cannot be taken for the AND that separates the bounds.
                child(*between.operand, kComparison);
                out += between.negated ? " NOT BETWEEN " : " BETWEEN ";
                child(*between.low, kComparison);
                out += " AND ";
                child(*between.high, kComparison);
                return;
            }
            case ExprKind::Like: {
                const auto& like = e.as<LikeExpr>();
                child(*like.operand, kComparison);
                out += like.negated ? " NOT LIKE " : " LIKE ";
                child(*like.pattern, kComparison);
                if (like.escape) {
                    out += " ESCAPE ";
                    child(*like.escape, kComparison);
                }
                return;
            }
            case ExprKind::IsNull: {
                const auto& is_null = e.as<IsNullExpr>();
                child(*is_null.operand, kComparison);
                out += is_null.negated ? " IS NOT NULL" : " IS NULL";
                return;
            }
            case ExprKind::Sequence:
                out += e.as<SequenceExpr>().nextval ? "ora_nextval(" : "ora_currval(";
                // The resolved sequence name is an argument of the function, hence a string
                // literal and not a quoted identifier.
                literal(a_.sequences.at(&e));
                out += ')';
                return;
            case ExprKind::Pseudo:
                switch (e.as<PseudoExpr>().pseudo) {
                    case PseudoKind::Sysdate:
                        out += "ora_sysdate()";
                        return;
                    case PseudoKind::User:
                        out += "ora_user()";
                        return;
                    case PseudoKind::Rownum:
                        assert(false && "the analyzer refuses a ROWNUM it cannot place");
                        return;
                }
        }
    }

    void column(const Expr& e) {
        // Looked up before columns, because the at() below fails for a node that has no column
        // entry.
        const auto call = a_.calls.find(&e);
        if (call != a_.calls.end()) {  // a function called without parentheses
            quoted(call->second.name);
            out += "()";
            return;
        }
        const ColumnRef& ref = a_.columns.at(&e);
        if (a_.qualify_columns) {
            quoted(ref.qualifier);
            out += '.';
        }
        // rowid is SQLite's own name for the key of a row, so no column name from the analysis is
        // used.
        if (ref.kind == ColumnRefKind::Rowid) {
            out += "rowid";
        } else {
            quoted(ref.column);
        }
    }

    // Every operand of a || chain: ora_concat takes them all at once.
    void concatOperands(const Expr& e, std::vector<const Expr*>& operands) {
        if (e.kind == ExprKind::Binary && e.as<BinaryExpr>().op == BinaryOp::Concat &&
            !a_.conversions.count(&e)) {
            // chainTerms follows left operands only. The recursion opens the right ones too, so a
            // || (b || c) gives three operands for one call.
            for (const ChainTerm& term : chainTerms(e.as<BinaryExpr>()))
                concatOperands(*term.expr, operands);
            return;
        }
        operands.push_back(&e);
    }

    void binary(const BinaryExpr& b) {
        if (b.op == BinaryOp::Concat) {
            std::vector<const Expr*> operands;
            concatOperands(b, operands);
            writeCall("ora_concat", operands, true);
            return;
        }
        // A comparison comes back as just two terms, since sameChain refuses it, and can take the
        // same path as the longer chains.
        const std::vector<ChainTerm> terms = chainTerms(b);
        if (b.op == BinaryOp::Divide) {
            // The operators can be dropped because a division chain holds nothing but divisions: a
            // / b / c becomes ora_div(a, b, c). Division is not associative, so a long list has to
            // fold from the left.
            std::vector<const Expr*> operands;
            for (const ChainTerm& term : terms) operands.push_back(term.expr);
            writeCall("ora_div", operands, false);
            return;
        }
        chain(terms, binaryPrecedence(b.op));
    }

    void function(const FunctionExpr& f) {
        const FunctionCall& call = a_.calls.at(&f);
        switch (call.builtin) {
            case Builtin::Routine:
                quoted(call.name);
                out += '(';
                list(f.args);
                out += ')';
                return;
            case Builtin::Native:
                // DISTINCT, * and OVER belong to one single call. Splitting it as writeCall does
                // would apply an aggregate to its own result.
                if (f.distinct || f.star || f.over) {
                    out += call.name;
                    out += '(';
                    if (f.distinct)
                        out += "DISTINCT ";
                    if (f.star)
                        out += '*';
                    list(f.args);
                    out += ')';
                } else {
                    writeCall(call.name, f.args);
                }
                if (f.over) {
                    out += " OVER (";
                    if (!f.over->partition_by.empty()) {
                        out += "PARTITION BY ";
                        list(f.over->partition_by);
                    }
                    out += ')';
                }
                return;
            case Builtin::Nvl:
                out += "COALESCE(";
                list(f.args);
                out += ')';
                return;
            case Builtin::Nvl2:
                out += "CASE WHEN ";
                // Three arguments are read by position, so the analysis must have settled their
                // number. The first is only tested for NULL; CASE then evaluates just one of the
                // other two.
                child(*f.args[0], kComparison);
                out += " IS NOT NULL THEN ";
                expr(*f.args[1]);
                out += " ELSE ";
                expr(*f.args[2]);
                out += " END";
                return;
            case Builtin::Decode: {
                // IS matches NULL with NULL, as DECODE does.
                out += "CASE";
                // args[0] is the value compared, followed by pairs of search value and result; an
                // argument left over is the default. With four arguments, index 1 writes one pair
                // and index 3 is left for ELSE. With three nothing is left, and an unmatched CASE
                // gives NULL.
                std::size_t index = 1;
                for (; index + 1 < f.args.size(); index += 2) {
                    out += " WHEN ";
                    // The compared value is written again for every pair, so a parameter inside it
                    // is recorded once for each copy.
                    child(*f.args[0], kComparison);
                    out += " IS ";
                    // Parentheses at this strength also keep a search value that begins with NOT
                    // from being read as IS NOT.
                    child(*f.args[index], kComparison, true);
                    out += " THEN ";
                    expr(*f.args[index + 1]);
                }
                if (index < f.args.size()) {
                    out += " ELSE ";
                    expr(*f.args[index]);
                }
                out += " END";
                return;
            }
            default:
                writeCall(sqliteFunction(call.builtin), f.args);
                return;
        }
    }

    void source(const Source& s) {
        if (s.relation) {
            quoted(s.relation->backendName());
        } else {
            out += '(';
            query(*s.query);
            out += ')';
        }
        // Tables and derived queries alike get an alias, the name that core puts before columns
        // taken straight from a source.
        out += " AS ";
        quoted(s.alias);
    }

    void tableRef(const TableRef& ref, const CoreInfo& info, std::size_t& next_source) {
        if (ref.kind != TableRefKind::Join) {
            // Each leaf takes the next source, left to right, so info.sources must list them in
            // that order. The counter is passed by reference because both sides of a join advance
            // it.
            source(info.sources[next_source++]);
            return;
        }
        const auto& join = ref.as<JoinRef>();
        tableRef(*join.left, info, next_source);
        switch (join.join) {
            case JoinKind::Inner:
                out += " JOIN ";
                break;
            case JoinKind::Left:
                out += " LEFT JOIN ";
                break;
            case JoinKind::Right:
                out += " RIGHT JOIN ";
                break;
            case JoinKind::Full:
                out += " FULL JOIN ";
                break;
            case JoinKind::Cross:
                out += " CROSS JOIN ";
                break;
        }
        // Joins group to the left by themselves. A join on the right needs parentheses, as in a
        // JOIN (b JOIN c ON ...) ON ..., or b would be joined to a first and the ON conditions
        // would go to other joins.
        const bool nested = join.right->kind == TableRefKind::Join;
        if (nested)
            out += '(';
        tableRef(*join.right, info, next_source);
        if (nested)
            out += ')';
        if (join.on) {
            out += " ON ";
            expr(*join.on);
        }
    }

    void core(const SelectCore& c) {
        const CoreInfo& info = a_.cores.at(&c);
        out += c.distinct ? "SELECT DISTINCT " : "SELECT ";
        for (std::size_t index = 0; index < info.outputs.size(); ++index) {
            const OutputColumn& output = info.outputs[index];
            if (index)
                out += ", ";
            // An output without an expression is a column taken over from a source, named by the
            // alias of that source and its own result name.
            if (output.expr) {
                expr(*output.expr);
            } else {
                quoted(info.sources[output.source].alias);
                out += '.';
                quoted(output.result.name);
            }
            out += " AS ";
            quoted(output.result.name);
        }
        if (!c.from.empty()) {
            out += " FROM ";
            // Here the analysis has rearranged the joins: inner sources first, separated by
            // commas, then the outer ones. SQLite gives a comma the same strength as LEFT JOIN, so
            // an ON condition can name any source written before it. The order of joins.outer
            // therefore matters.
            if (info.joins.rewritten) {
                for (std::size_t index = 0; index < info.joins.inner.size(); ++index) {
                    if (index)
                        out += ", ";
                    source(info.sources[info.joins.inner[index]]);
                }
                for (const OuterJoin& join : info.joins.outer) {
                    out += " LEFT JOIN ";
                    source(info.sources[join.source]);
                    out += " ON ";
                    conjuncts(join.conditions);
                }
            } else {
                // Set to 0 once for the whole FROM clause, since all its comma-separated items
                // draw on the same list of sources.
                std::size_t next_source = 0;
                for (std::size_t index = 0; index < c.from.size(); ++index) {
                    if (index)
                        out += ", ";
                    tableRef(*c.from[index], info, next_source);
                }
            }
        }
        // The conditions come from the analysis as a list, not from a single expression. conjuncts
        // joins them with AND and balances a long list like any other chain.
        if (!info.where.empty()) {
            out += " WHERE ";
            conjuncts(info.where);
        }
        if (!c.group_by.empty()) {
            out += " GROUP BY ";
            list(c.group_by);
        }
        if (c.having) {
            out += " HAVING ";
            expr(*c.having);
        }
        if (info.row_limit) {
            out += " LIMIT ";
            child(*info.row_limit, kAdditive);
            if (info.row_limit_exclusive)
                out += " - 1";
        }
    }

    void term(const QueryTerm& t, bool in_compound) {
        if (t.select) {
            core(*t.select);
            return;
        }
        if (t.nested) {
            // SQLite takes no parentheses around a branch; a nested query becomes a FROM item.
            if (!in_compound && t.nested->order_by.empty()) {
                term(*t.nested->body, false);
            } else {
                // a UNION (b MINUS c) becomes a UNION SELECT * FROM (b EXCEPT c); written flat it
                // would mean (a UNION b) EXCEPT c. A nested query with its own ORDER BY is wrapped
                // even when it stands alone, because the outer query may add another ORDER BY
                // behind it.
                out += "SELECT * FROM (";
                query(*t.nested);
                out += ')';
            }
            return;
        }
        // A compound on the left can be written flat: SQLite gives all set operators equal
        // strength and applies them from left to right, which is how the tree is nested.
        term(*t.left, true);
        switch (t.op) {
            case SetOp::Union:
                out += " UNION ";
                break;
            case SetOp::UnionAll:
                out += " UNION ALL ";
                break;
            case SetOp::Minus:
                out += " EXCEPT ";
                break;
            case SetOp::Intersect:
                out += " INTERSECT ";
                break;
        }
        term(*t.right, true);
    }

    void query(const Query& q) {
        term(*q.body, false);
        for (std::size_t index = 0; index < q.order_by.size(); ++index) {
            const OrderItem& item = q.order_by[index];
            out += index ? ", " : " ORDER BY ";
            const OrderTarget& target = a_.order.at(&item);
            // A position goes out as a bare number, which SQLite reads as a column of the result
            // and not as a constant.
            if (target.position) {
                out += std::to_string(*target.position);
            } else {
                expr(*item.expr);
            }
            if (item.descending)
                out += " DESC";
            // Oracle sorts NULLs as the greatest value.
            const bool nulls_first = item.nulls_first.value_or(item.descending);
            // Spelled out for each item because SQLite ranks NULL lowest: x DESC becomes x DESC
            // NULLS FIRST, and a plain x becomes x NULLS LAST.
            out += nulls_first ? " NULLS FIRST" : " NULLS LAST";
        }
    }

    void insert(const InsertStatement& s) {
        out += "INSERT INTO ";
        quoted(a_.target->backendName());
        out += " (";
        // This list fixes the order of what follows: the values, or the outputs of the query and
        // then the defaults, have to match it one for one.
        for (std::size_t index = 0; index < a_.insert.columns.size(); ++index) {
            if (index)
                out += ", ";
            quoted(a_.insert.columns[index]);
        }
        out += ") ";
        if (!s.query) {
            out += "VALUES (";
            for (std::size_t index = 0; index < a_.insert.values.size(); ++index) {
                if (index)
                    out += ", ";
                expr(*a_.insert.values[index]);
            }
            out += ')';
            return;
        }
        if (a_.insert.defaults.empty()) {
            query(*s.query);
            return;
        }
        // Wrapping the query lets its columns be taken with * and the defaults be added behind
        // them. Columns filled by a default must therefore stand last in insert.columns: for two
        // queried columns and one default, the default feeds the third.
        out += "SELECT \"$INSERT\".*";
        for (const Expr* value : a_.insert.defaults) {
            out += ", ";
            expr(*value);
        }
        out += " FROM (";
        query(*s.query);
        out += ") AS \"$INSERT\"";
    }

    void update(const UpdateStatement& s) {
        out += "UPDATE ";
        quoted(a_.target->backendName());
        out += " AS ";
        quoted(a_.target_alias);
        out += " SET ";
        for (std::size_t index = 0; index < s.assignments.size(); ++index) {
            if (index)
                out += ", ";
            // assigned runs parallel to the assignments. SQLite takes a bare column name as the
            // target of SET, so no qualifier is written even when qualify_columns is set.
            quoted(a_.assigned[index]);
            out += " = ";
            expr(*s.assignments[index].value);
        }
        where(s.where.get());
    }

    void remove(const DeleteStatement& s) {
        out += "DELETE FROM ";
        quoted(a_.target->backendName());
        out += " AS ";
        quoted(a_.target_alias);
        where(s.where.get());
    }

    // A null condition writes nothing, and the statement then covers the whole table. A long AND
    // chain is still balanced here, because expr leads through binary to chain.
    void where(const Expr* condition) {
        if (!condition)
            return;
        out += " WHERE ";
        expr(*condition);
    }

  private:
    const Analysis& a_;
};

// Turns the written text into the result. It moves writer.out away, so it has to be the last use
// of a writer.
BackendSql finish(Writer& writer, const Analysis& analysis) {
    BackendSql backend;
    backend.parameters = analysis.parameters;
    // Every sequence the writer names is one the analysis resolved.
    backend.names_sequences = !analysis.sequences.empty();
    const auto& written = writer.parameters_written;
    // Without a converted parameter the text is taken as it stands, with one placeholder for each
    // name in analysis.parameters, in that order; checked_sql keeps its default.
    if (std::none_of(written.begin(), written.end(),
                     [](const auto& parameter) { return parameter.placeholder.number; })) {
        for (const auto& name : backend.parameters) backend.placeholders.push_back({name});
        backend.sql = std::move(writer.out);
        return backend;
    }
    // Numbered anew: a name converted in one place may stand as it is in another.
    std::size_t copied = 0;
    // Copies the text between the recorded ranges and puts a new number in place of each range,
    // counted by first appearance. For SELECT ora_num(?2), ?1 the ranges are 7 to 18 and 20 to 22,
    // and the result is SELECT ?1, ?2, whose first placeholder is the converted one.
    for (const auto& parameter : written) {
        auto& placeholders = backend.placeholders;
        const std::size_t index =
            std::find(placeholders.begin(), placeholders.end(), parameter.placeholder) -
            placeholders.begin();
        if (index == placeholders.size())
            placeholders.push_back(parameter.placeholder);
        backend.sql.append(writer.out, copied, parameter.start - copied);
        backend.sql += '?';
        backend.sql += std::to_string(index + 1);
        copied = parameter.end;
    }
    backend.sql.append(writer.out, copied);
    // checked_sql keeps the conversion calls and the numbers given by the analysis, while sql has
    // neither. The move comes last because the loop and the append above still read writer.out.
    backend.checked_sql = std::move(writer.out);
    return backend;
}

}  // namespace

// The analysis must have been made from this same statement; for INSERT, UPDATE and DELETE its
// target must be set as well.
BackendSql SqliteGenerator::statement(const Statement& statement, const Analysis& analysis) const {
    Writer writer(analysis);
    switch (statement.kind) {
        case StatementKind::Select:
            writer.query(*statement.as<SelectStatement>().query);
            break;
        case StatementKind::Insert:
            writer.insert(statement.as<InsertStatement>());
            break;
        case StatementKind::Update:
            writer.update(statement.as<UpdateStatement>());
            break;
        case StatementKind::Delete:
            writer.remove(statement.as<DeleteStatement>());
            break;
        default:
            assert(false && "the analyzer accepts only queries and DML");
            break;
    }
    return finish(writer, analysis);
}

BackendSql SqliteGenerator::query(const Query& query, const Analysis& analysis) const {
    Writer writer(analysis);
    writer.query(query);
    return finish(writer, analysis);
}

// Gives a SELECT without FROM, which yields one row with the expressions as its columns, in the
// order of the list.
BackendSql SqliteGenerator::values(const std::vector<ExprPtr>& exprs,
                                   const Analysis& analysis) const {
    Writer writer(analysis);
    writer.out += "SELECT ";
    writer.list(exprs);
    return finish(writer, analysis);
}

// Returns the text without going through finish: parameters keep their numbers from the analysis
// and any conversion call around them, and no placeholder list comes with it.
std::string SqliteGenerator::expression(const Expr& expr, const Analysis& analysis) const {
    Writer writer(analysis);
    writer.expr(expr);
    return std::move(writer.out);
}

}  // namespace korva::sql
