// A single-line edit box for a number. Focused, it shows the number plainly and lets only a
// well-formed number with a fixed count of decimals be typed; unfocused, it paints the number
// itself, with thousand separators when asked. Leaving it may be refused by a range check.
#pragma once

#include <functional>

#include <QLineEdit>

namespace korva::framework {

class TNumEdit : public QLineEdit {
    Q_OBJECT
  public:
    using NotifyEvent = std::function<void(TNumEdit& sender)>;
    // May change the typed character or swallow it (set it to a null character).
    using KeyPressEvent = std::function<void(TNumEdit& sender, QChar& key)>;

    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);  // Qt::AlignLeft, AlignRight or AlignHCenter
    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);  // 0 to 255
    long double MaxValue() const { return max_value_; }
    void setMaxValue(long double value) { max_value_ = value; }
    long double MinValue() const { return min_value_; }
    void setMinValue(long double value) { min_value_ = value; }
    bool ShowSeparator() const { return show_separator_; }
    void setShowSeparator(bool show);
    long double Value() const;
    void setValue(long double value);

    // Raised instead of the beep when the value leaves the range on exit.
    NotifyEvent OnOutOfRange;
    // Runs when the focus leaves with an accepted value.
    NotifyEvent OnExit;
    // Runs before the key filtering.
    KeyPressEvent OnKeyPress;

    // The text the control paints while it has no focus.
    QString paintedText() const;

    // The number a text stands for: its digits and first decimal separator, negative when the
    // text begins with "-"; anything else in it is skipped.
    static long double TextoParaValor(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Each step may swallow the key by setting it to a null character.
    void FiltraTecla(QChar& key);
    void InverteSinal(QChar& key);
    void PosicionaSeparador(QChar& key);
    void LimitaDecimais(QChar& key);
    bool ValidaFaixa();
    bool allSelected() const;
    QString fixedText(long double value) const;
    void refuse(QChar& key);

    Qt::Alignment alignment_ = Qt::AlignRight;
    int decimals_ = 2;
    long double max_value_ = 0;  // with min_value_ 0 too: no range check
    long double min_value_ = 0;
    bool show_separator_ = true;     // unfocused display groups thousands
    bool focused_by_click_ = false;  // the pending mouse press brought the focus
};

}  // namespace korva::framework
