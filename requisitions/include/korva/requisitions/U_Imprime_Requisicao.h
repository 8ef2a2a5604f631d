// The printed requisition: the standard page with the requisition's number (and the employee of
// an employee requisition) in the title band, the header's date, requester and status above the
// item titles, one line per item with the typed and the stock-unit quantities and the value,
// and the number of items at the end.
#pragma once

#include <memory>

#include <QString>

#include "korva/engine/value.h"
#include "korva/framework/U_Relatorio_Default.h"

class QWidget;

namespace korva::dataset {
class Query;
}

namespace korva::report {
class QueryRowSource;
}

namespace korva::requisitions {

class TF_Imprime_Requisicao : public framework::TF_Relatorio_Default {
  public:
    // The header is the current row of the list's `Q_Requisicao`; the lines are the rows of the
    // editor's `Q_Item_Requisicao`. Both stay the callers'.
    TF_Imprime_Requisicao(dataset::Query& Q_Requisicao, dataset::Query& Q_Item_Requisicao);
    ~TF_Imprime_Requisicao() override;

    report::Label& QRLabel17() const { return *funcionario_label_; }
    report::Label& QRLabel18() const { return *funcionario_; }
    report::Band& ColumnHeaderBand1() const { return *column_header_; }
    report::Band& DetailBand1() const { return *detail_; }
    report::Band& SummaryBand1() const { return *summary_; }

    // The title "Requisição : " followed by the requisition's text, printed and given to the
    // report (until then it is titled "Requisição").
    void MostraRequisicao(const QString& requisicao);
    // The employee line, printed only for employee requisitions: `tipos_visiveis` says whether
    // the list offers the kinds at all, `funcionarios` whether its "Funcionários" is checked.
    void MostraFuncionario(bool tipos_visiveis, bool funcionarios,
                           const engine::Value& codigo_funcionario);
    // The preview when the requisition has items; false (nothing shown) otherwise.
    bool Visualiza(QWidget* owner);

    // The logo, then the header's date, requester and status as they are now.
    void BeforePrint() override;

  private:
    dataset::Query& header_;
    std::unique_ptr<report::QueryRowSource> items_;
    report::Label* funcionario_label_;
    report::Label* funcionario_;
    report::Band* column_header_;
    report::Band* detail_;
    report::Band* summary_;
    report::Label* data_;
    report::Label* solicitante_;
    report::Label* atendida_;
};

}  // namespace korva::requisitions
