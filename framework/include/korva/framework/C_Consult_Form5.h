// The base of the read-only consultation windows: the second family's window with search,
// detail, print and chart buttons after "Sair", and the title click that orders a grid's query.
#pragma once

#include <memory>

#include "korva/framework/C_Form5.h"

class QPrinter;
class QToolButton;

namespace korva::controls {
class DataGrid;
}

namespace korva::framework {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
  public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QToolButton* B_Localiza() const { return b_localiza_; }
    QToolButton* b_detalhe() const { return b_detalhe_; }
    QToolButton* b_imprime() const { return b_imprime_; }
    QToolButton* b_grafico() const { return b_grafico_; }

    // Takes the focus away from every control.
    virtual void B_LocalizaClick();
    // Orders the query of `grid` by the clicked column, always ascending, and reopens it.
    void CliqueTitulo(controls::DataGrid& grid, const QString& field_name);

    // PrintDialog1: lets the user choose the printer; false when cancelled.
    bool PrintDialog1Execute();
    QPrinter& printer() const { return *printer_; }

  private:
    QToolButton* b_localiza_;
    QToolButton* b_detalhe_;
    QToolButton* b_imprime_;
    QToolButton* b_grafico_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace korva::framework
