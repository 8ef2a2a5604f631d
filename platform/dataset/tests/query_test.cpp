// Opening queries: fields by column type, parameters, navigation, persistent and calculated
// fields, values read and written through the process's formats.
#include "korva/dataset/query.h"

#include <gtest/gtest.h>

#include "fixture_database.h"
#include "korva/dataset/dataset_error.h"
#include "korva/engine/error.h"
#include "korva/format/convert_error.h"

namespace korva::dataset {
namespace {

using engine::Value;

// Googletest builds a new object of this class for each test, so what one test does to its query
// never reaches another. The fixture is declared before the query, which makes it live longer: the
// query is destroyed first, while its database still exists.
class QueryTest : public ::testing::Test {
  protected:
    testing::FixtureDatabase fixture;
    Query query;  // on "Data_Base"
};

TEST_F(QueryTest, FieldClassesFollowTheColumnTypes) {
    query.setSql({"select codigo, nome, preco, data_cadastro, foto", "from item order by codigo"});
    query.open();
    struct Expected {
        const char* name;
        const char* class_name;
    };
    // Field names come back in capitals although the statement writes them in lower case, and the
    // entries follow the select list because the loop pairs them by index.
    const Expected expected[] = {{"CODIGO", "TFloatField"},
                                 {"NOME", "TStringField"},
                                 {"PRECO", "TFloatField"},
                                 {"DATA_CADASTRO", "TDateTimeField"},
                                 {"FOTO", "TBlobField"}};
    // An assertion that ends the test, because the loop below indexes the fields by position and
    // must not run past a shorter list.
    ASSERT_EQ(query.fieldCount(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        EXPECT_EQ(query.field(index).fieldName(), expected[index].name) << "column " << index;
        EXPECT_EQ(query.field(index).className(), expected[index].class_name) << "column " << index;
    }
    EXPECT_EQ(query.fieldByName("nome").size(), 40);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.fieldByName("Nome").asString(), "Parafuso");
    // Dates are day numbers with the time as a fraction: 1 March 2024 is 45352, and fourteen days
    // later gives 45366.
    EXPECT_DOUBLE_EQ(query.fieldByName("DATA_CADASTRO").asDateTime(), 45366);  // 15/03/2024
    EXPECT_THROW(query.fieldByName("NAO_EXISTE"), DatasetError);
}

// A value chosen among branches (a set operation's rows, DECODE, CASE, NVL) comes back whole:
// its string field is as wide as the widest branch, or unlimited when a branch's width is not
// known, never the width of the first branch.
TEST_F(QueryTest, ChosenTextIsAsWideAsItsWidestBranch) {
    struct Case {
        const char* sql;
        int size;
        std::vector<std::string> values;
    };
    // The width 40 is that of NOME, 9 is the length of 'Cancelada', and 0 stands for unlimited, as
    // for a concatenation or a parameter. In the union ordered by 1 the null sorts after the
    // texts, and it reads back as an empty string.
    const Case cases[] = {
        {"select 'Sim' t from item where codigo = 1 union all "
         "select nome from item where codigo = 3",
         40,
         {"Sim", "Arruela"}},
        {"select 'Sim' t from item where codigo = 1 union "
         "select null from item where codigo = 2 union "
         "select 'Cancelada' from item where codigo = 3 order by 1",
         9,
         {"Cancelada", "Sim", ""}},
        {"select 'Sim' t from item where codigo = 1 union all "
         "select nome || ' M8' from item where codigo = 1",
         0,
         {"Sim", "Parafuso M8"}},
        {"select decode(codigo, 1, 'Sim', 2, null, 'Cancelada') t from item order by codigo",
         9,
         {"Sim", "", "Cancelada"}},
        {"select case when codigo = 3 then nome else 'Não' end t from item order by codigo",
         40,
         {"Não", "Não", "Arruela"}},
        {"select nvl(:texto, 'x') t from item where codigo = 1", 0, {"Parafuso sextavado"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.sql);
        query.close();
        query.setSql({item.sql});
        // Just the NVL case has a parameter, and paramByName throws for a name the statement does
        // not contain, so the count is checked first.
        if (query.params().count() > 0)
            query.paramByName("TEXTO").setAsString("Parafuso sextavado");
        query.open();
        EXPECT_EQ(query.fieldByName("T").size(), item.size);
        std::vector<std::string> values;
        for (; !query.eof(); query.next()) values.push_back(query.fieldByName("T").asString());
        EXPECT_EQ(values, item.values);
    }
}

TEST_F(QueryTest, ParameterUsedSeveralTimesTakesOneValue) {
    // The three spellings :cod, :COD and :Cod must collapse into a single parameter, so that one
    // assignment feeds all three places.
    query.setSql({"select codigo from item", "where codigo = :cod or (:COD = 0 and codigo > :Cod)",
                  "order by codigo"});
    ASSERT_EQ(query.params().count(), 1u);
    struct Case {
        int row;
        double cod;
        std::vector<double> codes;
    };
    // With 2 only the equality matches. With 0 no code is equal, but the second branch opens and
    // lets through the codes above 0, which are 1, 2 and 3. With 9 neither branch holds and the
    // result is empty.
    const Case cases[] = {{1, 2, {2}}, {2, 0, {1, 2, 3}}, {3, 9, {}}};
    for (const Case& item : cases) {
        query.close();
        query.paramByName("COD").setAsFloat(item.cod);
        query.open();
        std::vector<double> codes;
        for (; !query.eof(); query.next()) codes.push_back(query.field(0).asFloat());
        EXPECT_EQ(codes, item.codes) << "row " << item.row;
    }
}

TEST_F(QueryTest, ChangingTheSqlClosesAndKeepsKnownParameterValues) {
    query.setSql({"select nome from item where codigo = :codigo"});
    query.paramByName("codigo").setAsInteger(2);
    query.open();
    EXPECT_EQ(query.field(0).asString(), "Porca");
    // Values are carried over by name, ignoring case: the 2 given to :codigo survives as :CODIGO,
    // while :nome is new and starts with no value. The call itself closes the query.
    query.setSql({"select nome from item where codigo = :CODIGO and nome like :nome"});
    EXPECT_FALSE(query.active());
    ASSERT_EQ(query.params().count(), 2u);
    EXPECT_EQ(query.paramByName("codigo").asFloat(), 2);
    EXPECT_THROW(query.open(), DatasetError) << "nome has no value yet";
    query.paramByName("nome").setAsString("P%");
    query.open();
    // Both Parafuso and Porca match 'P%', so getting Porca proves that the kept value 2 was really
    // bound.
    EXPECT_EQ(query.field(0).asString(), "Porca");
    EXPECT_THROW(query.paramByName("outro"), DatasetError);
}

TEST_F(QueryTest, ParameterTypesBindAsTheirKind) {
    query.setSql({"select count(*) from item where data_cadastro = :dia"});
    query.paramByName("dia").setAsDate(45366);
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 1);
    query.close();
    query.paramByName("dia").clear();  // a typed null matches nothing
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 0);

