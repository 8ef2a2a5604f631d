/*
 * Shows the recorded accounting inconsistencies in a grid and prints them as a report. One query
 * feeds both: the grid through a table model and the report through a row source. The constructor
 * sets the SQL, builds grid and report, and only then calls FormCreate, which opens the query and
 * prepares the header texts. Printing asks for a printer, fills in those texts, fits the detail
 * band to the longest description and then renders.
 */
#include "korva/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_styles.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/format/format_date_time.h"
#include "korva/i18n/style_repository.h"
#include "korva/library/global_routines.h"
#include "korva/report/printables.h"
#include "korva/report/query_row_source.h"
#include "korva/report/report.h"
#include "korva/report/report_renderer.h"
#include "korva/report/row_source.h"

namespace korva::framework {

namespace {

// The full error text, wrapped over the lines its place on the band holds.
class MemoText : public report::DataText {
  public:
    using DataText::DataText;
    void paint(QPainter& painter, const QRectF& area, double,
               const report::PrintContext& context) const override {
        // Without a current row there is no text to read.
        if (!context.rows || context.rows->eof())
            return;
        // Binding the font to the painter's device makes its point size follow that device's
        // resolution, on paper as on screen.
        painter.setFont(QFont(font(), painter.device()));
        painter.setPen(Qt::black);
        painter.drawText(area, static_cast<int>(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap),
                         text(*context.rows));
    }
};

QFont reportFont(int point_size, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("Arial"), point_size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), printer_(std::make_unique<QPrinter>()) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(885, 560);

    QToolBar& bar = *ToolBar1();
    controls::addToolBarDivider(bar, QStringLiteral("ToolButton1"));
    b_imprime_ = controls::addToolBarButton(bar, {QStringLiteral("B_Imprime"),
                                                  QStringLiteral("&Imprime"),
                                                  QStringLiteral("Imprimir o relatório"),
                                                  QIcon(),
                                                  true,
                                                  {65, 26}});
    connect(b_imprime_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_ImprimeClick(); }));

    // The grid shows DESCRICAO, the first 250 characters of the error, while the report prints
    // DESCRICAO_ERRO in full.
    q_inconsistencia_.setSql({"select i.*,", "substr(i.descricao_erro, 1, 250) descricao",
                              "from korva_fis.inconsistencia_contabilizacao i", "order by i.data,",
                              "i.especie"});
    buildGrid();
    buildReport();
    // Must stay last: it opens the query, and the after_open handler that formats the date is
    // installed by buildGrid.
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    q_inconsistencia_.close();
}

