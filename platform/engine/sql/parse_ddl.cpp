// Definitions: CREATE TABLE / VIEW / SEQUENCE / INDEX / USER / ROLE / TRIGGER, ALTER TRIGGER,
// GRANT and DROP.
#include "korva/engine/error.h"
#include "sql/parser_impl.h"

namespace korva::sql {

namespace ora = engine::ora;

namespace {
constexpr int kInvalidPrivilege = 990;  // ORA-00990
}  // namespace

// Reads CREATE and an optional OR REPLACE, then hands over to the method for the object kind. The
// offset of CREATE goes along as the position of the statement. A failed acceptWord() consumes
// nothing, so at the end kind still refers to the word that matched no branch: a name is reported
// as unsupported, anything else as invalid SQL.
StatementPtr Parser::createStatement() {
    const std::size_t pos = advance().pos;  // CREATE
    bool or_replace = false;
    if (acceptWord("OR")) {
        expectWord("REPLACE");
        or_replace = true;
    }
    const Token& kind = peek();
    // Checked before the dispatch, so the methods for tables, sequences, indexes, users and roles
    // need not know about OR REPLACE.
    if (or_replace && !kind.isWord("VIEW") && !kind.isWord("TRIGGER")) {
        if (kind.kind == TokenKind::Identifier)
            unsupported("CREATE OR REPLACE " + kind.text);
        fail(ora::invalid_sql, "invalid SQL statement");
    }
    if (acceptWord("TABLE"))
        return createTable(pos, false);
    if (acceptWord("GLOBAL")) {
        expectWord("TEMPORARY");
        expectWord("TABLE");
        return createTable(pos, true);
    }
    if (acceptWord("VIEW"))
        return createView(pos, or_replace);
    if (acceptWord("SEQUENCE"))
        return createSequence(pos);
    if (acceptWord("INDEX"))
        return createIndex(pos, false);
    if (acceptWord("UNIQUE")) {
        expectWord("INDEX");
        return createIndex(pos, true);
    }
    if (acceptWord("USER"))
        return createUser(pos);
    if (acceptWord("ROLE"))
        return createRole(pos);
    if (acceptWord("TRIGGER"))
        return createTrigger(pos, or_replace);
    if (kind.kind == TokenKind::Identifier)
        unsupported("CREATE " + kind.text);
    fail(ora::invalid_sql, "invalid SQL statement");
}

// Parses one parenthesized list in which columns and table constraints may be mixed in any order.
// The offset and the temporary flag come from createStatement(), which has already consumed the
// words up to TABLE.
StatementPtr Parser::createTable(std::size_t pos, bool global_temporary) {
    auto table = std::make_unique<CreateTableStatement>(pos);
    table->global_temporary = global_temporary;
    table->table = qualifiedName();
    if (peek().isWord("AS"))
        unsupported("CREATE TABLE ... AS SELECT");
    expectSymbol("(");
    do {
        const Token& token = peek();
        // The leading word decides between constraint and column. isWord() does not match quoted
        // names, so a column called "CHECK" in quotes is still read as a column.
        if (token.isWord("CONSTRAINT") || token.isWord("PRIMARY") || token.isWord("UNIQUE") ||
            token.isWord("FOREIGN") || token.isWord("CHECK")) {
            table->constraints.push_back(tableConstraint());
        } else {
            table->columns.push_back(columnDefinition());
        }
    } while (acceptSymbol(","));
    expectSymbol(")");
    if (global_temporary) {
        // Oracle's default is ON COMMIT DELETE ROWS; only rows kept for the session are built.
        if (!acceptWord("ON"))
            unsupported("ON COMMIT DELETE ROWS");
        expectWord("COMMIT");
        if (!acceptWord("PRESERVE")) {
            if (peek().isWord("DELETE"))
                unsupported("ON COMMIT DELETE ROWS");
            // Reached when the word is neither PRESERVE nor DELETE, so this call serves to raise
            // the usual error for a missing keyword.
            expectWord("PRESERVE");
        }
        expectWord("ROWS");
    }
    return table;
}

// DEFAULT and inline constraints may follow the type in any order; the loop ends when
// inlineConstraint() finds nothing it knows.
ColumnDef Parser::columnDefinition() {
    ColumnDef column;
    column.name = identifier();
    column.type = typeName();
    for (;;) {
        if (acceptWord("DEFAULT")) {
            const std::size_t start = peek().pos;
            column.default_value = expression();
            // The default is kept as source text besides the tree. In DEFAULT sysdate + 1 NOT NULL
            // the text is sysdate + 1, because comparison() leaves a NOT that is not followed by
            // LIKE, BETWEEN or IN.
            column.default_text = sourceText(start, endOfPreviousToken());
        } else if (!inlineConstraint(column)) {
            return column;
        }
    }
}

// Returns true when it consumed something, and false with the position unchanged when no
// constraint starts here. columnDefinition() relies on this to end its loop.
bool Parser::inlineConstraint(ColumnDef& column) {
    ConstraintDef constraint;
    const bool named = acceptWord("CONSTRAINT");
    if (named)
        constraint.name = identifier();
    if (acceptWord("NOT")) {
        expectWord("NULL");
        constraint.kind = ConstraintKind::NotNull;
    } else if (acceptWord("NULL")) {
        return true;  // the default: nullable
    } else if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        constraint.kind = ConstraintKind::PrimaryKey;
    } else if (acceptWord("UNIQUE")) {
        // Only peeked at, because referencesClause() consumes REFERENCES itself; the same method
        // serves FOREIGN KEY in tableConstraint().
        constraint.kind = ConstraintKind::Unique;
    } else if (peek().isWord("REFERENCES")) {
        constraint.kind = ConstraintKind::ForeignKey;
        referencesClause(constraint);
    } else if (acceptWord("CHECK")) {
        constraint.kind = ConstraintKind::Check;
        expectSymbol("(");
        constraint.check = expression();
        expectSymbol(")");
    } else {
        // After CONSTRAINT and a name, input has already been consumed, so returning false would
        // break the promise to leave the position unchanged.
        if (named)
            fail(ora::missing_keyword, "missing keyword");
        return false;
    }
    // The column's own name is recorded, which gives inline constraints the same shape as those
    // from tableConstraint().
    constraint.columns.push_back(column.name);
    column.constraints.push_back(std::move(constraint));
    return true;
}

