// The description reader: a well-formed description and the faults it must name with their line.
#include "contract_description.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace korva::services::generator {
namespace {

// Gives each test a fresh directory for its description files and removes it afterwards.
class ContractDescription : public testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's files.
    ContractDescription()
        : directory_(std::filesystem::temp_directory_path() /
                     ("korva-contracts-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(directory_);
    }
    ~ContractDescription() override { std::filesystem::remove_all(directory_); }

    void write(const std::string& unit, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // read. Writing a unit again replaces its file.
        std::ofstream(directory_ / (unit + ".contract")) << text;
    }

    // Returns the reader's message, or a text that matches none of the expected fragments, so a
    // description accepted by mistake fails the check.
    std::string faultOf(const std::string& unit) {
        try {
            readDescription(directory_, unit);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no fault";
    }

    std::filesystem::path directory_;
};

// Copia holds no contracts of its own, so everything checked below has come through contracts-of.
// Base also uses ArrayOfItem before declaring it, which shows that order does not matter for
// references.
TEST_F(ContractDescription, ReadsDeclarationsInOrderAndBorrowsAnotherUnitsContracts) {
    write("Base",
          "# a comment\n"
          "unit Base\n"
          "namespace m ${host}/2004/07/M\n"
          "interface IBase in m\n"
          "  action IBase/%operationName%\n"
          "  style document\n"
          "  operation Busca returns ArrayOfItem\n"
          "    parameter filtro type string namespace m\n"
          "class Item2 in m external Item\n"
          "  Codigo int32\n"
          "  Filhos ArrayOfItem item Filho\n"
          "class Item in m extends Item2\n"
          "array ArrayOfItem in m of Item2\n"
          "enum Tipo in m values A B\n");
    write("Copia", "unit Copia\ncontracts-of Base\n");

    const Description copy = readDescription(directory_, "Copia");
    EXPECT_EQ(copy.unit, "Copia");
    // Both files count, since a change to either must regenerate the unit.
    EXPECT_EQ(copy.files.size(), 2u);
    // The size checks that guard an index are ASSERTs, so a short list ends the test instead of
    // being read out of bounds.
    ASSERT_EQ(copy.declarations.size(), 4u);
    EXPECT_EQ(copy.declarations[0].name, "Item2");
    EXPECT_EQ(copy.declarations[0].external_name, "Item");
    ASSERT_EQ(copy.declarations[0].properties.size(), 2u);
    EXPECT_EQ(copy.declarations[0].properties[1].item_name, "Filho");
    EXPECT_EQ(copy.declarations[1].base, "Item2");
    EXPECT_EQ(copy.declarations[3].values, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(copy.interfaces.size(), 1u);
    EXPECT_TRUE(copy.interfaces[0].document_style);
    ASSERT_EQ(copy.interfaces[0].operations.size(), 1u);
    EXPECT_EQ(copy.interfaces[0].operations[0].parameters[0].namespace_alias, "m");
    // The placeholder survives reading; settings fill it in later.
    EXPECT_EQ(copy.namespaces.at("m"), "${host}/2004/07/M");
}

TEST_F(ContractDescription, NamesEachFaultWithItsLine) {
    struct Case {
        const char* name;
        const char* body;  // after "unit U\nnamespace m urn:m\n"
        const char* fault;
    };
    const Case cases[] = {
        {"1 undeclared type", "class A in m\n  B Pedido\n", ":4: type 'Pedido' is not declared"},
        {"2 undeclared alias", "class A in x\n", ":3: namespace alias 'x' is not declared"},
        {"3 twin with properties", "class A in m\nclass B in m extends A\n  C int16\n",
         ":4: an element twin"},
        {"4 array of no class", "array L in m of Nada\n", ":3: 'Nada' is not a class"},
        {"5 declared twice", "class A in m\nclass A in m\n", ":4: 'A' declared twice"},
        {"6 property twice", "class A in m\n  B int16\n  B string\n", ":5: property 'B'"},
        {"7 not an identifier", "class A-B in m\n", ":3: 'A-B' is not a C++ identifier"},
        {"8 unknown option", "class A in m sized 3\n", ":3: unknown option 'sized'"},
        {"9 parameter first", "interface I in m\n  parameter p\n", ":4: 'parameter"},
        {"10 bad style", "interface I in m\n  style soap\n", ":4: style is"},
        {"11 item on a scalar", "class A in m\n  B int16 item C\n", ":4: only an array"},
        {"12 stray member", "  B int16\n", ":3: an indented line"},
    };
    for (const auto& row : cases) {
        write("U", std::string("unit U\nnamespace m urn:m\n") + row.body);
        // Looks for a fragment, so the directory in front and the rest of the wording may vary.
        EXPECT_NE(faultOf("U").find(row.fault), std::string::npos)
            << row.name << ": " << faultOf("U");
    }
    write("W", "unit W\ncontracts-of V\n");
    write("U", "unit U\ncontracts-of W\n");
    EXPECT_NE(faultOf("U").find("W.contract:2: 'contracts-of <unit>'"), std::string::npos)
        << faultOf("U");
    // The declared unit must match the file's name.
    write("V", "unit Outra\n");
    EXPECT_NE(faultOf("V").find(":1: the description must begin with 'unit V'"), std::string::npos);
    // Ausente is never written, so opening it fails and there is no line to name.
    EXPECT_NE(faultOf("Ausente").find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace korva::services::generator
