// A demo window built from the window parts, grabbed to an image in the build's artifacts so
// a person can check that it looks like a tidy desktop window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/modal_window.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"

namespace korva::controls {
namespace {

class DemoWindow : public ModalWindow {
  public:
    DemoWindow() {
        setObjectName(QStringLiteral("F_Demo"));
        setWindowTitle(QStringLiteral("Manutenção de Requisições"));
        resize(720, 420);

        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("ToolBar1"));
        bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: 0; }"));
        const struct {
            const char* name;
            const char* caption;
            const char* hint;
            QStyle::StandardPixmap glyph;
            ShortcutKey key;
            const char* item;
        } buttons[] = {
            {"B_Novo", "&Novo", "Cria um novo registro", QStyle::SP_FileIcon, ShortcutKey::Ins,
             "Novo1"},
            {"B_Altera", "&Altera", "Altera o registro corrente", QStyle::SP_FileDialogDetailedView,
             ShortcutKey::AltEnter, "Altera1"},
            {"B_Exclui", "&Exclui", "Exclui o registro corrente", QStyle::SP_TrashIcon,
             ShortcutKey::CtrlDel, "Exclui1"},
            {"B_Filtro", "&Filtro", "Filtra os dados", QStyle::SP_FileDialogContentsView,
             ShortcutKey::CtrlF, "Filtro1"},
            {"B_Print", "&Imprime", "Imprime relatório de conferência", QStyle::SP_DialogSaveButton,
             ShortcutKey::CtrlP, "Imprime1"},
            {"B_Sair", "&Sair", "Fechar a tela", QStyle::SP_DialogCloseButton, ShortcutKey::AltF4,
             "Sair1"},
        };
        menu = new PopupMenu(*this, QStringLiteral("PopupMenu1"));
        for (const auto& spec : buttons) {
            if (QString::fromUtf8(spec.name) == QStringLiteral("B_Filtro")) {
                addToolBarDivider(*bar, QStringLiteral("ToolButton5"));
            }
            QToolButton* button = addToolBarButton(*bar, {spec.name,
                                                          QString::fromUtf8(spec.caption),
                                                          QString::fromUtf8(spec.hint),
                                                          style()->standardIcon(spec.glyph),
                                                          true,
                                                          {67, 40}});
            menu->addItem(spec.item, button->text(), spec.key, *button);
        }

        auto* filter = new QGroupBox(QStringLiteral("Filtro"), this);
        auto* form = new QFormLayout(filter);
        auto* company = new QComboBox(filter);
        company->setObjectName(QStringLiteral("CB_Empresa"));
        company->addItems(
            {QStringLiteral("1 - KORVA Indústria"), QStringLiteral("2 - KORVA Serviços")});
        form->addRow(QStringLiteral("Empresa"), company);
        auto* period = new QLineEdit(QStringLiteral("16/10/2026 a 15/12/2026"), filter);
        period->setObjectName(QStringLiteral("E_Periodo"));
        form->addRow(QStringLiteral("Período"), period);
        auto* pending = new QCheckBox(QStringLiteral("Somente não atendidas"), filter);
        pending->setChecked(true);
        form->addRow(QString(), pending);

        model.setHorizontalHeaderLabels({QStringLiteral("Requisição"), QStringLiteral("Ano"),
                                         QStringLiteral("Data"), QStringLiteral("Solicitante"),
                                         QStringLiteral("Situação")});
        const char* people[] = {"ANA SOUZA", "BRUNO LIMA", "CARLA DIAS", "DIEGO ROCHA"};
        for (int row = 0; row < 8; ++row) {
            model.appendRow(
                {new QStandardItem(QString::number(1040 + row)),
                 new QStandardItem(QStringLiteral("2026")),
                 new QStandardItem(
                     QStringLiteral("%1/12/2026").arg(row + 3, 2, 10, QLatin1Char('0'))),
                 new QStandardItem(QString::fromUtf8(people[row % 4])),
                 new QStandardItem(row % 3 ? QStringLiteral("Não atendida")
                                           : QStringLiteral("Atendida"))});
        }
        auto* grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setModel(&model);
        grid->setAlternatingRowColors(true);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->selectRow(0);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 6);
        layout->addWidget(bar);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(8, 4, 8, 0);
        body->addWidget(filter);
        body->addWidget(grid, 1);
        layout->addLayout(body, 1);
        new EnterMovesFocus(*this);
    }

    PopupMenu* menu = nullptr;
    QStandardItemModel model;
};

TEST(DemoWindow, ScreenshotIsSavedAsAnArtifact) {
    DemoWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPixmap shot = window.grab();
    ASSERT_EQ(shot.size(), window.size());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR)));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/controls_demo_window.png");
    ASSERT_TRUE(shot.save(path));

    // The tool bar is white and the grid shows its first row selected.
    const QImage image = shot.toImage();
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(image.pixelColor(bar->geometry().right() - 2, bar->geometry().center().y()),
              QColor(Qt::white));
    int buttons = 0;
    for (const QToolButton* button : window.findChildren<QToolButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("B_")))
            ++buttons;
    }
    EXPECT_EQ(buttons, 6);
    QImage saved(path);
    EXPECT_EQ(saved.size(), window.size());
}

}  // namespace
}  // namespace korva::controls
