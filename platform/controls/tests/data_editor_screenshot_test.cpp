// A small record editor built from the data-aware controls, grabbed to an image in the build's
// artifacts so a person can check that it looks tidy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "korva/controls/data_check_box.h"
#include "korva/controls/data_combo_box.h"
#include "korva/controls/data_control_grid.h"
#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/data_memo.h"
#include "korva/controls/data_navigator.h"
#include "korva/controls/data_radio_group.h"
#include "korva/dataset/field.h"
#include "support/data_window.h"

namespace korva::controls {
namespace {

// Adds the criteria rows as a second query beside the shared fixture's data. Members are destroyed
// in reverse order, so the editor and the controls it owns go before criteria_source and criteria,
// and no control is left bound to a source that is gone.
class DataEditorScreenshot : public testing::DataWindowTest {
  protected:
    // The parent owns the new control, so the returned pointer is good for as long as the editor's
    // widget tree. The test finds controls again by type and object name, so two of one type need
    // different names.
    template <typename Control>
    Control* make(QWidget* parent, const char* object_name, const char* field_name,
                  dataset::DataSource& bound_to) {
        auto* control = new Control(parent);
        control->setObjectName(QString::fromUtf8(object_name));
        control->setDataSource(&bound_to);
        control->setFieldName(QString::fromUtf8(field_name));
        return control;
    }

    void build() {
        editor.setObjectName(QStringLiteral("F_Detalhe_Teste"));
        editor.setWindowTitle(QStringLiteral("Cadastro de Materiais"));
        auto* columns = new QHBoxLayout(&editor);

        auto* record = new QGroupBox(QStringLiteral("Material"), &editor);
        auto* form = new QFormLayout(record);
        form->addRow(QString::fromUtf8("Código"),
                     make<DataLabel>(record, "DBText1", "CODIGO", source));
        auto* name = make<DataEdit>(record, "DBEdit1", "NOME", source);
        name->setCharCase(CharCase::Upper);
        form->addRow(QStringLiteral("Nome"), name);
        form->addRow(QString::fromUtf8("Preço"),
                     make<DataEdit>(record, "DBEdit2", "PRECO", source));
        form->addRow(QStringLiteral("Cadastro"),
                     make<DataDateEdit>(record, "DBDateEdit1", "CADASTRO", source));
        // EMPRESA holds a key: the combo finds the row of company_source with that CODIGO_EMPRESA
        // and shows its RAZAO_SOCIAL, which the test reads back as the current text.
        auto* company = make<DataLookupComboBox>(record, "DBComboBoxEmpresa", "EMPRESA", source);
        company->setListSource(&company_source);
        company->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
        company->setListField(QStringLiteral("RAZAO_SOCIAL"));
        form->addRow(QStringLiteral("Empresa"), company);
        auto* type = make<DataRadioGroup>(record, "rgTipo", "TIPO", source);
        type->setTitle(QStringLiteral("Tipo"));
        type->setColumns(2);
        // Captions and stored values pair up by position: Estoque stands for 1, Aplicação Direta
        // for 2. Reordering one list alone would show the wrong choice.
        type->setItems({QStringLiteral("Estoque"), QString::fromUtf8("Aplicação Direta")});
        type->setValues({QStringLiteral("1"), QStringLiteral("2")});
        // Added without a label, the group spans both form columns; its caption is its own title.
        form->addRow(type);
        auto* priority = make<DataCheckBox>(record, "DBCheckBox1", "PRIORIDADE", source);
        priority->setText(QStringLiteral("Prioridade Compra?"));
        // The empty label keeps the check box in the field column, in line with the controls
        // above.
        form->addRow(QString(), priority);
        auto* remarks = make<DataMemo>(record, "DBMemo1", "OBS", source);
        remarks->setFixedHeight(60);
        form->addRow(QString::fromUtf8("Observação"), remarks);
        columns->addWidget(record);

        auto* criteria_box = new QGroupBox(QString::fromUtf8("Critério de Seleção"), &editor);
        auto* criteria_layout = new QVBoxLayout(criteria_box);
        auto* navigator = new DataNavigator(criteria_box);
        navigator->setObjectName(QStringLiteral("DBNavigator1"));
        navigator->setDataSource(&criteria_source);
        navigator->setVisibleButtons({NavigatorButton::Insert, NavigatorButton::Delete});
        navigator->setConfirmDelete(false);
        criteria_layout->addWidget(navigator, 0, Qt::AlignLeft);
        grid = new DataControlGrid(criteria_box);
        grid->setObjectName(QStringLiteral("DBCtrlGrid1"));
        grid->setPanelHeight(28);
        auto* connector =
            make<DataComboBox>(grid->panel(), "DBComboBox3", "ATIVO", criteria_source);
        connector->setItems({QStringLiteral("S"), QStringLiteral("N")});
        // Panel controls are placed by hand: 3 + 22 = 25 fits the panel height of 28, and 4 + 48 =
        // 52 leaves a gap of 4 before the edit at 56.
        connector->setGeometry(4, 3, 48, 22);
        auto* value = make<DataEdit>(grid->panel(), "DBEdit3", "NOME", criteria_source);
        value->setGeometry(56, 3, 130, 22);
        grid->setDataSource(&criteria_source);
        criteria_layout->addWidget(grid);
        columns->addWidget(criteria_box);
    }

    dataset::Query criteria;
    dataset::DataSource criteria_source{&criteria};
    QWidget editor;
    DataControlGrid* grid = nullptr;
};

TEST_F(DataEditorScreenshot, IsSavedAsAnArtifact) {
    companies.open();
    query.open();
    criteria.setSqlText("SELECT CODIGO, NOME, ATIVO FROM FICHA ORDER BY CODIGO");
    criteria.open();
    build();
    // The remark is set in edit state and not posted, so it appears in the picture without being
    // written to the table.
    query.edit();
    query.fieldByName("OBS").setAsString("Entregar no almoxarifado central.");
    editor.resize(editor.sizeHint());  // not the default cut to two thirds of the screen
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    const QPixmap shot = editor.grab();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR)));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/controls_data_editor.png");
    ASSERT_TRUE(shot.save(path));
    // Reading the file back proves that a whole image was written. The sizes agree at a device
    // pixel ratio of 1; at 2 the picture would be twice as wide and high as the widget.
    EXPECT_EQ(QImage(path).size(), editor.size());

    // The row holds Parafuso; the capitals come from the edit's CharCase::Upper.
    EXPECT_EQ(editor.findChild<DataEdit*>(QStringLiteral("DBEdit1"))->text(),
              QStringLiteral("PARAFUSO"));
    EXPECT_EQ(
        editor.findChild<DataLookupComboBox*>(QStringLiteral("DBComboBoxEmpresa"))->currentText(),
        QString::fromUtf8("(02) KORVA Serviços"));
    // Eight is the number of slots in the grid, not the number of criteria rows.
    EXPECT_EQ(grid->rowCount(), 8);
    EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
}  // namespace korva::controls
