// The accounting inconsistencies collected after an error of the online accounting integration:
// a grid with their count, and a report sent to the printer.
#pragma once

#include <memory>

#include <QString>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_Form5.h"

class QPrinter;
class QToolButton;

namespace korva::controls {
class DataGrid;
class DatasetTableModel;
}  // namespace korva::controls

namespace korva::report {
class Report;
class QueryRowSource;
}  // namespace korva::report

namespace korva::framework {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
  public:
    // Opens Q_Inconsistencia and reads the company and period the report shows.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    void FormCreate() override;
    // Prints Relatorio on the printer chosen in the print dialog, without a preview.
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    dataset::Query& Q_Inconsistencia() { return q_inconsistencia_; }
    controls::DataGrid* cxGrid1() const { return cx_grid1_; }
    report::Report& Relatorio() const { return *relatorio_; }
    // The printer B_Imprime prints on, as the print dialog leaves it.
    QPrinter& printer() const { return *printer_; }

    QString sEmpresaContabil;
    QString sPeriodoContabil;

  private:
    void buildGrid();
    void buildReport();
    void fitDescriptions();

    dataset::Query q_inconsistencia_{"Data_Base"};
    dataset::DataSource ds_inconsistencia_{&q_inconsistencia_};
    QToolButton* b_imprime_;
    controls::DataGrid* cx_grid1_;
    controls::DatasetTableModel* cx_grid1_db_table_view1_;
    std::unique_ptr<report::QueryRowSource> q_relatorio_;
    std::unique_ptr<report::Report> relatorio_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace korva::framework
