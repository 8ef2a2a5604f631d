/*
 * Lays out and previews a printed requisition: a heading with an optional employee name, a column
 * header with the requisition's own data, one detail line per item and a closing item count. Two
 * queries supplied by the caller feed it: the item query drives the detail lines through a row
 * source, while the header query is read once into plain captions in BeforePrint. The constructor
 * fixes the layout. MostraRequisicao and MostraFuncionario then fill the heading, so they belong
 * before Visualiza, which opens the preview only if there are items.
 */
#include "korva/requisitions/U_Imprime_Requisicao.h"

#include <iterator>

#include "korva/dataset/query.h"
#include "korva/report/query_row_source.h"
#include "korva/report/value_text.h"

namespace korva::requisitions {

namespace {

constexpr int kLineHeight = 16;

// The layout's positions are measured for Arial; where it is missing a font of its metrics or a
// narrow one keeps the texts within their places.
QFont bodyFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSize(8);
    return font;
}

// The number of item lines, as a summary prints it.
class ContagemItens : public report::Printable {
  public:
    using Printable::Printable;
    void paint(QPainter& painter, const QRectF& area, double,
               const report::PrintContext& context) const override {
        // Without a row source the count prints as 0 instead of dereferencing a null pointer.
        const int count = context.rows != nullptr ? context.rows->recordCount() : 0;
        paintText(painter, area,
                  report::valueText(QStringLiteral("0"), report::FieldKind::Integer, count));
    }
};

// The band creates and keeps the label; the returned reference lets the constructor store a
// pointer to those whose caption changes later.
report::Label& addLabel(report::Band& band, const QString& name, int left, int top, int width,
                        const QString& caption) {
    auto& label = band.add<report::Label>(name, QRect(left, top, width, kLineHeight), caption);
    label.setFont(bodyFont());
    return label;
}

// Title and text have separate left positions because a right-aligned number may need its title
// elsewhere: the value column's text spans 654 to 716, while its title starts at 689.
struct ItemColumn {
    const char* title;
    int title_left;
    const char* field;
    int left;
    int width;
    const char* mask;  // empty: as the field shows it
    bool numeric;      // right-aligned
};

// The item titles and the detail line, left positions in report pixels. The design's places
// hold up to the typed unit; from there the stock quantity, its unit and the value move right
// so that "Un." and "Quantidade Principal" read apart and a unit of three letters fits.
constexpr ItemColumn kItemColumns[] = {
    {"Código", 2, "CODIGO_MATERIAL", 2, 58, "", false},
    {"Material", 63, "Nome Material", 63, 243, "", false},
    {"Obj. Custo", 310, "CODIGO_OBJETO_CUSTO", 309, 54, "", false},
    {"Almox.", 366, "CODIGO_ALMOXARIFADO", 365, 38, "", false},
    {"Quantidade", 406, "QUANTIDADE_DIGITADA", 406, 86, ",0.000", true},
    {"Un.", 497, "CODIGO_UNIDADE_DIGITADA", 497, 22, "", false},
    {"Quantidade Principal", 524, "QUANTIDADE_REQUISITADA", 524, 99, ",0.000", true},
    {"Un.", 629, "CODIGO_UNIDADE_MEDIDA", 629, 22, "", false},
    {"Valor", 689, "VALOR_SAIDA", 654, 62, ",0.00", true},
};

}  // namespace

