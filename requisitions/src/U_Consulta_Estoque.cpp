/*
 * Modal stock enquiry window: for one material code it shows the stores that hold it, a summary of
 * cost, balance and consumption, and a chart on request. The constructor sets up the queries and
 * widgets but runs no SQL. A typed code, a code picked in the search and a code passed by the
 * caller all end in NumEdit1Exit, which looks up the material and then reopens the store and
 * summary queries with the same material and company. The grid and summary labels read those
 * queries through data sources and find their values by field name, so the SQL, the declared
 * fields and the bound widgets must agree on names.
 */
#include "korva/requisitions/U_Consulta_Estoque.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_label.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/framework/NumEdit.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Grafico_Distribuicao_Estoque.h"

namespace korva::requisitions {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// Works on copies of the font and palette, so nothing changes until setFont and setPalette hand
// them back. A point_size of 0 keeps the size the widget already has. Both text roles are set
// because labels draw with WindowText and buttons with ButtonText.
void paintNavyBold(QWidget& widget, double point_size = 0) {
    QFont font = widget.font();
    font.setBold(true);
    if (point_size > 0)
        font.setPointSizeF(point_size);
    widget.setFont(font);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, kNavy);
    palette.setColor(QPalette::ButtonText, kNavy);
    widget.setPalette(palette);
}

}  // namespace

// The order of the build calls matters: each one appends its block to clientLayout(), so it is
// also the order from top to bottom: material row, grid, summary.
TF_Consulta_Estoque::TF_Consulta_Estoque(QWidget* parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Consulta_Estoque"));
    setWindowTitle(QStringLiteral("Consulta de Estoque"));
    resize(613, 381);

    controls::addToolBarDivider(*ToolBar1(), QStringLiteral("ToolButton1"));
    speed_button2_ = controls::addToolBarButton(*ToolBar1(), {QStringLiteral("SpeedButton2"),
                                                              QStringLiteral("&Gráfico"),
                                                              QString(),
                                                              QIcon(),
                                                              false,
                                                              {80, 26}});
    // Starts disabled because no stores are loaded yet; NumEdit1Exit decides its state after each
    // lookup.
    speed_button2_->setEnabled(false);
    connect(speed_button2_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { SpeedButton2Click(); }));

    declareFields();
    buildMaterialRow();
    buildGrid();
    buildSummary();
}

// This body runs while the child widgets still exist, since Qt deletes children later, in the base
// class destructor.
TF_Consulta_Estoque::~TF_Consulta_Estoque() {
    q_informacoes_.close();
    q_almoxarifado_.close();
    q_material_.close();
}