// createTable() calls this when one of the five opening words is next, so the final error branch
// is reached through CONSTRAINT and a name with no known kind behind it.
ConstraintDef Parser::tableConstraint() {
    ConstraintDef constraint;
    if (acceptWord("CONSTRAINT"))
        constraint.name = identifier();
    if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        constraint.kind = ConstraintKind::PrimaryKey;
        constraint.columns = identifierList();
    } else if (acceptWord("UNIQUE")) {
        constraint.kind = ConstraintKind::Unique;
        constraint.columns = identifierList();
    } else if (acceptWord("FOREIGN")) {
        expectWord("KEY");
        constraint.kind = ConstraintKind::ForeignKey;
        constraint.columns = identifierList();
        referencesClause(constraint);
    } else if (acceptWord("CHECK")) {
        constraint.kind = ConstraintKind::Check;
        expectSymbol("(");
        constraint.check = expression();
        expectSymbol(")");
    } else {
        fail(ora::missing_keyword, "missing keyword");
    }
    return constraint;
}

// ref_columns stays empty when no column list is written, and the cascade flag is touched only for
// ON DELETE CASCADE.
void Parser::referencesClause(ConstraintDef& constraint) {
    expectWord("REFERENCES");
    constraint.ref_table = qualifiedName();
    if (peek().isSymbol("("))
        constraint.ref_columns = identifierList();
    if (acceptWord("ON")) {
        expectWord("DELETE");
        if (peek().isWord("SET"))
            unsupported("ON DELETE SET NULL");
        expectWord("CASCADE");
        constraint.on_delete_cascade = true;
    }
}

// Besides the parsed query, the text from its first token to its last is stored, without the
// leading AS.
StatementPtr Parser::createView(std::size_t pos, bool or_replace) {
    auto view = std::make_unique<CreateViewStatement>(pos);
    view->or_replace = or_replace;
    view->view = qualifiedName();
    if (peek().isSymbol("("))
        view->columns = identifierList();
    expectWord("AS");
    const std::size_t start = peek().pos;
    view->query = query();
    view->query_text = sourceText(start, endOfPreviousToken());
    return view;
}

// The sign is a token of its own, since the lexer produces unsigned numbers. Up to 18 digits
// always fit in 64 bits, so neither stoll nor the negation can overflow. Forms such as 1.5 or 1e3
// are refused because they hold characters other than digits.
std::int64_t Parser::signedInteger() {
    const bool negative = acceptSymbol("-");
    if (!negative)
        acceptSymbol("+");
    const Token& token = peek();
    if (token.kind != TokenKind::Number || token.text.size() > 18 ||
        token.text.find_first_not_of("0123456789") != std::string::npos) {
        fail(ora::invalid_sql, "invalid SQL statement: integer expected");
    }
    const std::int64_t value = std::stoll(advance().text);
    return negative ? -value : value;
}

