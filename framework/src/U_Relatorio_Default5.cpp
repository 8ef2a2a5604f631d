/*
 * Builds a page layout whose report prints even when empty and is titled "Visualização", whatever
 * `report_name` the layout's first text shows.
 */
#include "korva/framework/U_Relatorio_Default5.h"

namespace korva::framework {

TF_Relatorio_Default5::TF_Relatorio_Default5(const QString& report_name)
    : PageLayout({report_name, QStringLiteral("QRShape2"), QStringLiteral("ShapeRodape"),
                  QStringLiteral(" KORVA - Sistemas Corporativos")}) {
    report().setPrintIfEmpty(true);
    report().setTitle(QStringLiteral("Visualização"));
}

}  // namespace korva::framework