void TF_ProcessarContabilizacaoInconsistencia::buildGrid() {
    cx_grid1_ = new controls::DataGrid(this);
    cx_grid1_->setObjectName(QStringLiteral("cxGrid1"));
    cx_grid1_db_table_view1_ = new controls::DatasetTableModel(ds_inconsistencia_, cx_grid1_);
    cx_grid1_db_table_view1_->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    const auto column = [](const char* field, const char* title, int width) {
        // The titles hold accented letters and are read as UTF-8; the field names are plain ASCII,
        // for which Latin-1 is enough.
        controls::GridColumn grid_column(QString::fromLatin1(field), QString::fromUtf8(title),
                                         width);
        grid_column.title_alignment = Qt::AlignCenter;
        return grid_column;
    };
    // The description's width of 0 is only a placeholder, as the last section is stretched over
    // the remaining space.
    cx_grid1_db_table_view1_->setColumns(
        {column("CODIGO_EMPRESA", "Empresa", 76), column("DATA", "Data", 74),
         column("CHAVE", "Chave", 69), column("ESPECIE", "Espécie", 126),
         column("DOCUMENTO", "Documento", 146), column("DESCRICAO", "Descrição", 0)});
    cx_grid1_db_table_view1_->setFooterSummaries(
        {{QStringLiteral("CODIGO_EMPRESA"), controls::SummaryKind::Count,
          QStringLiteral("Total:,0")}});
    cx_grid1_db_table_view1_->setStyles(
        controls::gridStyles(i18n::mainStyleRepository(), QStringLiteral("Default")));
    cx_grid1_->setDatasetModel(cx_grid1_db_table_view1_);
    cx_grid1_->horizontalHeader()->setStretchLastSection(true);  // the description takes the rest
    // Set in the event so that the format is applied again after every opening, including the
    // close and reopen a caller may do through Q_Inconsistencia().
    q_inconsistencia_.events.after_open = [](dataset::Query& query) {
        query.fieldByName("DATA").setDisplayFormat("dd/mm/yyyy");
    };
    clientLayout().addWidget(cx_grid1_);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    using namespace report;
    // The report is given a plain pointer to this row source, so the member has to stay alive as
    // long as the report uses it.
    q_relatorio_ = std::make_unique<QueryRowSource>(q_inconsistencia_);
    relatorio_ = std::make_unique<Report>(QStringLiteral("Relatorio"));
    relatorio_->setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    relatorio_->setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    relatorio_->setRowSource(q_relatorio_.get());
    const int width = relatorio_->bandWidth();

    Band& header = relatorio_->addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 96);
    auto& title = header.add<Label>(QStringLiteral("ppTitulo"), QRect(0, 4, width, 22),
                                    QStringLiteral("Relação Inconsistências Contabilização"));
    title.setAlignment(Qt::AlignRight);
    title.setFont(reportFont(12, true));
    // Adds one of the fixed captions at the left of the header; the values beside them start at x
    // = 72, just past the caption's width of 70.
    const auto italic = [&header](const char* name, int top, const char* caption) {
        header
            .add<Label>(QString::fromLatin1(name), QRect(0, top, 70, 16),
                        QString::fromUtf8(caption))
            .setFont(reportFont(9, false, true));
    };
    italic("ppLabelEmpresa", 32, "Empresa:");
    italic("ppLabelPeriodo", 50, "Período:");
    // Left empty here: RelatorioBeforePrint finds this label and the next by name and sets their
    // captions before each print.
    header.add<Label>(QStringLiteral("pplbEmpresa"), QRect(72, 32, width - 72, 16), QString())
        .setFont(reportFont(9));
    header.add<Label>(QStringLiteral("pplbPeriodo"), QRect(72, 50, width - 72, 16), QString())
        .setFont(reportFont(9));
    header.add<Shape>(QStringLiteral("ppLinhaTopo"), QRect(0, 70, width, 1),
                      ShapeKind::HorizontalLine);
    // the columns: company, kind, document, description, date, key
    struct Column {
        const char* caption;
        const char* field;
        int left, column_width;
        Qt::Alignment alignment;
        const char* mask;
    };
    // The description takes what the fixed columns leave. With a band 700 wide it gets 280 and
    // runs from 262 to 542, leaving a gap of 8 before the date at 550.
    const int description_width = width - 420;
    const Column columns[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 52, Qt::AlignRight, ""},
        {"Espécie", "ESPECIE", 60, 90, Qt::AlignLeft, ""},
        {"Documento", "DOCUMENTO", 156, 100, Qt::AlignLeft, ""},
        {"Descrição", "DESCRICAO_ERRO", 262, description_width, Qt::AlignLeft, ""},
        {"Data", "DATA", width - 150, 70, Qt::AlignLeft, "dd/mm/yyyy"},
        {"Chave", "CHAVE", width - 74, 74, Qt::AlignRight, ""},
    };
    Band& detail = relatorio_->addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 20);
    // Each entry makes a heading in the page header and a value in the detail band with the same
    // left edge, width and alignment, so the two stay lined up.
    for (const Column& column : columns) {
        auto& heading = header.add<Label>(QStringLiteral("ppTitulo") + column.field,
                                          QRect(column.left, 74, column.column_width, 16),
                                          QString::fromUtf8(column.caption));
        heading.setAlignment(column.alignment);
        heading.setFont(reportFont(9, true));
        const QRect place(column.left, 2, column.column_width, 16);
        // The full error text needs the wrapping MemoText, the others a plain DataText. The
        // string_view compares the characters; comparing the bare pointers would not. The name
        // built here, "ppDB" plus the field, is the one fitDescriptions looks up.
        Printable& value =
            std::string_view(column.field) == "DESCRICAO_ERRO"
                ? static_cast<Printable&>(detail.add<MemoText>(
                      QStringLiteral("ppDB") + column.field, place, column.field))
                : detail.add<DataText>(QStringLiteral("ppDB") + column.field, place, column.field,
                                       QString::fromLatin1(column.mask));
        value.setAlignment(column.alignment);
        value.setFont(reportFont(8));
    }
    // At 92 the line lies just below the headings, which end at 90, and still inside the band's
    // height of 96.
    header.add<Shape>(QStringLiteral("ppLinhaTitulos"), QRect(0, 92, width, 1),
                      ShapeKind::HorizontalLine);

    Band& footer = relatorio_->addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 24);
    footer.add<Shape>(QStringLiteral("ppLinhaRodape"), QRect(0, 2, width, 1),
                      ShapeKind::HorizontalLine);
    footer
        .add<Label>(QStringLiteral("ppLabelKorva"), QRect(0, 6, 300, 16),
                    QStringLiteral("Korva - Sistemas Corporativos - RB"))
        .setFont(reportFont(8));
    // Half the band's width less 90 centres this box, which is 180 wide.
    footer
        .add<SystemData>(QStringLiteral("ppEmissao"), QRect(width / 2 - 90, 6, 180, 16),
                         SystemDataKind::Date, QStringLiteral("Emissão: "))
        .setFont(reportFont(8));
    auto& page = footer.add<SystemData>(QStringLiteral("ppPagina"), QRect(width - 120, 6, 120, 16),
                                        SystemDataKind::PageNumber, QStringLiteral("Pag.: "));
    page.setAlignment(Qt::AlignRight);
    page.setFont(reportFont(8));
}