// Only prepares SQL text and field definitions; NumEdit1Exit supplies the parameters and opens the
// queries.
void TF_Consulta_Estoque::declareFields() {
    q_material_.setSqlText(
        "SELECT * FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL");

    // DECODE turns company 0 into "all companies": with :Empresa = 0 the store's company is
    // compared with itself, while with 3 only stores of company 3 pass. The (+) is an outer join,
    // so a stock row without an address is still listed, with an empty Descricao.
    q_almoxarifado_.setSql({
        "SELECT Almoxarifado.Codigo_Almoxarifado, Almoxarifado.Nome,",
        "       KORVA_MAT.Estoque_Atual_Almoxarifado(:Material,"
        " Almoxarifado.Codigo_Almoxarifado, Sysdate) Estoque,",
        "       Material.Codigo_Unidade_Medida, Endereco_Almoxarifado.Descricao",
        "  FROM KORVA_MAT.Estoque, KORVA_MAT.Almoxarifado, KORVA_MAT.Material,",
        "       KORVA_MAT.ENDERECO_ALMOXARIFADO",
        " WHERE Estoque.Codigo_Material = :Material",
        "   And Almoxarifado.Codigo_Almoxarifado = Estoque.Codigo_Almoxarifado",
        "   And Almoxarifado.Codigo_Empresa = DECODE(:Empresa, 0, Almoxarifado.Codigo_Empresa,"
        " :Empresa)",
        "   And Material.Codigo_Material = Estoque.Codigo_Material",
        "   And ENDERECO_ALMOXARIFADO.ID_ENDERECO_ALMOXARIFADO(+) ="
        " ESTOQUE.ID_ENDERECO_ALMOXARIFADO",
        " ORDER BY Almoxarifado.Codigo_Almoxarifado",
    });
    using dataset::FieldClass;
    // These names must stay in step with the SELECT above and with the columns listed in
    // buildGrid.
    q_almoxarifado_.addField("CODIGO_ALMOXARIFADO", FieldClass::Float).setDisplayLabel("Código");
    q_almoxarifado_.addField("NOME", FieldClass::String, 40).setDisplayLabel("Almoxarifado");
    auto& estoque = q_almoxarifado_.addField("Estoque", FieldClass::Float);
    estoque.setDisplayLabel("Quantidade");
    estoque.setDisplayFormat("0.00");
    q_almoxarifado_.addField("CODIGO_UNIDADE_MEDIDA", FieldClass::String, 3).setDisplayLabel("Und");
    q_almoxarifado_.addField("DESCRICAO", FieldClass::String, 50);

    // One row per stock row of the material in the company's stores, summed over the stores:
    // the average cost depends only on the material and the store's company.
    q_informacoes_.setSql({
        "SELECT Estoque_Minimo, Estoque_Maximo, XYZ, Codigo_Identificacao,",
        "       SUM(Estoque_Atual) Estoque_Atual, Consumo_Medio, Periodo_Utilizacao,",
        "       Codigo_Familia, Codigo_Grupo, Codigo_Material, Custo_Medio, Familia, Grupo,",
        "       Identificacao",
        "  FROM (SELECT Material.Estoque_Minimo, Material.Estoque_Maximo, Material.XYZ,",
        "               Material.Codigo_Identificacao, Material.Periodo_Utilizacao,",
        "               Material.Codigo_Familia, Material.Codigo_Grupo, Material.Codigo_Material,",
        "               KORVA_MAT.Estoque_Atual_Almoxarifado(Estoque.Codigo_Material,",
        "                 Estoque.Codigo_Almoxarifado, Sysdate) Estoque_Atual,",
        "               KORVA_MAT.Consumo_Medio(Estoque.Codigo_Material, Sysdate) Consumo_Medio,",
        "               KORVA_MAT.Custo_Medio(Estoque.Codigo_Material, Sysdate,",
        "                 almoxarifado.codigo_empresa) Custo_Medio,",
        "               Familia.Nome Familia, Grupo.Nome Grupo,",
        "               Identificacao.Descricao Identificacao",
        "          FROM KORVA_MAT.Estoque, KORVA_MAT.Almoxarifado, KORVA_MAT.Material,",
        "               KORVA_MAT.Familia, KORVA_MAT.Grupo, KORVA_MAT.Identificacao",
        "         WHERE Estoque.Codigo_Material = :material",
        "           And Almoxarifado.Codigo_Almoxarifado = Estoque.Codigo_Almoxarifado",
        "           And Almoxarifado.Codigo_Empresa = DECODE(:Empresa, 0,"
        " Almoxarifado.Codigo_Empresa, :Empresa)",
        "           And Material.Codigo_Material = Estoque.Codigo_Material",
        "           And Familia.Codigo_Familia = Material.Codigo_Familia",
        "           And Grupo.Codigo_Familia = Material.Codigo_Familia",
        "           And Grupo.Codigo_Grupo = Material.Codigo_Grupo",
        "           And Identificacao.Codigo_Identificacao = Material.Codigo_Identificacao)",
        " GROUP BY Estoque_Minimo, Estoque_Maximo, XYZ, Codigo_Identificacao, Consumo_Medio,",
        "          Periodo_Utilizacao, Codigo_Familia, Codigo_Grupo, Codigo_Material,",
        "          Custo_Medio, Familia, Grupo, Identificacao",
    });
    // The return type is spelled out because a lambda would otherwise deduce a plain Field and
    // lose the reference, and the chained setVisible calls below have to reach the query's own
    // field. In the SQL above, a column added to the outer SELECT without an aggregate must also
    // go into the GROUP BY, or Oracle rejects the statement.
    const auto number = [this](const char* name, const char* mask = "") -> dataset::Field& {
        auto& field = q_informacoes_.addField(name, FieldClass::Float);
        field.setDisplayFormat(mask);
        return field;
    };
    number("ESTOQUE_MINIMO", "0.00").setVisible(false);
    number("ESTOQUE_MAXIMO", "0.00").setVisible(false);
    q_informacoes_.addField("XYZ", FieldClass::String, 1);
    number("CODIGO_IDENTIFICACAO");
    number("Estoque_Atual", "0.00");
    number("Consumo_Medio", "0.00");
    q_informacoes_.addField("PERIODO_UTILIZACAO", FieldClass::String, 1);
    number("CODIGO_FAMILIA");
    number("CODIGO_GRUPO");
    number("CODIGO_MATERIAL");
    number("Custo_Medio", "###,##0.000000");
    // Not a column of the SELECT; its value comes from the handler assigned to on_calc_fields
    // below.
    q_informacoes_.addCalculatedField("cobertura", FieldClass::Float);
    q_informacoes_.addField("FAMILIA", FieldClass::String, 40);
    q_informacoes_.addField("GRUPO", FieldClass::String, 40);
    q_informacoes_.addField("IDENTIFICACAO", FieldClass::String, 30);
    q_informacoes_.events.on_calc_fields = &TF_Consulta_Estoque::Q_InformacoesCalcFields;
}

