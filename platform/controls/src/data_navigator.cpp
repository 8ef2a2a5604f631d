/*
 * Draws a row of buttons that move through a query and edit, post, cancel, delete or reload its
 * records. NavigatorButton ties everything together: its value is the index into both kButtons and
 * buttons_, and it selects the glyph and the action. Events from the data source lead to
 * updateButtons, which enables the buttons that fit the query's position and state. A click goes
 * through run, which carries out the action, updates the buttons again and emits buttonClicked if
 * the action succeeded.
 */
#include "korva/controls/data_navigator.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "korva/controls/data_control_errors.h"
#include "korva/controls/dialog_service.h"
#include "korva/dataset/query.h"

namespace korva::controls {

using dataset::DataSetState;

namespace {

// Both texts are read as UTF-8, which the accented hints need.
struct ButtonSpec {
    const char* object_name;
    const char* hint;
};

// By NavigatorButton.
constexpr ButtonSpec kButtons[] = {
    {"nbFirst", "Primeiro registro"},    {"nbPrior", "Registro anterior"},
    {"nbNext", "Próximo registro"},      {"nbLast", "Último registro"},
    {"nbInsert", "Inserir registro"},    {"nbDelete", "Excluir registro"},
    {"nbEdit", "Editar registro"},       {"nbPost", "Gravar alterações"},
    {"nbCancel", "Cancelar alterações"}, {"nbRefresh", "Atualizar dados"},
};

constexpr int kGlyphSize = 16;

// Gives an arrowhead 5 wide and 10 high, centred on y = 8, the middle of the glyph. The second
// argument is its left edge whichever way it points: with 6 it covers x from 6 to 11.
QPolygonF triangle(bool pointing_left, qreal left) {
    const qreal right = left + 5;
    return pointing_left ? QPolygonF({QPointF(right, 3), QPointF(left, 8), QPointF(right, 13)})
                         : QPolygonF({QPointF(left, 3), QPointF(right, 8), QPointF(left, 13)});
}

// Glyphs drawn in the text colour, so they follow the style and the disabled look.
QIcon glyph(NavigatorButton which, const QColor& color) {
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    // A new QPixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    switch (which) {
        case NavigatorButton::First:
            painter.drawLine(QPointF(4, 3), QPointF(4, 13));
            painter.drawPolygon(triangle(true, 6));
            break;
        case NavigatorButton::Prior:
            painter.drawPolygon(triangle(true, 5));
            break;
        case NavigatorButton::Next:
            painter.drawPolygon(triangle(false, 6));
            break;
        case NavigatorButton::Last:
            painter.drawPolygon(triangle(false, 5));
            painter.drawLine(QPointF(12, 3), QPointF(12, 13));
            break;
        case NavigatorButton::Insert:
            painter.drawLine(QPointF(8, 3), QPointF(8, 13));
            painter.drawLine(QPointF(3, 8), QPointF(13, 8));
            break;
        case NavigatorButton::Delete:
            painter.drawLine(QPointF(3, 8), QPointF(13, 8));
            break;
        case NavigatorButton::Edit:
            painter.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(8, 5), QPointF(13, 11)}));
            break;
        case NavigatorButton::Post:
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
            break;
        case NavigatorButton::Cancel:
            painter.drawLine(QPointF(4, 4), QPointF(12, 12));
            painter.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case NavigatorButton::Refresh: {
            // Without this, drawPath would also fill the area of the open arc.
            painter.setBrush(Qt::NoBrush);
            QPainterPath arc;
            // Starts the path at 90 degrees, the top of the circle at (8, 3); otherwise arcTo
            // would first draw a line from the origin. The arc then runs 270 degrees
            // counterclockwise and ends at the right, at (13, 8).
            arc.arcMoveTo(3, 3, 10, 10, 90);
            arc.arcTo(3, 3, 10, 10, 90, 270);
            painter.drawPath(arc);
            painter.setBrush(color);
            // The arrowhead sits on the arc's starting point at the top and points right.
            painter.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(11, 3), QPointF(8, 5)}));
            break;
        }
    }
    return QIcon(pixmap);
}

// In both states there is a record being changed that can be posted or cancelled.
bool editing(DataSetState state) {
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

}  // namespace

