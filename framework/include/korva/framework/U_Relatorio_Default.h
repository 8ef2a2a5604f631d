// The first family's listing page: A4 portrait, the logo and title in the header, a line under
// them, and the footer line above "KORVA - Sistemas Corporativos", "Emissão:" and "Página:".
// Not printed when its data set is empty.
#pragma once

#include "korva/framework/page_layout.h"

namespace korva::framework {

class TF_Relatorio_Default : public PageLayout {
  public:
    // A listing built on this page passes its own report name.
    explicit TF_Relatorio_Default(
        const QString& report_name = QStringLiteral("F_Relatorio_Default"));

    report::Shape& QRShape1() const { return headerLine(); }
    report::Shape& QRShape2() const { return footerLine(); }

    void F_Relatorio_DefaultBeforePrint() { CarregaLogotipo(); }
    void BeforePrint() override { F_Relatorio_DefaultBeforePrint(); }
};

}  // namespace korva::framework