void TF_Consulta_Estoque::buildMaterialRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 8, 4);
    row->setSpacing(6);
    auto* label14 = new QLabel(QStringLiteral("Material"), this);
    label14->setObjectName(QStringLiteral("Label14"));
    row->addWidget(label14);

    num_edit1_ = new framework::TNumEdit(this);
    num_edit1_->setObjectName(QStringLiteral("NumEdit1"));
    // Codes are whole numbers used as identifiers, so they show without decimals or grouping:
    // 12345 stays 12345.
    num_edit1_->setDecimals(0);
    num_edit1_->setShowSeparator(false);
    num_edit1_->setAlignment(Qt::AlignRight);
    num_edit1_->setFixedWidth(81);
    // Leaving the edit is what starts the lookup; typing alone does not query the database.
    num_edit1_->OnExit = [this](framework::TNumEdit&) { NumEdit1Exit(); };
    row->addWidget(num_edit1_);

    speed_button1_ = new QToolButton(this);
    speed_button1_->setObjectName(QStringLiteral("SpeedButton1"));
    speed_button1_->setText(QStringLiteral("..."));
    speed_button1_->setToolTip(QStringLiteral("Pesquisa material"));
    speed_button1_->setAutoRaise(true);
    // Without focus of its own, the button can be clicked while the cursor stays in num_edit1_, so
    // the click itself does not count as leaving the edit.
    speed_button1_->setFocusPolicy(Qt::NoFocus);
    speed_button1_->setFixedSize(23, 22);
    connect(speed_button1_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { SpeedButton1Click(); }));
    row->addWidget(speed_button1_);
    // F3 in the code clicks the lookup button
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), num_edit1_);
    // Limits F3 to the moments when num_edit1_ has the focus; the default context would react
    // anywhere in the window.
    f3->setContext(Qt::WidgetShortcut);
    // Going through click() gives F3 the same guarded path as the mouse, and it does nothing if
    // the button is disabled.
    connect(f3, &QShortcut::activated, speed_button1_, &QToolButton::click);

    label15_ = new QLabel(this);
    label15_->setObjectName(QStringLiteral("Label15"));
    paintNavyBold(*label15_, 7);
    // The fixed width keeps the row from shifting as material names of different lengths appear.
    label15_->setFixedWidth(371);
    row->addWidget(label15_);
    row->addStretch();
    clientLayout().addLayout(row);
}

