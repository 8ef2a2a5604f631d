/*
 * Builds a page layout from the report name and three fixed texts, and sets its report not to
 * print when empty.
 */
#include "korva/framework/U_Relatorio_Default.h"

namespace korva::framework {

TF_Relatorio_Default::TF_Relatorio_Default(const QString& report_name)
    : PageLayout({report_name, QStringLiteral("QRShape1"), QStringLiteral("QRShape2"),
                  QStringLiteral("KORVA - Sistemas Corporativos")}) {
    report().setPrintIfEmpty(false);
}

}  // namespace korva::framework