    Query by_position;
    by_position.setSql({"select count(*) from item where data_cadastro = :outro_nome"});
    Param source("dia");
    source.setAsDate(45366);
    // Assigning copies the type and the value but leaves the target's own name alone, so a
    // parameter can be filled by position from one with another name.
    by_position.params().at(0).assign(source);
    EXPECT_EQ(by_position.params().at(0).name(), "outro_nome");
    EXPECT_EQ(by_position.params().at(0).dataType(), ParamType::Date);
    by_position.open();
    EXPECT_EQ(by_position.field(0).asInteger(), 1);
}

TEST_F(QueryTest, NavigationMovesAndReportsTheEnds) {
    query.setSql({"select codigo from item order by codigo"});
    query.open();
    struct Step {
        int row;
        const char* action;
        int rec_no;
        bool bof;
        bool eof;
    };
    // Each step starts where the previous one ended, so their order matters. Landing on the last
    // row does not set eof; only a next that fails (step 4) or last does. The failed next leaves
    // the cursor on row 3, which is why the prior after it reaches row 2. In step 10 moveBy(2)
    // goes from row 1 exactly to row 3, so eof stays false.
    const Step steps[] = {
        {1, "open", 1, true, false},     {2, "next", 2, false, false},
        {3, "next", 3, false, false},    {4, "next", 3, false, true},
        {5, "prior", 2, false, false},   {6, "first", 1, true, false},
        {7, "prior", 1, true, false},    {8, "last", 3, false, true},
        {9, "moveBy-5", 1, true, false}, {10, "moveBy2", 3, false, false},
    };
    for (const Step& step : steps) {
        // "open" matches none of the branches below: the first step just checks the state that
        // open left behind.
        const std::string action = step.action;
        if (action == "next")
            query.next();
        if (action == "prior")
            query.prior();
        if (action == "first")
            query.first();
        if (action == "last")
            query.last();
        if (action == "moveBy-5") {
            // The result is the signed number of rows really moved: from row 3 only two rows lie
            // before, so -5 yields -2.
            EXPECT_EQ(query.moveBy(-5), -2) << "row " << step.row;
        }
        if (action == "moveBy2") {
            EXPECT_EQ(query.moveBy(2), 2) << "row " << step.row;
        }
        EXPECT_EQ(query.recNo(), step.rec_no) << "row " << step.row;
        // The codes are 1, 2 and 3 in order, so the code equals the record number and shows that
        // the field values moved along with the cursor.
        EXPECT_EQ(query.field(0).asInteger(), step.rec_no) << "row " << step.row;
        EXPECT_EQ(query.bof(), step.bof) << "row " << step.row;
        EXPECT_EQ(query.eof(), step.eof) << "row " << step.row;
    }
}

TEST_F(QueryTest, EmptyResultIsBothEnds) {
    query.setSql({"select codigo from item where 1 = 0"});
    query.open();
    EXPECT_TRUE(query.isEmpty());
    EXPECT_TRUE(query.bof());
    EXPECT_TRUE(query.eof());
    // Record numbers start at 1, so 0 means there is no current row. Reading a field then gives
    // null, while deleting is an error.
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_TRUE(query.field(0).isNull());
    EXPECT_THROW(query.deleteRecord(), DatasetError);
}

TEST_F(QueryTest, LocateFindsByOneOrSeveralFields) {
    query.setSql({"select codigo, nome from item order by codigo"});
    query.open();
    struct Case {
        int row;
        const char* fields;
        std::vector<Value> values;
        LocateOptions options;
        bool found;
        int rec_no;
    };
    // The first option ignores case and the second accepts a prefix, so "Arr" finds Arruela. A
    // search that fails leaves the cursor in place: case 2 stays on record 2 and case 7 on record
    // 3. Case 5 finds record 1 from record 3, so the search is not limited to the rows after the
    // current one. Several fields are separated by semicolons and must all match the values in the
    // same order.
    const Case cases[] = {
        {1, "NOME", {Value::text("Porca")}, {}, true, 2},
        {2, "nome", {Value::text("porca")}, {}, false, 2},
        {3, "nome", {Value::text("porca")}, {true, false}, true, 2},
        {4, "nome", {Value::text("Arr")}, {false, true}, true, 3},
        {5, "codigo", {Value::integer(1)}, {}, true, 1},
        {6, "codigo;nome", {Value::real(3), Value::text("Arruela")}, {}, true, 3},
        {7, "codigo;nome", {Value::real(3), Value::text("Porca")}, {}, false, 3},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(query.locate(item.fields, item.values, item.options), item.found)
            << "row " << item.row;
        EXPECT_EQ(query.recNo(), item.rec_no) << "row " << item.row;
    }
}

TEST_F(QueryTest, PersistentFieldsKeepLabelsFormatsAndCalculatedValues) {
    // The references returned here are used after more fields are added and after the query is
    // opened and closed, so a field must keep its address as long as the query holds it.
    Field& codigo = query.addField("CODIGO", FieldClass::Float);
    Field& preco = query.addField("PRECO", FieldClass::Float);
    preco.setDisplayLabel("Preço");
    preco.setDisplayFormat(",0.00");
    Field& dobro = query.addCalculatedField("DOBRO", FieldClass::Float);
    dobro.setDisplayFormat("0.000");
    // Runs for the row being shown or edited. Without the null test, a row with no price would get
    // a number instead of the null expected on the third row.
    query.events.on_calc_fields = [&](Query&) {
        if (!preco.isNull())
            dobro.setAsFloat(preco.asFloat() * 2);
    };
    query.setSql({"select codigo, nome, preco from item order by codigo"});
    query.open();
    EXPECT_EQ(query.fieldCount(), 3u) << "only the declared fields";
    // NOME is selected but not declared, so it gets no field. findField answers nullptr for a
    // missing name, where fieldByName throws.
    EXPECT_EQ(query.findField("NOME"), nullptr);
    EXPECT_EQ(preco.displayLabel(), "Preço");
    EXPECT_EQ(codigo.displayLabel(), "CODIGO");
    // The '.' in the display format marks the decimal place and is printed as the process's
    // separator, hence a comma.
    EXPECT_EQ(preco.displayText(), "1,50");
    EXPECT_EQ(dobro.displayText(), "3,000");
    query.next();
    EXPECT_EQ(dobro.displayText(), "0,500");
    query.next();
    EXPECT_TRUE(dobro.isNull());
    EXPECT_EQ(preco.displayText(), "");

    query.first();
    query.edit();
    // '.' is not this process's decimal separator
    EXPECT_THROW(preco.setAsString("1.234,5"), format::ConvertError);
    EXPECT_THROW(dobro.setAsFloat(1), DatasetError) << "calculated outside on_calc_fields";
    query.cancel();
    query.edit();
    preco.setAsString("1234,5");
    // Twice 1234,5 is 2469, shown with the three decimals of "0.000". No post is needed: the
    // assignment to preco is enough to bring the calculated field up to date.
    EXPECT_EQ(dobro.displayText(), "2469,000") << "recalculated as the row is edited";
    query.cancel();

    query.close();
    EXPECT_EQ(query.fieldCount(), 3u) << "persistent fields outlive close";
    query.setSql({"select codigo from item"});
    EXPECT_THROW(query.open(), DatasetError) << "PRECO is missing from the result";
    EXPECT_FALSE(query.active());
}

TEST_F(QueryTest, FieldValuesConvertBetweenKinds) {
    query.addField("CODIGO", FieldClass::Integer);
    // A declared size of 5 is narrower than the column and wins over it.
    Field& nome = query.addField("NOME", FieldClass::String, 5);
    Field& data = query.addField("DATA_CADASTRO", FieldClass::Date);
    Field& preco = query.addField("PRECO", FieldClass::Float);
    query.setSql({"select codigo, nome, preco, data_cadastro from item order by codigo"});
    query.open();
    EXPECT_EQ(query.fieldByName("codigo").className(), "TIntegerField");
    EXPECT_EQ(data.className(), "TDateField");
    EXPECT_EQ(data.asString(), "15/03/2024");
    EXPECT_EQ(preco.asString(), "1,5");
    EXPECT_EQ(nome.asString(), "Paraf") << "cut to the field's size";
    query.edit();
    struct Case {
        int row;
        Field* field;
        const char* typed;
        const char* read;
    };
    // All cases write to the same row under one edit. The cut to five counts characters, so "Á"
    // takes one place. Spaces around a number are dropped, and empty text makes a string, a number
    // or a date field null.
    const Case cases[] = {
        {1, &nome, "Árvore", "Árvor"},          {2, &nome, "", ""},
        {3, &preco, " 2,75 ", "2,75"},          {4, &preco, "", ""},
        {5, &data, "01/02/2025", "01/02/2025"}, {6, &data, "", ""},
    };
    for (const Case& item : cases) {
        item.field->setAsString(item.typed);
        EXPECT_EQ(item.field->asString(), item.read) << "row " << item.row;
        EXPECT_EQ(item.field->isNull(), std::string(item.read).empty()) << "row " << item.row;
    }
    query.fieldByName("codigo").setAsFloat(2.5);
    EXPECT_EQ(query.fieldByName("codigo").asInteger(), 2) << "halves go to the even number";
    EXPECT_THROW(query.fieldByName("codigo").setAsString("x"), format::ConvertError);
    query.cancel();
    // Case 4 had emptied this field, so reading 1.5 again shows that cancel restored the row.
    EXPECT_EQ(preco.asFloat(), 1.5);
}

// A value its field cannot hold stops the open while the rows are being read: the query stays
// closed, holds nothing, and the read it stopped does not keep the table busy.
TEST_F(QueryTest, ValueTheFieldCannotHoldStopsTheOpen) {
    // The mismatch with the text column shows only when 'Parafuso' has to become a number, which
    // is why the error is the engine's and not a DatasetError.
    query.addField("NOME", FieldClass::Float);
    query.setSql({"select nome from item order by codigo"});
    EXPECT_THROW(query.open(), engine::EngineError);
    EXPECT_FALSE(query.active());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_NO_THROW(fixture.engine().execute("DROP TABLE ITEM"));
}

TEST_F(QueryTest, WritingOutsideEditIsRefused) {
    query.setSql({"select codigo, nome from item"});
    query.open();
    EXPECT_THROW(query.fieldByName("nome").setAsString("x"), DatasetError);
    query.edit();
    // Now the query is being edited, so the second refusal can come only from the read-only mark.
    query.fieldByName("nome").setReadOnly(true);
    EXPECT_THROW(query.fieldByName("nome").setAsString("x"), DatasetError);
}

TEST_F(QueryTest, UnknownDatabaseAndNonQueriesAreErrors) {
    Query elsewhere("Outra_Base");
    elsewhere.setSql({"select 1 from dual"});
    // Neither the constructor nor setSql looks the database up; an unknown name is reported on
    // opening.
    EXPECT_THROW(elsewhere.open(), DatasetError);
    query.setSql({"update item set nome = nome"});
    EXPECT_THROW(query.open(), DatasetError);
    // The statement that open refused stays in place and runs through execSQL. Setting nome to
    // itself changes no value, yet each of the three rows counts as affected.
    query.execSQL();
    EXPECT_EQ(query.rowsAffected(), 3);
}

TEST_F(QueryTest, QueryFindsItsDatabaseIgnoringCase) {
    Query lower("data_base");
    lower.setSql({"select count(*) from item"});
    lower.open();
    // Compares addresses: the query must use the fixture's own database object, not another one
    // opened on the same file.
    EXPECT_EQ(lower.database(), &fixture.database());
    EXPECT_EQ(lower.field(0).asInteger(), 3);
}

}  // namespace
}  // namespace korva::dataset