// Options may come in any order, and the first token that is not an option ends the statement.
StatementPtr Parser::createSequence(std::size_t pos) {
    auto sequence = std::make_unique<CreateSequenceStatement>(pos);
    sequence->sequence = qualifiedName();
    // Caching, ordering and bounds change nothing for a single-file database.
    for (;;) {
        if (acceptWord("START")) {
            expectWord("WITH");
            sequence->start_with = signedInteger();
        } else if (acceptWord("INCREMENT")) {
            expectWord("BY");
            sequence->increment_by = signedInteger();
        } else if (acceptWord("CACHE") || acceptWord("MINVALUE") || acceptWord("MAXVALUE")) {
            // The number has to be read even though it is dropped; otherwise the 20 of CACHE 20
            // would be taken for the end of the options.
            signedInteger();
        } else if (acceptWord("NOCACHE") || acceptWord("NOCYCLE") || acceptWord("ORDER") ||
                   acceptWord("NOORDER") || acceptWord("NOMINVALUE") || acceptWord("NOMAXVALUE")) {
        } else if (peek().isWord("CYCLE")) {
            // Unlike the options dropped above, cycling would change the values a sequence hands
            // out, so it is refused rather than ignored.
            unsupported("CYCLE sequences");
        } else {
            return sequence;
        }
    }
}

