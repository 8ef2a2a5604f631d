// The code rows of the requisition windows: the names given are the names the row's parts carry,
// accented ones too (the sources are UTF-8).
#include "window_parts.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QToolButton>
#include <QWidget>

#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/dataset/data_source.h"

namespace korva::requisitions::detail {
namespace {

TEST(CodeRowTest, PartsCarryTheGivenNamesAndFields) {
    const CodeRow::Names cases[] = {
        {"DBEdit_Material", "CODIGO_MATERIAL", "B_Material", "DBText_Material", "DESCRICAO"},
        {"DBEdit_Objeto_Custo", "Código Objeto Custo", "B_Objeto_Custo", "DBText_Objeto_Custo",
         "Descrição Objeto Custo"},
        {"DBEdit_Ação", "Ação", "B_Ação", "DBText_Ação", "Situação Ação"},
    };
    for (const CodeRow::Names& names : cases) {
        SCOPED_TRACE(names.text_field);
        QWidget panel;
        auto* grid = new QGridLayout(&panel);
        dataset::DataSource source;
        const CodeRow row = addCodeRow(panel, *grid, 0, QStringLiteral("Caption"), source, names);
        EXPECT_EQ(row.edit->objectName().toStdString(), names.edit);
        EXPECT_EQ(row.edit->fieldName().toStdString(), names.field);
        EXPECT_EQ(row.button->objectName().toStdString(), names.button);
        EXPECT_EQ(row.text->objectName().toStdString(), names.text);
        EXPECT_EQ(row.text->fieldName().toStdString(), names.text_field);
        // found by the name a caller would write, as the windows' tests find their parts
        EXPECT_EQ(panel.findChild<controls::DataLabel*>(QString::fromUtf8(names.text)), row.text);
    }
}

}  // namespace
}  // namespace korva::requisitions::detail