// Prepares the texts that RelatorioBeforePrint later puts on the page. The date comes from
// DataServidor() and stands at both ends of the period, so the caption covers a single day.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    q_inconsistencia_.open();
    sEmpresaContabil =
        QString::fromStdString(library::NomeDaEmpresa(library::EmpresaAtual().toDouble()));
    const QString today = QString::fromStdString(format::formatDateTime(
        format::formatSettings().short_date_format, library::DataServidor()));
    sPeriodoContabil = today + QStringLiteral(" a ") +
                       QString::fromStdString(format::formatDateTime(
                           format::formatSettings().short_date_format, library::DataServidor()));
}

// Has to run before each print. The casts are unchecked and hold only as long as buildReport
// creates these two names as Labels.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    static_cast<report::Label*>(relatorio_->findPrintable(QStringLiteral("pplbEmpresa")))
        ->setCaption(sEmpresaContabil);
    static_cast<report::Label*>(relatorio_->findPrintable(QStringLiteral("pplbPeriodo")))
        ->setCaption(sPeriodoContabil);
    fitDescriptions();
}

// Measures every description at the memo's width and gives memo and band the height of the
// tallest. It starts afresh at each call, so the band can shrink again when the texts get shorter.
void TF_ProcessarContabilizacaoInconsistencia::fitDescriptions() {
    // the report's bands keep one height, so the detail takes the height of the longest text
    report::Printable& memo = *relatorio_->findPrintable(QStringLiteral("ppDBDESCRICAO_ERRO"));
    const QFontMetricsF metrics(memo.font());
    const dataset::Field& description = q_inconsistencia_.fieldByName("DESCRICAO_ERRO");
    // One line is the least height, which also covers a query without rows or with empty
    // descriptions.
    double height = metrics.lineSpacing();
    for (int row = 0; row < q_inconsistencia_.recordCount(); ++row) {
        // Rows are read by index, so the measuring does not have to move the query's current row,
        // which the grid shares.
        const QString text = QString::fromStdString(
            q_inconsistencia_.valueAt(static_cast<std::size_t>(row), description).toText());
        // The width is fixed and the height practically unlimited, so the result tells how far the
        // wrapped text reaches down.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, memo.width(), 1e6),
                                                   Qt::AlignLeft | Qt::TextWordWrap, text);
        height = std::max(height, needed.height());
    }
    // A tallest text of 41.3 is rounded up to 42 and gives a memo of 44 and a band of 50; as the
    // memo starts at 2, a gap of 4 remains below it.
    const int memo_height = static_cast<int>(std::ceil(height)) + 2;
    memo.setGeometry(QRect(memo.left(), memo.geometry().top(), memo.width(), memo_height));
    relatorio_->band(report::BandKind::Detail)->setHeight(memo_height + 6);
}

// Cancelling the printer choice leaves the report untouched. The printer is a member, so the same
// object is offered again at the next print.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    if (!controls::dialogs().choosePrinter(*printer_))
        return;
    // The band heights and captions must be final before rendering starts.
    RelatorioBeforePrint();
    report::printReport(*relatorio_, *printer_);
}

}  // namespace korva::framework