TF_Imprime_Requisicao::TF_Imprime_Requisicao(dataset::Query& Q_Requisicao,
                                             dataset::Query& Q_Item_Requisicao)
    : TF_Relatorio_Default(QStringLiteral("F_Imprime_Requisicao")),
      header_(Q_Requisicao),
      items_(std::make_unique<report::QueryRowSource>(Q_Item_Requisicao)) {
    // The report gets a bare pointer while items_ keeps ownership, so the destructor has to take
    // it back.
    report().setRowSource(items_.get());
    report().setTitle(QStringLiteral("Requisição"));

    // under the title, right of the logo
    funcionario_label_ = &addLabel(QRBand2(), QStringLiteral("QRLabel17"), 176, 36, 62,
                                   QStringLiteral("Funcionário:"));
    funcionario_ = &addLabel(QRBand2(), QStringLiteral("QRLabel18"), 240, 36, 300, QString());

    column_header_ =
        &report().addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 46);
    addLabel(*column_header_, QStringLiteral("QRLabel2"), 2, 4, 32, QStringLiteral("Data :"));
    data_ = &addLabel(*column_header_, QStringLiteral("QRDBText1"), 35, 4, 100, QString());
    addLabel(*column_header_, QStringLiteral("QRLabel3"), 146, 4, 60,
             QStringLiteral("Solicitante :"));
    solicitante_ = &addLabel(*column_header_, QStringLiteral("QRDBText2"), 207, 4, 240, QString());
    addLabel(*column_header_, QStringLiteral("QRLabel7"), 461, 4, 54, QStringLiteral("Atendida :"));
    atendida_ = &addLabel(*column_header_, QStringLiteral("QRDBText3"), 516, 4, 80, QString());

    detail_ = &report().addBand(report::BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    // The numbers continue the names already given: the nine columns take QRLabel8 to QRLabel16
    // and QRDBText4 to QRDBText12, which leaves QRLabel17 to QRLabel19 for the employee and total
    // labels. Another column would make a title's name collide with QRLabel17.
    int title_index = 8;
    int text_index = 4;
    for (std::size_t column_idx = 0; column_idx < std::size(kItemColumns); ++column_idx) {
        const ItemColumn& column = kItemColumns[column_idx];
        // a title reaches the next title, the last one the band's edge
        const int title_right = column_idx + 1 < std::size(kItemColumns)
                                    ? kItemColumns[column_idx + 1].title_left - 1
                                    : report().bandWidth();
        addLabel(*column_header_, QStringLiteral("QRLabel%1").arg(title_index++), column.title_left,
                 24, title_right - column.title_left, QString::fromUtf8(column.title));
        // The name of the field is bound here rather than a value, so the same text object serves
        // every item row.
        auto& text = detail_->add<report::DataText>(
            QStringLiteral("QRDBText%1").arg(text_index++),
            QRect(column.left, 0, column.width, kLineHeight), QString::fromUtf8(column.field),
            QString::fromUtf8(column.mask));
        text.setFont(bodyFont());
        if (column.numeric)
            text.setAlignment(Qt::AlignRight);
    }
    // The titles end at 24 + 16 = 40, so a rule at 42 with height 2 clears them and still fits the
    // band's 46.
    column_header_->add<report::Shape>(QStringLiteral("QRShape3"),
                                       QRect(0, 42, report().bandWidth(), 2),
                                       report::ShapeKind::HorizontalLine);

    summary_ = &report().addBand(report::BandKind::Summary, QStringLiteral("SummaryBand1"), 24);
    addLabel(*summary_, QStringLiteral("QRLabel19"), 533, 6, 74,
             QStringLiteral("Total de Itens :"));
    auto& count =
        summary_->add<ContagemItens>(QStringLiteral("QRExpr1"), QRect(608, 6, 40, kLineHeight));
    count.setFont(bodyFont());
    count.setAlignment(Qt::AlignRight);
}

// Members are destroyed before the base class part, so the report is detached first and never
// holds a pointer to a row source that is gone.
TF_Imprime_Requisicao::~TF_Imprime_Requisicao() {
    report().setRowSource(nullptr);
}

// Replaces the general title set in the constructor; for example "123" gives "Requisição : 123" in
// both places.
void TF_Imprime_Requisicao::MostraRequisicao(const QString& requisicao) {
    const QString title = QStringLiteral("Requisição : ") + requisicao;
    QRLabel1().setCaption(title);
    report().setTitle(title);  // the preview's caption and the PDF's title
}

// The name appears only when both flags are set, and the database is queried only in that case.
// Otherwise the code is ignored and any earlier caption stays, merely disabled.
void TF_Imprime_Requisicao::MostraFuncionario(bool tipos_visiveis, bool funcionarios,
                                              const engine::Value& codigo_funcionario) {
    const bool mostra = tipos_visiveis && funcionarios;
    if (mostra) {
        dataset::Query query("Data_Base");
        query.setSqlText(
            "SELECT NOME\n"
            "  FROM KORVA_RH.FUNCIONARIO \n"
            " WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO");
        // Binding the code as a parameter keeps the value out of the SQL text.
        query.paramByName("CODIGO_FUNCIONARIO").setValue(codigo_funcionario);
        query.open();
        // An unknown employee code returns no row, so the name is left blank while its label still
        // shows.
        funcionario_->setCaption(
            query.eof() ? QString() : QString::fromStdString(query.fieldByName("NOME").asString()));
    }
    // Label and name are switched together, in both directions, so a later call can bring back
    // what an earlier one hid.
    funcionario_label_->setEnabled(mostra);
    funcionario_->setEnabled(mostra);
}

// Returns false without opening anything when the item query has no records, which lets the caller
// tell the user. The item query should already be open with the wanted requisition's rows.
bool TF_Imprime_Requisicao::Visualiza(QWidget* owner) {
    if (items_->query().recordCount() == 0)
        return false;
    preview(owner);
    return true;
}

// Copies the header fields as they stand at this moment, so header_ must be positioned on the
// requisition being printed. They are captions and not data texts because the report's row source
// walks the items, not the requisition.
void TF_Imprime_Requisicao::BeforePrint() {
    TF_Relatorio_Default::BeforePrint();
    const auto text = [this](const char* field) {
        // The display text keeps the formatting defined on the field, which matters for the date.
        return QString::fromStdString(header_.fieldByName(field).displayText());
    };
    data_->setCaption(text("DATA"));
    solicitante_->setCaption(text("SOLICITANTE"));
    atendida_->setCaption(text("ATENDIDA"));
}

}  // namespace korva::requisitions