StatementPtr Parser::createIndex(std::size_t pos, bool unique) {
    auto index = std::make_unique<CreateIndexStatement>(pos);
    index->unique = unique;
    index->index = qualifiedName();
    expectWord("ON");
    index->table = qualifiedName();
    expectSymbol("(");
    do {
        index->columns.push_back(identifier());
        // A sort direction is accepted and dropped, so the statement lists column names alone.
        if (!acceptWord("ASC"))
            acceptWord("DESC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    return index;
}

StatementPtr Parser::createUser(std::size_t pos) {
    auto user = std::make_unique<CreateUserStatement>(pos);
    user->user = identifier();
    expectWord("IDENTIFIED");
    expectWord("BY");
    user->password = passwordWord();
    return user;
}

// A password is optional here, unlike in createUser(). NOT IDENTIFIED and no clause at all leave
// the same result.
StatementPtr Parser::createRole(std::size_t pos) {
    auto role = std::make_unique<CreateRoleStatement>(pos);
    role->role = identifier();
    if (acceptWord("IDENTIFIED")) {
        expectWord("BY");
        role->password = passwordWord();
    } else if (acceptWord("NOT")) {
        expectWord("IDENTIFIED");
    }
    return role;
}

// Parses the header in detail but keeps the body as text. Because the body is taken to reach the
// end of the input, nothing else can follow a trigger in the same text.
StatementPtr Parser::createTrigger(std::size_t pos, bool or_replace) {
    auto trigger = std::make_unique<CreateTriggerStatement>(pos);
    trigger->or_replace = or_replace;
    trigger->trigger = qualifiedName();
    if (acceptWord("INSTEAD")) {
        expectWord("OF");
        trigger->timing = "INSTEAD OF";
    } else if (peek().isWord("BEFORE") || peek().isWord("AFTER")) {
        // The lexer has folded the word to upper case, so timing holds BEFORE or AFTER however it
        // was typed.
        trigger->timing = advance().text;
    } else {
        fail(ora::missing_keyword, "missing keyword BEFORE, AFTER or INSTEAD OF");
    }
    do {
        if (!peek().isWord("INSERT") && !peek().isWord("UPDATE") && !peek().isWord("DELETE")) {
            fail(ora::missing_keyword, "missing keyword INSERT, UPDATE or DELETE");
        }
        trigger->events.push_back(advance().text);
        // UPDATE OF columns narrows when the trigger fires; triggers are not run here.
        if (trigger->events.back() == "UPDATE" && acceptWord("OF")) {
            do {
                identifier();
            } while (acceptSymbol(","));
        }
    } while (acceptWord("OR"));
    expectWord("ON");
    trigger->table = qualifiedName();
    if (acceptWord("FOR")) {
        expectWord("EACH");
        expectWord("ROW");
        trigger->for_each_row = true;
    }
    if (acceptWord("WHEN")) {
        expectSymbol("(");
        // Parsed to check its syntax and to move past it; the resulting tree is discarded.
        expression();
        expectSymbol(")");
    }
    if (!peek().isWord("DECLARE") && !peek().isWord("BEGIN")) {
        fail(ora::missing_keyword, "missing keyword BEGIN");
    }
    // The body is kept as text: it ends at the last ';', before an optional '/' line.
    const std::size_t body_start = index_;
    // The checks above found DECLARE or BEGIN as the current token, so at least one token stands
    // before End and the subtraction cannot wrap.
    std::size_t last = tokens_.size() - 2;  // the token before End
    if (tokens_[last].isSymbol("/") && last > body_start)
        --last;
    // Accepts END; as well as END name;. For BEGIN NULL; END trg; / the slash is dropped first,
    // then the token before the last semicolon is trg and the one before that is END. The
    // comparisons with body_start keep the lookback inside the body.
    const bool ends_with_end = tokens_[last].isSymbol(";") && last > body_start &&
                               (tokens_[last - 1].isWord("END") ||
                                (last - 1 > body_start && tokens_[last - 2].isWord("END")));
    if (!ends_with_end) {
        // The error is placed at the last token, since the current position is still the start of
        // the body.
        failAt(ora::missing_keyword, "missing keyword END", tokens_[last].pos);
    }
    // The 1 added covers the semicolon, which is a single byte, so the text includes it but not a
    // closing slash.
    trigger->body_text = sourceText(tokens_[body_start].pos, tokens_[last].pos + 1);
    // Jumps to the End token, so the parser sees the whole input as consumed.
    index_ = tokens_.size() - 1;
    return trigger;
}

// TRIGGER is the one object kind handled; another name is reported as unsupported, anything else
// as invalid SQL.
StatementPtr Parser::alterStatement() {
    const std::size_t pos = advance().pos;  // ALTER
    if (!acceptWord("TRIGGER")) {
        if (peek().kind == TokenKind::Identifier)
            unsupported("ALTER " + peek().text);
        fail(ora::invalid_sql, "invalid SQL statement");
    }
    auto alter = std::make_unique<AlterTriggerStatement>(pos);
    alter->trigger = qualifiedName();
    if (acceptWord("ENABLE")) {
        alter->enable = true;
    } else if (acceptWord("DISABLE")) {
        alter->enable = false;
    } else {
        fail(ora::missing_keyword, "missing keyword ENABLE or DISABLE");
    }
    return alter;
}

StatementPtr Parser::grantStatement() {
    auto grant = std::make_unique<GrantStatement>(advance().pos);
    // A privilege may be several words (CREATE SESSION), and many are reserved words; only a
    // role name stands alone, so only a one-word privilege may be quoted.
    do {
        if (peek().kind == TokenKind::QuotedIdentifier) {
            grant->privileges.push_back(identifier());
            // In a do-while loop continue goes to the condition, so the comma after a quoted role
            // is still consumed there.
            continue;
        }
        Identifier privilege;
        // Collects words up to ON, TO or a token that is not a name, such as a comma. GRANT CREATE
        // SESSION, SELECT thus gives the two entries CREATE SESSION and SELECT.
        while (peek().kind == TokenKind::Identifier && !peek().isWord("ON") &&
               !peek().isWord("TO")) {
            if (!privilege.name.empty())
                privilege.name += ' ';
            privilege.name += advance().text;
        }
        if (privilege.name.empty())
            fail(kInvalidPrivilege, "missing or invalid privilege");
        grant->privileges.push_back(std::move(privilege));
    } while (acceptSymbol(","));
    // Without ON the object keeps its default, which is the form for system privileges and roles.
    if (acceptWord("ON"))
        grant->object = qualifiedName();
    expectWord("TO");
    do {
        grant->grantees.push_back(identifier());
    } while (acceptSymbol(","));
    if (acceptWord("WITH")) {
        if (!acceptWord("ADMIN"))
            expectWord("GRANT");
        expectWord("OPTION");
    }
    return grant;
}

// Tries the known kinds in turn; an empty object_kind afterwards means that none matched.
StatementPtr Parser::dropStatement() {
    auto drop = std::make_unique<DropStatement>(advance().pos);
    static constexpr std::string_view kKinds[] = {"TABLE", "VIEW", "SEQUENCE", "INDEX",
                                                  "USER",  "ROLE", "TRIGGER"};
    for (std::string_view kind : kKinds) {
        if (acceptWord(kind)) {
            drop->object_kind = kind;
            break;
        }
    }
    if (drop->object_kind.empty()) {
        if (peek().kind == TokenKind::Identifier)
            unsupported("DROP " + peek().text);
        fail(ora::invalid_sql, "invalid SQL statement");
    }
    drop->name = qualifiedName();
    // CONSTRAINTS is optional after CASCADE, so DROP USER u CASCADE sets the same flag as DROP
    // TABLE t CASCADE CONSTRAINTS.
    if (acceptWord("CASCADE")) {
        acceptWord("CONSTRAINTS");
        drop->cascade_constraints = true;
    }
    return drop;
}

}  // namespace korva::sql
