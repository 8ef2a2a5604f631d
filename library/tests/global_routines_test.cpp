// The global routines on the demo database, attached as the host hands it over.
#include "korva/library/global_routines.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "demo_database.h"
#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_radio_group.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/query.h"
#include "korva/engine/date_time.h"
#include "korva/engine/error.h"
#include "korva/library/U_Datamodule_Library.h"

namespace korva::library {
namespace {

using testing::DemoDatabase;

// Attaches the data module to a handle opened through the C interface, so no company is set until
// a test calls SetEmpresa.
class GlobalRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        handle_ = DemoDatabase::instance().open();
        data_module_.Database1().attach(handle_.get());
    }

    // Declared before the data module on purpose: members are destroyed in reverse order, so the
    // module goes while its handle is still open.
    testing::Handle handle_;
    TDataModule_Library data_module_;
};

TEST_F(GlobalRoutines, SessionFacts) {
    EXPECT_EQ(UsuarioAtual(), "DEMO");
    data_module_.SetEmpresa(3);
    EXPECT_EQ(EmpresaAtual(), Value::integer(3));
    EXPECT_EQ(ValorConfiguracao("UTILIZA_REQUISICAO"), Value::real(1));  // numbers are doubles
    // Both values count days, so 1.0 / 24 / 60 allows one minute between the two clocks.
    EXPECT_NEAR(DataServidor(), engine::localNow(), 1.0 / 24 / 60);
    try {
        // The name is asked of the database as a column, and the engine's error must arrive with
        // its own code instead of being turned into a null value.
        ValorConfiguracao("COLUNA_QUE_NAO_EXISTE");
        ADD_FAILURE() << "an unknown column must reach the caller";
    } catch (const engine::EngineError& error) {
        EXPECT_EQ(error.code(), engine::ora::invalid_identifier);
    }
}

TEST_F(GlobalRoutines, NomeDaEmpresaAsksTheDatabaseOnlyForPositiveCodes) {
    EXPECT_EQ(NomeDaEmpresa(3), "KORVA ALIMENTOS LTDA.");
    EXPECT_EQ(NomeDaEmpresa(1), "KORVA INDÚSTRIA METALÚRGICA S.A.");
    // 0.5 is above zero, so it goes to the database, where no company matches and the name comes
    // back empty, as for 77.
    EXPECT_EQ(NomeDaEmpresa(0.5), "");
    EXPECT_EQ(NomeDaEmpresa(77), "");
    // without a connection, only the codes that never reach the database still answer
    data_module_.Database1().close();
    EXPECT_EQ(NomeDaEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeDaEmpresa(-1), "<Todas>");
    // The same 0.5 that gave an empty name above now fails, which shows that it needs the
    // connection while 0 and -1 do not.
    EXPECT_ANY_THROW(NomeDaEmpresa(0.5));
}

TEST_F(GlobalRoutines, BuscaValor) {
    struct Case {
        const char* condicao;
        Value valor;
        Value expected;
    };
    // The condition is added to the key test: company 3 exists, but "CODIGO_EMPRESA > 5" shuts it
    // out and the result is null. A text key "3" finds the same row as the number, and a null key
    // or an unknown one gives null.
    const Case cases[] = {
        {"", Value::real(3), Value::text("Korva Alimentos Ltda.")},
        {"", Value::text("3"), Value::text("Korva Alimentos Ltda.")},
        {"NOME_FANTASIA LIKE 'Korva%'", Value::integer(3), Value::text("Korva Alimentos Ltda.")},
        {"CODIGO_EMPRESA > 5", Value::integer(3), Value()},
        {"", Value(), Value()},
        {"", Value::integer(99), Value()},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("case " + std::to_string(row + 1));
        EXPECT_EQ(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                             cases[row].condicao, cases[row].valor),
                  cases[row].expected);
    }
}

TEST_F(GlobalRoutines, ProximaSequenciaTrimsTheNameAndNamesItInItsError) {
    const double first = ProximaSequencia("  KORVA_MAT.SQ_NUMERO_REQUISICAO ");
    // Getting exactly first + 1 shows that the padded and the trimmed name draw from the same
    // sequence.
    EXPECT_EQ(ProximaSequencia("KORVA_MAT.SQ_NUMERO_REQUISICAO"), first + 1);
    try {
        ProximaSequencia("  KORVA_MAT.SQ_QUE_NAO_EXISTE  ");
        ADD_FAILURE() << "a missing sequence must raise";
    } catch (const std::runtime_error& error) {
        // The message holds the name without the blanks around it, so trimming comes before the
        // error text is built.
        EXPECT_STREQ(error.what(), "Sequence KORVA_MAT.SQ_QUE_NAO_EXISTE não existe!");
    }
}

