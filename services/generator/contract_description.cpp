/*
 * Reads a unit's line-based contract description into a Description and throws at the first
 * mistake, naming file and line. Each file is first cut into tokenized lines; Parser then walks
 * them in order, sending unindented lines to declarations and indented ones to the interface or
 * class most recently opened. A borrowed unit is parsed by the same Parser into the same
 * Description, so its names and aliases share one space with the borrower's. References between
 * types are checked only after parsing, which lets a class mention one declared further down,
 * whereas namespace aliases must be declared before use.
 */
#include "contract_description.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace korva::services::generator {

namespace {

// One meaningful line of a description. It carries its own file, because lines from a borrowed
// unit go through the same Parser and their errors must point to the borrowed file.
struct Line {
    std::filesystem::path file;
    int number = 0;
    bool indented = false;
    std::vector<std::string> tokens;
    std::string rest_after_first;  // the text after the first token, for free text
};

// Ends the whole read by throwing; nothing in this file catches it, so the caller gets no partly
// filled Description. The text has the form file:line: message.
[[noreturn]] void fail(const std::filesystem::path& file, int line, const std::string& message) {
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + message);
}

[[noreturn]] void fail(const Line& line, const std::string& message) {
    fail(line.file, line.number, message);
}

// Hands the name back unchanged, so a caller can check and store it in one expression. Empty names
// and names with a leading digit are refused: Item_2 passes, 2Item and Item-2 do not.
std::string checkedIdentifier(const Line& line, const std::string& name) {
    const auto word = [](char c) {
        // The cast matters for bytes above 127: passing a negative char to isalnum is undefined.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::all_of(name.begin(), name.end(), word)) {
        fail(line, "'" + name + "' is not a C++ identifier");
    }
    return name;
}

