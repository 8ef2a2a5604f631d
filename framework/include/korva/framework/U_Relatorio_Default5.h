// The second family's listing page: as the first family's, printed also when empty, titled
// "Visualização", with the footer line ShapeRodape above the footer texts.
#pragma once

#include "korva/framework/page_layout.h"

namespace korva::framework {

class TF_Relatorio_Default5 : public PageLayout {
  public:
    // A listing built on this page passes its own report name.
    explicit TF_Relatorio_Default5(
        const QString& report_name = QStringLiteral("F_Relatorio_Default5"));

    report::Shape& QRShape2() const { return headerLine(); }
    report::Shape& ShapeRodape() const { return footerLine(); }

    void QuickRepBeforePrint() { CarregaLogotipo(); }
    void QRBand2BeforePrint() { CarregaLogotipo(); }
    void BeforePrint() override {
        QuickRepBeforePrint();
        QRBand2BeforePrint();
    }
};

}  // namespace korva::framework
