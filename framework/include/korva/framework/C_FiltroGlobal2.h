// The filter dialog of the second browse family: criterion rows of connector, column, operator
// and one or two values, kept in memory. OK rewrites the browse data set's statement between
// its marker lines, tests it, and reopens the data set.
#pragma once

#include <vector>

#include <QString>

#include "korva/controls/modal_window.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/param.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/framework/title_ordering.h"

namespace korva::controls {
class DataComboBox;
class DataControlGrid;
class DataEdit;
class DataNavigator;
}  // namespace korva::controls

namespace korva::framework {

// One criterion row as the dialog keeps it.
struct CriterionRow {
    QString conector;  // "E" or "OU"
    QString campo;     // a column of the browse data set
    QString operador;  // one of the twelve operator words
    QString valor1;    // value, or list for "DENTRO"
    QString valor2;    // upper value for "ENTRE"
};

// The operator words in the order the drop-down lists them.
const QStringList& operatorWords();

// The browse statement with its WHERE part replaced by `rows` (the ORDER BY part comes back in
// `order_lines`). Values are literals formatted by `table`'s field classes; throws
// InvalidFilterDate or FilterValueError for a value the column cannot take.
SqlLines criterionStatement(const SqlLines& lines, const std::vector<CriterionRow>& rows,
                            const dataset::Query& table, SqlLines& order_lines);

class TF_FiltroGlobal2 : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    std::vector<engine::Value> ParametersValues;  // the data set's parameter values, by position
    QString CampoDefault;                         // the data set's first column
    bool OK = false;                              // the filter was applied

    dataset::Query Q_Criterio{"Data_base"};  // one row per criterion, never written
    dataset::UpdateSql Upd_Criterio;
    dataset::DataSource DS_Criterio{&Q_Criterio};

    // Shows the dialog; on OK rewrites, tests and reopens MTable.
    void Filtro(dataset::Query& MTable);

    controls::DataControlGrid* DBCtrlGrid1() const { return grid_; }
    controls::DataComboBox* DBComboBox1() const { return campo_; }
    controls::DataComboBox* DBComboBox2() const { return operador_; }
    controls::DataComboBox* DBComboBox3() const { return conector_; }
    controls::DataEdit* DBEdit1() const { return valor1_; }
    controls::DataEdit* DBEdit2() const { return valor2_; }
    controls::DataNavigator* DBNavigator1() const { return navigator_; }

    std::vector<CriterionRow> criterionRows();

  private:
    void operatorChosen();
    void updateValueEdits();
    void apply(dataset::Query& table);

    controls::DataControlGrid* grid_ = nullptr;
    controls::DataComboBox* conector_ = nullptr;
    controls::DataComboBox* campo_ = nullptr;
    controls::DataComboBox* operador_ = nullptr;
    controls::DataEdit* valor1_ = nullptr;
    controls::DataEdit* valor2_ = nullptr;
    controls::DataNavigator* navigator_ = nullptr;
};

// Opens the criterion query of a filter: its statement selects the five blank text columns
// from DUAL where 1 = 0, and its update object only holds comments.
void prepareCriterionQuery(dataset::Query& query, dataset::UpdateSql& update);

// Empties `Destino` and copies every row of `Origem` into it, field by field by position.
void CopiaCriterios(dataset::Query& Destino, dataset::Query& Origem);

}  // namespace korva::framework