std::vector<Line> readLines(const std::filesystem::path& file) {
    std::ifstream input(file);
    if (!input) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(input, text)) {
        // Counted before blank and comment lines are skipped, so that reported numbers match the
        // file as an editor shows it.
        ++number;
        // Files with Windows line ends leave a carriage return after getline; left in place, an
        // otherwise empty line would not count as blank.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        const auto first = text.find_first_not_of(" \t");
        // A # starts a comment only as the first visible character; later in a line it is part of
        // an ordinary token. Dropping blank lines here is what lets the parser read tokens[0]
        // without checking.
        if (first == std::string::npos || text[first] == '#') {
            continue;
        }
        // Any leading space or tab counts as indented; the depth is not kept.
        Line line{file, number, first > 0, {}, {}};
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            line.tokens.push_back(word);
        }
        // Finds the blank after the first token, then the next visible character. With a single
        // token the inner search gives npos, the outer one then does too, and rest_after_first
        // stays empty. Inner spacing survives, which the tokens alone would lose.
        const auto after = text.find_first_not_of(" \t", text.find_first_of(" \t", first));
        if (after != std::string::npos) {
            line.rest_after_first = text.substr(after);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The options after a declaration's name: keyword/value pairs from the allowed set.
std::map<std::string, std::string> options(const Line& line, std::size_t from,
                                           const std::set<std::string>& allowed) {
    std::map<std::string, std::string> found;
    // Steps in pairs from the first token after the name. For "class Order in t extends Base",
    // from is 2 and the pairs are (in, t) and (extends, Base); a sixth token without a seventh
    // would be reported as lacking its value.
    for (std::size_t index = from; index < line.tokens.size(); index += 2) {
        const std::string& keyword = line.tokens[index];
        if (!allowed.contains(keyword)) {
            fail(line, "unknown option '" + keyword + "'");
        }
        if (index + 1 >= line.tokens.size()) {
            fail(line, "option '" + keyword + "' needs a value");
        }
        if (!found.emplace(keyword, line.tokens[index + 1]).second) {
            fail(line, "option '" + keyword + "' given twice");
        }
    }
    return found;
}

// An absent option reads as an empty string, which the callers treat as not given. The result is a
// copy, so it may be taken from a temporary map.
std::string option(const std::map<std::string, std::string>& found, const std::string& name) {
    const auto value = found.find(name);
    return value == found.end() ? std::string() : value->second;
}

// Fills the Description it is given by reference, which must outlive it. The only state of its own
// is block_, the kind of declaration that following indented lines belong to.
class Parser {
  public:
    explicit Parser(Description& description) : description_(description) {}

    // Parses one file and, through contracts-of, the unit it borrows from. The path is recorded
    // before reading, so the main file comes first in files and borrowed ones follow in the order
    // they are named.
    void parseFile(const std::filesystem::path& directory, const std::string& unit, bool borrowed) {
        const auto file = directory / (unit + ".contract");
        description_.files.push_back(file);
        const auto lines = readLines(file);
        if (lines.empty() || lines.front().indented || lines.front().tokens.size() != 2 ||
            lines.front().tokens[0] != "unit" || lines.front().tokens[1] != unit) {
            fail(file, lines.empty() ? 1 : lines.front().number,
                 "the description must begin with 'unit " + unit + "'");
        }
        for (std::size_t index = 1; index < lines.size(); ++index) {
            const Line& line = lines[index];
            if (line.indented) {
                member(line);
                continue;
            }
            // An unindented line closes the open block; only interface and class open a new one,
            // so an indented line under an array or enum is refused.
            block_ = Block::None;
            const std::string& keyword = line.tokens[0];
            if (keyword == "contracts-of") {
                // The borrowed flag limits borrowing to one level and thereby ends cycles: if A
                // borrows B and B names A, B's line fails because B is being read as borrowed.
                if (borrowed || line.tokens.size() != 2) {
                    fail(line,
                         "'contracts-of <unit>' names one unit whose own description "
                         "borrows nothing");
                }
                parseFile(directory, line.tokens[1], true);
            } else if (keyword == "summary") {
                // Only the main unit's summary is kept; a borrowed one is read past without error.
                if (!borrowed) {
                    description_.summary = line.rest_after_first;
                }
            } else if (keyword == "namespace") {
                namespaceAlias(line);
            } else if (keyword == "interface") {
                interface(line);
            } else if (keyword == "class") {
                declaration(line, DeclarationKind::Class);
            } else if (keyword == "array") {
                declaration(line, DeclarationKind::Array);
            } else if (keyword == "enum") {
                declaration(line, DeclarationKind::Enumeration);
            } else {
                fail(line, "unknown declaration '" + keyword + "'");
            }
        }
    }

  private:
    enum class Block { None, Interface, Class };

    void namespaceAlias(const Line& line) {
        if (line.tokens.size() != 3) {
            fail(line, "'namespace <alias> <text>'");
        }
        if (!description_.namespaces
                 .emplace(checkedIdentifier(line, line.tokens[1]), line.tokens[2])
                 .second) {
            fail(line, "namespace alias '" + line.tokens[1] + "' declared twice");
        }
    }

    // Returns the alias after checking it, for direct assignment. Aliases brought in by an earlier
    // contracts-of count as declared; an alias on a later line does not.
    std::string knownAlias(const Line& line, const std::string& alias) {
        if (alias.empty()) {
            fail(line, "a namespace ('in <alias>') is required");
        }
        if (!description_.namespaces.contains(alias)) {
            fail(line, "namespace alias '" + alias + "' is not declared above");
        }
        return alias;
    }

    void interface(const Line& line) {
        if (line.tokens.size() < 2) {
            fail(line, "'interface <Name> in <alias>'");
        }
        const auto found = options(line, 2, {"in"});
        Interface entry;
        entry.name = checkedIdentifier(line, line.tokens[1]);
        entry.namespace_alias = knownAlias(line, option(found, "in"));
        entry.line = line.number;
        description_.interfaces.push_back(std::move(entry));
        block_ = Block::Interface;
    }

    // Handles class, array and enum, which share one list and therefore one set of names: an enum
    // cannot reuse the name of a class, borrowed ones included.
    void declaration(const Line& line, DeclarationKind kind) {
        if (line.tokens.size() < 2) {
            fail(line, "a declaration needs a name");
        }
        Declaration entry{
            kind, checkedIdentifier(line, line.tokens[1]), {}, {}, {}, {}, {}, {}, line.number};
        if (description_.find(entry.name) != nullptr) {
            fail(line, "'" + entry.name + "' declared twice");
        }
        if (kind == DeclarationKind::Enumeration) {
            // An enum has fixed positions instead of options, since its values run to the end of
            // the line. "enum Color in t values Red Green" has seven tokens, and the values start
            // at index 5; six tokens is the least, giving one value.
            if (line.tokens.size() < 6 || line.tokens[2] != "in" || line.tokens[4] != "values") {
                fail(line, "'enum <Name> in <alias> values <Value>...'");
            }
            entry.namespace_alias = knownAlias(line, line.tokens[3]);
            for (std::size_t index = 5; index < line.tokens.size(); ++index) {
                entry.values.push_back(checkedIdentifier(line, line.tokens[index]));
            }
        } else {
            // The allowed set depends on the kind, so extends on an array or of on a class is
            // reported as an unknown option, and the matching field below stays empty.
            const auto found = options(line, 2,
                                       kind == DeclarationKind::Class
                                           ? std::set<std::string>{"in", "external", "extends"}
                                           : std::set<std::string>{"in", "external", "of"});
            entry.namespace_alias = knownAlias(line, option(found, "in"));
            entry.external_name = option(found, "external");
            entry.base = option(found, "extends");
            entry.item_class = option(found, "of");
            if (kind == DeclarationKind::Array && entry.item_class.empty()) {
                fail(line, "an array names its item class ('of <Class>')");
            }
        }
        description_.declarations.push_back(std::move(entry));
        block_ = kind == DeclarationKind::Class ? Block::Class : Block::None;
    }

    // Routes an indented line by block_. A block is opened just after its entry is appended, so
    // the handlers can take back() of the matching list as the owner.
    void member(const Line& line) {
        switch (block_) {
            case Block::Class:
                property(line);
                return;
            case Block::Interface:
                interfaceMember(line);
                return;
            case Block::None:
                fail(line, "an indented line belongs under an interface or a class");
        }
    }

    // Adds a property to the open class. Its type is stored unchecked, because the class or array
    // it names may be declared later; checkReferences looks it up.
    void property(const Line& line) {
        if (line.tokens.size() < 2) {
            fail(line, "'<Property> <type> [item <ItemName>]'");
        }
        Declaration& owner = description_.declarations.back();
        Property entry{checkedIdentifier(line, line.tokens[0]), line.tokens[1], {}, line.number};
        entry.item_name = option(options(line, 2, {"item"}), "item");
        for (const auto& existing : owner.properties) {
            if (existing.name == entry.name) {
                fail(line, "property '" + entry.name + "' declared twice");
            }
        }
        owner.properties.push_back(std::move(entry));
    }

    void interfaceMember(const Line& line) {
        Interface& owner = description_.interfaces.back();
        const std::string& keyword = line.tokens[0];
        // Called only in the branches that need it, so operation and parameter lines, which take
        // more tokens, are not held to this count. The value is one token and cannot contain
        // spaces; a repeated line overwrites the earlier value.
        const auto single = [&]() -> std::string {
            if (line.tokens.size() != 2) {
                fail(line, "'" + keyword + "' takes one value");
            }
            return line.tokens[1];
        };
        if (keyword == "encoding") {
            owner.encoding = single();
        } else if (keyword == "action") {
            owner.action = single();
        } else if (keyword == "return-name") {
            owner.return_name_pattern = single();
        } else if (keyword == "style") {
            const std::string style = single();
            if (style != "document" && style != "rpc") {
                fail(line, "style is 'document' or 'rpc'");
            }
            owner.document_style = style == "document";
        } else if (keyword == "operation") {
            if (line.tokens.size() < 2) {
                fail(line,
                     "'operation <Name> [returns <Type>] [return-name <Name>] "
                     "[result-item <Name>]'");
            }
            const auto found = options(line, 2, {"returns", "return-name", "result-item"});
            // The parameter list starts empty and is filled by the parameter lines that follow,
            // each going to the latest operation.
            owner.operations.push_back({checkedIdentifier(line, line.tokens[1]),
                                        option(found, "returns"),
                                        option(found, "return-name"),
                                        option(found, "result-item"),
                                        {}});
        } else if (keyword == "parameter") {
            if (owner.operations.empty() || line.tokens.size() < 2) {
                fail(line,
                     "'parameter <name> [type <Type>] [namespace <alias>] [item <Name>]' "
                     "follows its operation");
            }
            const auto found = options(line, 2, {"type", "namespace", "item"});
            Parameter entry{line.tokens[1], option(found, "type"), option(found, "namespace"),
                            option(found, "item")};
            // The namespace is optional here, unlike in a declaration, so knownAlias is called
            // only when one is given; it would reject an empty alias.
            if (!entry.namespace_alias.empty()) {
                knownAlias(line, entry.namespace_alias);
            }
            owner.operations.back().parameters.push_back(std::move(entry));
        } else {
            fail(line, "unknown interface member '" + keyword + "'");
        }
    }

    Description& description_;
    Block block_ = Block::None;
};

// Runs once everything is parsed, so the order of declarations does not matter. Stops at the first
// reference that does not resolve.
void checkReferences(const Description& description) {
    const auto& file = description.files.front();
    for (const auto& declaration : description.declarations) {
        const auto requireClass = [&](const std::string& name, int line) {
            const Declaration* found = description.find(name);
            if (found == nullptr || found->kind != DeclarationKind::Class) {
                fail(file, line, "'" + name + "' is not a class of this description");
            }
        };
        if (!declaration.base.empty()) {
            requireClass(declaration.base, declaration.line);
            // Properties under a class with extends are accepted while parsing and refused here.
            if (!declaration.properties.empty()) {
                fail(file, declaration.line,
                     "an element twin ('extends') has no properties of its own");
            }
        }
        if (!declaration.item_class.empty()) {
            requireClass(declaration.item_class, declaration.line);
        }
        for (const auto& property : declaration.properties) {
            const std::string& type = property.type;
            const bool unnamed_array = type.ends_with("[]");
            const Declaration* declared = description.find(type);
            if (unnamed_array) {
                // Cuts off the brackets: "Order[]" has 7 characters, leaving the 5 of "Order". The
                // item must be a declared class, so "int32[]" fails unless a class of that name
                // exists.
                requireClass(type.substr(0, type.size() - 2), property.line);
            } else if (!scalarStorage(type) && declared == nullptr) {
                fail(file, property.line, "type '" + type + "' is not declared");
            }
            // Both array forms may name their items: the bracket form and a declared array. On a
            // scalar, class or enum property an item name is an error.
            const bool array =
                unnamed_array || (declared != nullptr && declared->kind == DeclarationKind::Array);
            if (!property.item_name.empty() && !array) {
                fail(file, property.line, "only an array property has an item name");
            }
        }
    }
}

}  // namespace