TEST_F(GlobalRoutines, LogotipoEmpresaIsTheCurrentCompanysBitmapOrNone) {
    data_module_.SetEmpresa(1);
    const QImage logo = LogotipoEmpresa();
    ASSERT_FALSE(logo.isNull());
    EXPECT_GT(logo.width(), 16);

    data_module_.SetEmpresa(99);  // no such company: no row
    EXPECT_TRUE(LogotipoEmpresa().isNull());

    // The logos are changed inside a transaction because the tests share one database copy; the
    // rollback puts them back. Company 2 gets no logo, and company 3 gets nine bytes that are not
    // an image.
    auto& db = data_module_.Database1().engine();
    db.startTransaction();
    db.execute("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 2");
    db.execute("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :LOGO WHERE CODIGO_EMPRESA = 3",
               {{"LOGO", Value::blob({'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'})}});
    data_module_.SetEmpresa(2);
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    // Here the row and its blob exist but cannot be decoded, which must give a null image just as
    // a missing logo does.
    data_module_.SetEmpresa(3);
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    db.rollback();

    data_module_.Database1().close();  // a failing query is no logo either, not an error
    EXPECT_TRUE(LogotipoEmpresa().isNull());
}

TEST_F(GlobalRoutines, SubstituiSQLReplacesInEveryLineAndClosesTheQuery) {
    dataset::Query query("Data_Base");
    // The marker stands in two lines, so a replacement that stops after the first would leave
    // :FILTRO in the AND line.
    query.setSql({"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA", "WHERE :FILTRO", "AND :FILTRO"});
    SubstituiSQL(query, ":FILTRO", "CODIGO_EMPRESA = 1");
    EXPECT_EQ(query.sql(),
              (std::vector<std::string>{"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA",
                                        "WHERE CODIGO_EMPRESA = 1", "AND CODIGO_EMPRESA = 1"}));
    query.open();
    // The query is open at this point. Changing its text must close it, and the next open must run
    // the new text and find company 3 instead of 1.
    SubstituiSQL(query, "= 1", "= 3");
    EXPECT_FALSE(query.active());
    query.open();
    EXPECT_EQ(query.fieldByName("CODIGO_EMPRESA").asInteger(), 3);
}

TEST_F(GlobalRoutines, RegistroModificadoInEachState) {
    EXPECT_FALSE(RegistroModificado(nullptr));
    dataset::Query query("Data_Base");
    query.setSqlText(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM KORVA_FIS.EMPRESA "
        "WHERE CODIGO_EMPRESA = 3");
    EXPECT_FALSE(RegistroModificado(&query));  // closed
    query.open();
    EXPECT_FALSE(RegistroModificado(&query));  // browsing

    // Entering edit state alone is no change: the answer comes from comparing field values with
    // those the row had.
    query.edit();
    EXPECT_FALSE(RegistroModificado(&query));
    query.fieldByName("RAZAO_SOCIAL").setAsString("Outra");
    EXPECT_TRUE(RegistroModificado(&query));
    query.fieldByName("RAZAO_SOCIAL").setAsString("Korva Alimentos Ltda.");
    EXPECT_FALSE(RegistroModificado(&query));  // typed back as it was
    // Blobs take part in the comparison too. RAZAO_SOCIAL is back to its old value by now, so the
    // logo is the only difference.
    query.fieldByName("LOGOTIPO").setValue(Value::blob({1, 2, 3}));
    EXPECT_TRUE(RegistroModificado(&query));
    query.cancel();

    // The cancel before this dropped the edited logo, so the new row is judged by its own fields.
    query.append();
    EXPECT_FALSE(RegistroModificado(&query));  // a new row with every field null
    query.fieldByName("CODIGO_EMPRESA").setAsInteger(9);
    EXPECT_TRUE(RegistroModificado(&query));
    query.cancel();
}

