// Flat tool-bar buttons as the module's windows show them: navy bold captions with a mnemonic
// ("&Novo" answers Alt+N), the hint as tool tip, an optional glyph.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

class QAction;
class QToolBar;
class QToolButton;

namespace korva::controls {

struct ToolBarButtonSpec {
    QString object_name;  // B_Novo, B_Sair...
    QString caption;      // with '&' before the mnemonic letter
    QString hint;         // shown as tool tip
    QIcon glyph;          // optional
    // Without a glyph the button keeps the glyph's room empty, so that its caption stays on the
    // line of its neighbours' captions under their glyphs.
    bool glyph_above_caption = false;
    QSize size{67, 26};
};

QToolButton* addToolBarButton(QToolBar& bar, const ToolBarButtonSpec& spec);

// A divider between groups of buttons.
QAction* addToolBarDivider(QToolBar& bar, const QString& object_name);

}  // namespace korva::controls
