#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

namespace ui {

// Single-line edit for a decimal number. While focused it shows the plain number and lets through only
// keys that keep the text a well-formed number with at most Decimals() decimal places; unfocused it paints
// the value formatted (thousands separators when ShowSeparator()). The text is the only holder of the
// value. Separators come from the module's format settings.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* owner = nullptr);
    ~TNumEdit() override;

    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    std::uint8_t Decimals() const { return decimals_; }
    void SetDecimals(std::uint8_t decimals);

    // Both limits 0: no range check on exit.
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }

    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);

    // Read from the text: digits and the first decimal separator count, everything else is skipped, a
    // leading "-" negates. Never fails.
    double Value() const;
    // Rewrites the text in fixed format (selected when focused).
    void SetValue(double value);

    // The text as the control shows it now: the edit's own text while focused, the formatted value
    // otherwise.
    QString DisplayText() const;

    // Events, each given the control as sender. OnKeyDown runs before the typed character is filtered; a
    // key set to 0 there is dropped. OnKeyPress may change or clear (null) the typed character.
    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender)> OnExit;
    std::function<void(QObject* sender)> OnOutOfRange;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QObject* sender, QChar& key)> OnKeyPress;

    // Refused keys and failed range checks sound the system beep; tests listen here instead.
    static void SetBeepHook(std::function<void()> hook);

    // Text of a value in the two formats the control uses.
    static QString FixedText(double value, int decimals);
    static QString NumberText(double value, int decimals);
    static double TextToValue(const QString& text);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool InRange() const;
    // Filters one typed character; returns the character the edit receives (null for none).
    QChar FilterKey(QChar c);
    int CaretPos() const;
    void SelectAllIfFocused();

    Qt::Alignment alignment_ = Qt::AlignRight;
    std::uint8_t decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    // True from the focus entry until the focus really leaves (not when another window or a popup
    // takes it for a while).
    bool entered_ = false;
    bool selectOnClick_ = false;
};

} // namespace ui
