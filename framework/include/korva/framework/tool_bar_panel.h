// The white tool bar strip across the top of the framework's windows: Panel_ToolBar holding
// Panel_TopToolBar (a thin white strip), ToolBar1 and Bevel_Panel (the line along its lower
// edge).
#pragma once

#include <QSize>

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korva::framework {

struct ToolBarPanel {
    QFrame* panel = nullptr;  // Panel_ToolBar
    QToolBar* bar = nullptr;  // ToolBar1
};

// Adds the strip, `height` pixels high, at the top of `layout` (the window's main layout).
ToolBarPanel addToolBarPanel(QWidget& window, QVBoxLayout& layout, int height = 37);

// Buttons with the glyph above the caption: the design's 26 pixels hold the glyph or the
// caption, not both, so these buttons and their strip are taller than the design's.
inline constexpr QSize kGlyphAboveButtonSize{65, 40};
inline constexpr int kGlyphAboveStripHeight = 52;

// A caption-only button of a browse or editor window's tool bar (names and texts in UTF-8).
QToolButton* addCaptionButton(QToolBar& bar, const char* object_name, const char* caption,
                              const char* hint, QSize size);

}  // namespace korva::framework