// Returns null for an unknown name. The pointer refers to the element inside declarations, so it
// is good only while that element stays in place.
const Declaration* Description::find(const std::string& name) const {
    for (const auto& declaration : declarations) {
        if (declaration.name == name) {
            return &declaration;
        }
    }
    return nullptr;
}

// Maps a description's scalar type to the C++ type that stores it. An empty result means the name
// is not a scalar, which checkReferences uses to tell scalars from declared types. The datetime
// entry is a unique_ptr, so whatever holds it can be moved but not copied.
std::optional<std::string> scalarStorage(const std::string& type) {
    static const std::map<std::string, std::string> storage = {
        {"int16", "std::int16_t"},
        {"int32", "std::int32_t"},
        {"int64", "std::int64_t"},
        {"string", "QString"},
        {"datetime", "std::unique_ptr<korva::soap::XSDateTime>"},
    };
    const auto found = storage.find(type);
    return found == storage.end() ? std::nullopt : std::optional(found->second);
}

// The check must follow the complete parse, borrowed unit included; run earlier it would reject
// references to types declared further down.
Description readDescription(const std::filesystem::path& directory, const std::string& unit) {
    Description description;
    description.unit = unit;
    Parser(description).parseFile(directory, unit, false);
    checkReferences(description);
    return description;
}

}  // namespace korva::services::generator
