/*
 * Builds the white strip at the top of a window: a thin empty frame, the tool bar and a sunken
 * line, stacked without gaps. The Qt parents own all the widgets, and the returned pointers let
 * the caller fill the bar. Buttons without a glyph are added through addCaptionButton.
 */
#include "korva/framework/tool_bar_panel.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

#include "korva/controls/tool_bar_button.h"

namespace korva::framework {

namespace {

QFrame* whiteFrame(QWidget& parent, const char* object_name) {
    auto* frame = new QFrame(&parent);
    frame->setObjectName(QString::fromLatin1(object_name));
    // Without this a child frame does not paint its own background, and the white set below would
    // not show.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    frame->setPalette(palette);
    return frame;
}

}  // namespace

ToolBarPanel addToolBarPanel(QWidget& window, QVBoxLayout& layout, int height) {
    constexpr int kTopStrip = 5;
    constexpr int kBevel = 2;
    QFrame* panel = whiteFrame(window, "Panel_ToolBar");
    panel->setFixedHeight(height);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->setSpacing(0);

    QFrame* top = whiteFrame(*panel, "Panel_TopToolBar");
    top->setFixedHeight(kTopStrip);
    panel_layout->addWidget(top);

    auto* bar = new QToolBar(panel);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: 0; spacing: 1px; }"));
    // The bar gets what the other two parts leave: a height of 52 gives 5 + 45 + 2. The height
    // must therefore be greater than 7.
    bar->setFixedHeight(height - kTopStrip - kBevel);
    bar->setMovable(false);
    panel_layout->addWidget(bar);

    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(kBevel);
    panel_layout->addWidget(bevel);

    // Appended at the end of the layout, so call this before adding the content that belongs below
    // it.
    layout.addWidget(panel);
    return {panel, bar};
}

QToolButton* addCaptionButton(QToolBar& bar, const char* object_name, const char* caption,
                              const char* hint, QSize size) {
    return controls::addToolBarButton(
        bar, {QString::fromUtf8(object_name), QString::fromUtf8(caption), QString::fromUtf8(hint),
              QIcon(), false, size});
}

}  // namespace korva::framework
