/*
 * Lays out a small legend window that pairs a coloured square with a caption for each request
 * situation, all from one table walked once in the constructor.
 */
#include "korva/requisitions/U_Solicitacao_Compra2_Novo_Legenda.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korva::requisitions {

TF_Solicitacao_Compra2_Novo_Legenda::TF_Solicitacao_Compra2_Novo_Legenda(QWidget* parent)
    : framework::TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Solicitacao_Compra2_Novo_Legenda"));
    setWindowTitle(QStringLiteral("Legenda"));
    // Table order is display order and also numbers the labels: the first entry gives Shape1
    // beside Label1, the sixth Shape6 beside Label6. An entry inserted in the middle shifts the
    // later label names, while the square names stay as typed.
    const struct {
        const char* name;
        const char* caption;
        // These colours are separate literals from those of the request list, so a change there
        // has to be repeated here by hand.
        QColor color;
    } entries[] = {
        {"Shape1", "Aguardando Aprovação", QColor(0x80, 0x00, 0x80)},
        {"Shape2", "Aprovadas", QColor(0x00, 0x80, 0x00)},
        {"Shape3", "Não Aprovadas", QColor(0xff, 0x00, 0x00)},
        {"Shape4", "Em Compra", QColor(0x00, 0x00, 0xff)},
        {"Shape5", "Compradas", QColor(0x00, 0x00, 0x00)},
        {"Shape6", "Baixadas", QColor(0xc0, 0xc0, 0xc0)},
    };
    auto* grid = new QGridLayout;
    grid->setContentsMargins(24, 12, 24, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    int row = 0;
    for (const auto& entry : entries) {
        auto* square = new QFrame(this);
        square->setObjectName(QString::fromLatin1(entry.name));
        square->setFixedSize(18, 18);
        square->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #404040;")
                                  .arg(entry.color.name()));
        auto* label = new QLabel(QString::fromUtf8(entry.caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        grid->addWidget(square, row, 0);
        grid->addWidget(label, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    clientLayout().addLayout(grid);
    clientLayout().addStretch(1);
    resize(260, 250);
}

}  // namespace korva::requisitions