void TF_Consulta_Estoque::buildGrid() {
    db_grid1_ = new controls::DataGrid(this);
    db_grid1_->setObjectName(QStringLiteral("DBGrid1"));
    auto* model = new controls::DatasetTableModel(dsq_almoxarifado_, db_grid1_);
    // Titles are decoded as UTF-8 because they may hold accents: read as Latin-1, the "ç" of
    // "Endereçamento" would turn into two characters. Field names are plain ASCII, so Latin-1 is
    // enough for them.
    const auto column = [](const char* field, const char* title, int width) {
        controls::GridColumn grid_column(QString::fromLatin1(field), QString::fromUtf8(title),
                                         width);
        grid_column.title_alignment = Qt::AlignCenter;
        return grid_column;
    };
    // DESCRICAO is given its title here because declareFields sets no display label for it. The
    // widths add up to 559, which fits the initial window width of 613 less the 8 of margin on
    // each side.
    model->setColumns({column("CODIGO_ALMOXARIFADO", "", 74), column("NOME", "", 206),
                       column("DESCRICAO", "Endereçamento", 143), column("Estoque", "", 80),
                       column("CODIGO_UNIDADE_MEDIDA", "", 56)});
    db_grid1_->setDatasetModel(model);
    auto* holder = new QVBoxLayout;
    holder->setContentsMargins(8, 0, 8, 0);
    holder->addWidget(db_grid1_);
    // Stretch 1 gives the grid the extra height when the window grows; the material row and
    // summary are added without stretch.
    clientLayout().addLayout(holder, 1);
}

// Lays the figures out in two blocks of caption and value: columns 0 and 1 on the left, 3 and 4 on
// the right, with column 2 as the gap. "Saldo", second in the left list, lands in row 1 with its
// caption in column 0 and its value in column 1.
void TF_Consulta_Estoque::buildSummary() {
    group_box1_ = new QGroupBox(this);
    group_box1_->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group_box1_);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // Pairs a caption, which may hold accents, with the q_informacoes_ field shown beside it.
    struct Figure {
        const char* caption;
        const char* field;
    };
    const auto place = [&](const Figure& figure, int row, int column, int value_width) {
        auto* caption = new QLabel(QString::fromUtf8(figure.caption), group_box1_);
        grid->addWidget(caption, row, column);
        auto* value = new controls::DataLabel(group_box1_);
        value->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(figure.field));
        value->setDataSource(&dsq_informacoes_);
        value->setFieldName(QString::fromLatin1(figure.field));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(value_width);
        paintNavyBold(*value);
        grid->addWidget(value, row, column + 1);
    };
    const Figure left[] = {{"Custo Médio", "Custo_Medio"},
                           {"Saldo", "Estoque_Atual"},
                           {"Consumo Médio por semana", "Consumo_Medio"},
                           {"Cobertura semanas", "cobertura"}};
    const Figure right[] = {{"Classificação XYZ", "XYZ"},
                            {"Período Utilização", "PERIODO_UTILIZACAO"},
                            {"Identificação", "IDENTIFICACAO"},
                            {"Família", "FAMILIA"},
                            {"Grupo", "GRUPO"}};
    // The lists differ in length, four figures against five, so each has its own loop and the last
    // right-hand row has nothing on its left.
    for (int row = 0; row < static_cast<int>(std::size(left)); ++row) place(left[row], row, 0, 90);
    for (int row = 0; row < static_cast<int>(std::size(right)); ++row)
        place(right[row], row, 3, 200);
    grid->setColumnMinimumWidth(2, 24);
    // Only the gap column stretches, so extra width pushes the blocks apart instead of pulling
    // captions away from their values.
    grid->setColumnStretch(2, 1);
    auto* holder = new QVBoxLayout;
    holder->setContentsMargins(8, 4, 8, 8);
    holder->addWidget(group_box1_);
    clientLayout().addLayout(holder);
}

// Loads a material from code instead of from typing, so it calls NumEdit1Exit itself. The code
// placed in the label is provisional: the lookup replaces it with the name or clears it. Format
// 'f' with 0 decimals writes 1234567 in full, where the default would give 1.23457e+06.
void TF_Consulta_Estoque::mostraMaterial(double codigo_material) {
    num_edit1_->setValue(codigo_material);
    label15_->setText(QString::number(codigo_material, 'f', 0));
    NumEdit1Exit();
}

