#include "korva/framework/C_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"

namespace korva::framework {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

SearchLookupDialog::Design design() {
    return {{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
             QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
             QStringLiteral(">="), QStringLiteral("<>")},
            QStringLiteral("&Localizar"),
            QStringLiteral("ToolBar2"),
            true,
            {65, 40},
            52,
            QStringLiteral("Localizar"),
            false};
}

bool isRowId(const std::string& name) {
    return QString::fromStdString(name).toUpper() == QStringLiteral("ROWID");
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : SearchLookupDialog(design(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);

    b_localiza_ = controls::addToolBarButton(
        *toolBar(), {QStringLiteral("B_Localiza"),
                     QStringLiteral("&Localizar"),
                     QStringLiteral("Localiza um registro"),
                     style()->standardIcon(QStyle::SP_FileDialogContentsView),
                     true,
                     {65, 26}});
    b_localiza_->setEnabled(false);
    b_localiza_item_ = toolBar()->actions().constLast();
    connect(b_localiza_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_LocalizaClick(); }));
    connect(Pesquisar1(), &QAction::triggered, b_localiza_, [this] { b_localiza_->click(); });
    connect(Word_Search(), &QLineEdit::textChanged, b_localiza_,
            [this](const QString& text) { b_localiza_->setEnabled(!text.isEmpty()); });
    Query().events.after_open = [this](dataset::Query&) { QueryAfterOpen(); };

    Panel1()->setFixedHeight(54);
    auto* bar = new QGridLayout(Panel1());
    bar->setContentsMargins(6, 2, 6, 2);
    bar->setHorizontalSpacing(6);
    bar->setVerticalSpacing(0);
    bar->addWidget(ComboBox1(), 0, 0);
    bar->addWidget(ComboBox2(), 0, 1);
    bar->addWidget(Word_Search(), 1, 0, 2, 2);
    bar->addWidget(RadioMaiuscula(), 0, 2);
    bar->addWidget(RadioMinuscula(), 1, 2);
    bar->addWidget(RadioIdentico(), 2, 2);
    bar->setColumnStretch(0, 3);
    bar->setColumnStretch(1, 2);
    Word_Search()->setFocus();  // the active control
}

engine::Value TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style,
                                       const std::string& OrderField) {
    return openLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    searchFromBar();
    dataset::Query& query = Query();
    if (query.isEmpty())
        return;
    if (query.recordCount() == 1)
        B_OK()->click();  // the only hit is the answer
    else
        query.first();
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    std::vector<controls::GridColumn> columns;
    for (const auto& field : Query().fields()) {
        columns.emplace_back(QString::fromStdString(field->fieldName()));
        columns.back().visible = !isRowId(field->fieldName());
    }
    gridModel().setColumns(std::move(columns));
}

void TF_PesquisaGlobal5::columnListFilled() {
    for (int index = ComboBox1()->count() - 1; index >= 0; --index) {
        if (isRowId(ComboBox1()->itemText(index).toStdString())) {
            ComboBox1()->removeItem(index);
            break;
        }
    }
}

void TF_PesquisaGlobal5::searchBarShown(bool shown) {
    b_localiza_item_->setVisible(shown);
    Tag = shown ? 1 : 0;
}

void TF_PesquisaGlobal5::FormShow() {
    if (Tag == 1) {
        Word_Search()->setFocus(Qt::OtherFocusReason);
        selectSearchText();
    } else {
        DBGrid1()->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace korva::framework