DataNavigator::DataNavigator(QWidget* parent)
    : QWidget(parent), link_([this](const dataset::DataEvent& event) {
          // A field's value decides none of the button states, so these two kinds are left out.
          if (event.kind != dataset::DataEventKind::UpdateRecord &&
              event.kind != dataset::DataEventKind::FieldChanged)
              updateButtons();
      }) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The position doubles as the NavigatorButton value, so the enum, kButtons and buttons_ must
    // keep the same order. A new button needs an entry in each, a glyph, and a case in run.
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        const auto which = static_cast<NavigatorButton>(index);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromUtf8(kButtons[index].object_name));
        button->setToolTip(QString::fromUtf8(kButtons[index].hint));
        button->setIcon(glyph(which, palette().color(QPalette::ButtonText)));
        button->setAutoRaise(false);
        // A click leaves the focus in the control being edited, so that control's focus-out
        // handling does not run because of it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(25, 23);
        connect(button, &QToolButton::clicked, this, [this, which] { run(which); });
        row->addWidget(button);
        buttons_[index] = button;
    }
    // No source is set yet, so this starts with all buttons disabled.
    updateButtons();
}

void DataNavigator::setDataSource(dataset::DataSource* source) {
    link_.setDataSource(source);
    // The link does not call its listener when the source is swapped, so the buttons are updated
    // here.
    updateButtons();
}

// Hides each button missing from the list; the order of the list has no effect, and an empty list
// hides them all.
void DataNavigator::setVisibleButtons(const std::vector<NavigatorButton>& shown) {
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        const auto which = static_cast<NavigatorButton>(index);
        buttons_[index]->setVisible(std::find(shown.begin(), shown.end(), which) != shown.end());
    }
}

QToolButton* DataNavigator::button(NavigatorButton which) const {
    return buttons_[static_cast<std::size_t>(which)];
}

void DataNavigator::updateButtons() {
    const dataset::Query* data_set = link_.activeDataSet();
    const bool active = data_set != nullptr;
    const bool changing = active && editing(data_set->state());
    // Without an open query both numbers are 0, which turns off the four moving buttons below.
    // recNo counts from 1: at record 1 of 5, First and Prior are off and Next and Last are on; at
    // record 5 it is the reverse.
    const int row = active ? data_set->recNo() : 0;
    const int rows = active ? data_set->recordCount() : 0;
    const auto enable = [this](NavigatorButton which, bool on) { button(which)->setEnabled(on); };
    enable(NavigatorButton::First, row > 1);
    enable(NavigatorButton::Prior, row > 1);
    enable(NavigatorButton::Next, row < rows);
    enable(NavigatorButton::Last, row < rows);
    enable(NavigatorButton::Insert, active);
    // While a record is being edited or inserted, Delete stays on even if the count is 0.
    enable(NavigatorButton::Delete, active && (rows > 0 || changing));
    enable(NavigatorButton::Edit, active && !changing);
    enable(NavigatorButton::Post, changing);
    enable(NavigatorButton::Cancel, changing);
    // reopening would throw away cached changes not yet applied
    enable(NavigatorButton::Refresh, active && !changing && !data_set->updatesPending());
}

void DataNavigator::run(NavigatorButton which) {
    dataset::Query* data_set = link_.activeDataSet();
    if (data_set == nullptr)
        return;
    // Asked before anything is touched; an answer other than Yes leaves the query as it is and
    // emits nothing.
    if (which == NavigatorButton::Delete && confirm_delete_ &&
        dialogs().confirmYesNo(QStringLiteral("Excluir registro?")) != Answer::Yes)
        return;
    // The action runs inside runReported, whose result tells whether it went through.
    const bool done = runReported([&] {
        switch (which) {
            case NavigatorButton::First:
                data_set->first();
                break;
            case NavigatorButton::Prior:
                data_set->prior();
                break;
            case NavigatorButton::Next:
                data_set->next();
                break;
            case NavigatorButton::Last:
                data_set->last();
                break;
            case NavigatorButton::Insert:
                data_set->insert();
                break;
            case NavigatorButton::Delete:
                data_set->deleteRecord();
                break;
            case NavigatorButton::Edit:
                data_set->edit();
                break;
            case NavigatorButton::Post:
                data_set->post();
                break;
            case NavigatorButton::Cancel:
                data_set->cancel();
                break;
            case NavigatorButton::Refresh:
                // Closing and opening again fetches the data anew. This relies on updateButtons,
                // which keeps Refresh off during an edit or while updates are pending.
                data_set->close();
                data_set->open();
                break;
        }
    });
    // Done after a failure too, since the query may have changed state before it failed.
    updateButtons();
    if (done)
        emit buttonClicked(which);
}

}  // namespace korva::controls