// Central lookup for the code in num_edit1_. A code above 0 is searched in MATERIAL; if found, its
// name goes to the label and its code to both stock queries. If not found, the label is emptied
// and the queries run with material 0. A code of 0 or less runs no query and only clears the
// label.
void TF_Consulta_Estoque::NumEdit1Exit() {
    const double codigo = static_cast<double>(num_edit1_->Value());
    if (codigo > 0) {
        q_material_.close();
        q_material_.paramByName("CODIGO_MATERIAL").setAsFloat(codigo);
        q_material_.open();
        // isEmpty() is tested before the field is read, as an unknown code leaves no row to take
        // NOME from.
        label15_->setText(QString::fromStdString(
            q_material_.isEmpty() ? std::string() : q_material_.fieldByName("NOME").asString()));
        // an unknown material lists nothing
        const double material =
            q_material_.isEmpty() ? 0 : q_material_.fieldByName("CODIGO_MATERIAL").asFloat();
        const double empresa = library::EmpresaAtual().toDouble();
        // Both queries are closed before their parameters change, so that open() runs them again
        // for the new material instead of keeping the previous rows.
        q_almoxarifado_.close();
        q_informacoes_.close();
        q_almoxarifado_.paramByName("Material").setAsFloat(material);
        q_almoxarifado_.paramByName("Empresa").setAsFloat(empresa);
        q_informacoes_.paramByName("material").setAsFloat(material);
        q_informacoes_.paramByName("Empresa").setAsFloat(empresa);
        q_almoxarifado_.open();
        q_informacoes_.open();
    } else {
        label15_->clear();
    }
    // Runs on both paths. active() comes first so that isEmpty() is not asked of a query that was
    // never opened, as when the first code entered is 0.
    speed_button2_->setEnabled(q_almoxarifado_.active() && !q_almoxarifado_.isEmpty());
}

// Picks a material through the global search. A null result means nothing was chosen, and the
// current code and figures stay as they are. Otherwise the chosen code is put in the edit and
// looked up directly, without waiting for the user to leave the field.
void TF_Consulta_Estoque::SpeedButton1Click() {
    num_edit1_->setFocus();
    const engine::Value chosen = framework::F_PesquisaGlobal2->Open(
        "SELECT CODIGO_MATERIAL \"Código\", NOME \"Material\" FROM KORVA_MAT.MATERIAL", 1, 2, 1,
        framework::pgStyle::pgWordSearch);
    if (chosen.isNull())
        return;
    num_edit1_->setValue(chosen.toDouble());
    NumEdit1Exit();
}

// The chart works on the same data source as the grid, so it shows the stores already loaded and
// needs no parameters. It is a local object that lives until showModal() returns.
void TF_Consulta_Estoque::SpeedButton2Click() {
    TF_Grafico_Distribuicao_Estoque chart(dsq_almoxarifado_, this);
    chart.showModal();
}

// Works out how many weeks the stock lasts: balance divided by average weekly consumption, so 120
// in stock at 48 a week gives 2.5. Zero consumption gives 0 to avoid dividing by zero, so a 0 on
// screen can mean either no stock or no consumption. It uses only the query passed in, not the
// window.
void TF_Consulta_Estoque::Q_InformacoesCalcFields(dataset::Query& query) {
    const double consumo = query.fieldByName("Consumo_Medio").asFloat();
    query.fieldByName("cobertura")
        .setAsFloat(consumo != 0 ? query.fieldByName("Estoque_Atual").asFloat() / consumo : 0);
}

// Entry point for callers. With a code, the data is loaded before the window appears; with a null
// value the window opens blank for the user to type or search. The call returns once the window is
// closed.
void ConsultaEstoque(const engine::Value& codigo_material) {
    TF_Consulta_Estoque window;
    if (!codigo_material.isNull())
        window.mostraMaterial(codigo_material.toDouble());
    window.showModal();
}

}  // namespace korva::requisitions