TEST(SubstituiTexto, Cases) {
    struct Case {
        const char *texto, *de, *para, *expected;
    };
    // Matches are taken from left to right and do not overlap: in "XXX" the first two letters
    // become Y and the last X stays, giving "YX". An empty search text changes nothing, and an
    // empty replacement deletes each match.
    const Case cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"}, {"XXX", "XX", "Y", "YX"},
        {"abc", "", "Z", "abc"},         {"abc", "x", "Z", "abc"},
        {"Xab", "X", "", "ab"},          {"*BDE**BDE*LANG", "*BDE*", "", "LANG"},
        {"aXb", "x", "Y", "aXb"},  // exact case
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("case " + std::to_string(row + 1));
        EXPECT_EQ(SubstituiTexto(cases[row].texto, cases[row].de, cases[row].para),
                  cases[row].expected);
    }
}

TEST(Escolhe, Cases) {
    const Value yes = Value::text("sim"), no = Value::text("não");
    struct Case {
        Value condicao;
        Value expected;
    };
    // Numbers are true unless zero, so -0.5 counts as true and is not cut to 0 first. Text may be
    // a truth word or a number: "2" is true, "0" is false. A date counts by its number, so day 0
    // is false.
    const Case cases[] = {
        {Value::integer(1), yes},   {Value::integer(0), no},    {Value::real(-0.5), yes},
        {Value::text("True"), yes}, {Value::text("false"), no}, {Value::text("0"), no},
        {Value::text("2"), yes},    {Value::dateTime(0), no},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("case " + std::to_string(row + 1));
        EXPECT_EQ(Escolhe(cases[row].condicao, yes, no), cases[row].expected);
    }
    // Null and text that is neither a truth word nor a number have no truth value, so they raise
    // instead of silently choosing the second result.
    EXPECT_THROW(Escolhe(Value(), yes, no), std::invalid_argument);
    EXPECT_THROW(Escolhe(Value::text("talvez"), yes, no), std::invalid_argument);
}

TEST(HabilitaControles, LocksEditsAndSwitchesOffTheOtherControls) {
    // The window is the Qt parent of everything below, directly or through the frames, and deletes
    // it all when it leaves scope. The nested frames show that the walk goes deeper than direct
    // children.
    QWidget window;
    auto* outer = new QFrame(&window);
    auto* inner = new QFrame(outer);
    auto* edit = new QLineEdit(inner);
    auto* data_edit = new controls::DataEdit(outer);
    auto* date_edit = new controls::DateEdit(inner);
    auto* memo = new QPlainTextEdit(inner);
    auto* button = new QPushButton(&window);
    auto* speed_button = new QToolButton(inner);
    auto* check = new QCheckBox(inner);
    auto* radio_group = new controls::RadioGroup(inner);
    auto* grid = new controls::DataGrid(outer);
    auto* label = new QLabel(inner);
    auto* combo = new QComboBox(inner);
    // Making the combo box editable gives it an inner QLineEdit, which a plain search for line
    // edits would also find.
    combo->setEditable(true);
    auto* lone_radio = new QRadioButton(inner);

    HabilitaControles(window, false);
    // Edits are locked by their read-only flag and stay enabled; the controls in the loop below
    // are disabled instead.
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(data_edit->isReadOnly());
    EXPECT_TRUE(data_edit->isEnabled());
    for (QWidget* off : std::initializer_list<QWidget*>{date_edit, memo, button, speed_button,
                                                        check, radio_group, grid}) {
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    }
    // The date edit is switched off by disabling alone; its read-only flag is not touched.
    EXPECT_FALSE(date_edit->isReadOnly());
    // The frames must stay enabled themselves: in Qt a disabled parent disables its children, so
    // the edits checked above would be off as well. A radio button outside a RadioGroup is left
    // alone too.
    for (QWidget* untouched :
         std::initializer_list<QWidget*>{outer, inner, label, combo, lone_radio}) {
        EXPECT_TRUE(untouched->isEnabled()) << untouched->metaObject()->className();
    }
    EXPECT_FALSE(combo->lineEdit()->isReadOnly());  // a combo box's own edit is not a control

    // Starting at the outer frame reaches the controls in the inner one, such as the memo, but not
    // the button, whose parent is the window.
    HabilitaControles(*outer, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_FALSE(data_edit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(button->isEnabled());  // outside the container
}

}  // namespace
}  // namespace korva::library
