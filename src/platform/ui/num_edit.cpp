#include "num_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/format/decimal_digits.h"
#include "platform/format/float_format.h"

namespace ui {

namespace {

// Digits a value is formatted with; more than a double carries, so nothing is cut.
constexpr int kPrecision = 20;

constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
constexpr char16_t kDelete = 127;

std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

void Beep() {
    if (BeepHook())
        BeepHook()();
    else
        QApplication::beep();
}

bool IsEditingControl(QChar c) {
    return c == kCtrlC || c == kBackspace || c == kCtrlV || c == kCtrlX;
}

// The character a key types, as the filter sees it: Ctrl+letter gives its control code, Backspace 8,
// Ctrl+Backspace 127, Enter 13. Null for keys that type nothing (caret movement, Delete, function keys);
// those go to the edit unfiltered. Escape is left to the window (it closes dialogs).
QChar TypedChar(const QKeyEvent& e) {
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    const int key = e.key();
    const bool ctrl = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(ctrl ? kDelete : kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
    const QString text = e.text();
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return {};
}

// From 20 integer digits on, the fixed and number formats switch to an exponent, whose letter the
// text-to-value rule drops: the edit writes those numbers in plain digits (their decimals are zeros).
bool BeyondFixedFormat(double value) {
    return std::isfinite(value) && format::DecimalDigits(value, kPrecision).exponent() > kPrecision;
}

QString PlainDigits(double value, int decimals, bool grouped) {
    const format::FormatSettings& settings = format::ModuleSettings();
    const format::DecimalDigits d(value, kPrecision);
    const std::string integer = d.IntegerPart();
    QString text = d.negative() ? QStringLiteral("-") : QString();
    for (std::size_t i = 0; i < integer.size(); ++i) {
        text.append(QChar::fromLatin1(integer[i]));
        const std::size_t left = integer.size() - i - 1;
        if (grouped && left > 0 && left % 3 == 0)
            text.append(settings.thousandSeparator);
    }
    // As many decimals as the formats write.
    if (decimals > 0)
        text.append(settings.decimalSeparator).append(QString(std::min(decimals, 18), u'0'));
    return text;
}

// A key event that makes the edit act on `c`.
QKeyEvent EventFor(QChar c) {
    switch (c.unicode()) {
    case kBackspace:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    case kCtrlC:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    case kCtrlV:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    case kCtrlX:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
    default:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
}

} // namespace

TNumEdit::TNumEdit(QWidget* owner) : QLineEdit(owner) {
    QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::SetBeepHook(std::function<void()> hook) {
    BeepHook() = std::move(hook);
}

QString TNumEdit::FixedText(double value, int decimals) {
    if (BeyondFixedFormat(value))
        return PlainDigits(value, decimals, false);
    return format::FloatToStrF(value, format::FloatFormat::Fixed, kPrecision, decimals);
}

QString TNumEdit::NumberText(double value, int decimals) {
    if (BeyondFixedFormat(value))
        return PlainDigits(value, decimals, true);
    return format::FloatToStrF(value, format::FloatFormat::Number, kPrecision, decimals);
}

double TNumEdit::TextToValue(const QString& text) {
    const format::FormatSettings& settings = format::ModuleSettings();
    QString number = QStringLiteral("0");
    bool separator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            number.append(c);
        } else if (c == settings.decimalSeparator && !separator) {
            number.append(c);
            separator = true;
        }
    }
    double value = 0;
    format::TextToFloat(number, value, settings);
    if (number != QStringLiteral("0") && text.startsWith(u'-'))
        value = -value;
    // "-0" is zero, not a negative value that would block typing in front of it.
    return value == 0 ? 0.0 : value;
}

void TNumEdit::SetAlignment(Qt::Alignment alignment) {
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
    SelectAllIfFocused();
    update();
}

void TNumEdit::SetDecimals(std::uint8_t decimals) {
    const double value = Value();
    decimals_ = decimals;
    setText(FixedText(value, decimals_));
    SelectAllIfFocused();
    update();
}

void TNumEdit::SetShowSeparator(bool show) {
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

double TNumEdit::Value() const {
    return TextToValue(text());
}

void TNumEdit::SetValue(double value) {
    setText(FixedText(value, decimals_));
    SelectAllIfFocused();
    update();
}

QString TNumEdit::DisplayText() const {
    if (hasFocus())
        return text();
    return showSeparator_ ? NumberText(Value(), decimals_) : FixedText(Value(), decimals_);
}

void TNumEdit::SelectAllIfFocused() {
    if (hasFocus())
        selectAll();
}

int TNumEdit::CaretPos() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::InRange() const {
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double value = Value();
    return minValue_ <= value && value <= maxValue_;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    if (entered_) {
        // The window came back to the front, a popup closed, or a failed range check gave the focus
        // back: the control never left, so there is no new entry.
        QLineEdit::focusInEvent(event);
        selectOnClick_ = event->reason() == Qt::MouseFocusReason;
        return;
    }
    entered_ = true;
    setText(FixedText(Value(), decimals_));
    QLineEdit::focusInEvent(event);
    QPointer<TNumEdit> self(this);
    if (OnEnter)
        OnEnter(this);
    if (!self)
        return;
    selectAll();
    selectOnClick_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (!entered_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        // Another window or a popup took the focus for a while; the control has not been left.
        QLineEdit::focusOutEvent(event);
        update();
        return;
    }
    if (!InRange()) {
        QPointer<TNumEdit> self(this);
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            Beep();
        if (!self)
            return;
        selectAll();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    entered_ = false;
    QLineEdit::focusOutEvent(event);
    update();
    if (OnExit)
        OnExit(this);
}

void TNumEdit::hideEvent(QHideEvent* event) {
    // Showing the window again is a new entry into the control.
    entered_ = false;
    QLineEdit::hideEvent(event);
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    const bool selectAllText = selectOnClick_ && event->button() == Qt::LeftButton;
    selectOnClick_ = false;
    QLineEdit::mousePressEvent(event);
    if (selectAllText)
        selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    // Where the edit itself places its text, so the number does not move when the focus comes or goes.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    const QString shown = DisplayText();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left();
    if (alignment_ & Qt::AlignRight)
        x = area.right() + 1 - width;
    else if (alignment_ & Qt::AlignHCenter)
        x = (area.left() + area.right() + 1 - width) / 2;

    painter.setClipRect(area);
    painter.fillRect(area, palette().brush(QPalette::Base));
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(x, area.top(), width, area.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

bool TNumEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+letters other than copy, cut and paste are refused by the key filter anyway; leave them to
        // the window's shortcuts instead of claiming them for undo, select-all and the like.
        const QChar c = TypedChar(*static_cast<QKeyEvent*>(event));
        if (!c.isNull() && c.unicode() < 32 && !IsEditingControl(c) && c != u'\r') {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    QPointer<TNumEdit> self(this);
    if (OnKeyDown) {
        int key = event->key();
        OnKeyDown(this, key, event->modifiers());
        if (!self)
            return;
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QChar c = TypedChar(*event);
    if (c.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (OnKeyPress) {
        OnKeyPress(this, c);
        if (!self)
            return;
    }
    const bool enter = c == u'\r';
    c = FilterKey(c);
    if (c.isNull()) {
        // Enter is refused as a character but may still mean something to the window (a default button).
        if (enter)
            event->ignore();
        else
            event->accept();
        return;
    }
    QKeyEvent typed = EventFor(c);
    QLineEdit::keyPressEvent(&typed);
    event->accept();
}

QChar TNumEdit::FilterKey(QChar c) {
    if (c.isNull())
        return c;
    const QChar separator = format::ModuleSettings().decimalSeparator;
    auto refuse = [] {
        Beep();
        return QChar();
    };

    if (c == u',' || c == u'.')
        c = separator;
    const bool allowed = IsEditingControl(c) || c == u',' || c == u'-' || c == u'.' || c == separator ||
                         (c >= u'0' && c <= u'9');
    if (!allowed)
        return refuse();
    // The sign itself, not the value: "-" and "-0" are on their way to a negative number too.
    if (c != u'-' && CaretPos() == 0 && !hasSelectedText() && text().startsWith(u'-'))
        return refuse(); // nothing goes in front of the minus sign
    if (c == separator && decimals_ == 0)
        return refuse();

    const bool wholeTextSelected = selectionLength() == text().size();
    if (c == u'-') {
        if (wholeTextSelected)
            return c; // replaces the selection
        const int caret = CaretPos();
        const qsizetype before = text().size();
        const double value = Value();
        QString t = text();
        if (value > 0)
            t.prepend(u'-');
        else if (value < 0)
            t.remove(0, 1);
        setText(t);
        setCursorPosition(std::max<int>(0, caret + static_cast<int>(t.size() - before)));
        return {};
    }

    if (c == separator && !wholeTextSelected) {
        const qsizetype existing = text().indexOf(separator);
        if (existing >= 0) {
            setCursorPosition(static_cast<int>(existing) + 1);
            return {};
        }
        const int caret = CaretPos();
        // The separator takes the place of a selection (a leading minus among it).
        const QString rest = text().remove(caret, selectionLength());
        if (caret + decimals_ < rest.size()) {
            // What follows the caret becomes the decimal part: keep only as many digits as it may hold.
            setText(rest.left(caret + decimals_));
            setCursorPosition(caret);
        }
    }

    // Backspace, copy, cut and paste never make room in a full decimal part: that would delete a digit
    // the user did not ask to delete.
    if (!IsEditingControl(c)) {
        const QString t = text();
        const qsizetype length = t.size();
        const qsizetype position = t.indexOf(separator) + 1;
        const int caret = CaretPos();
        if (position > 0 && caret >= position && length - position >= decimals_ && !hasSelectedText()) {
            if (caret < length) {
                setText(t.left(length - 1));
                setCursorPosition(caret);
            } else {
                return refuse();
            }
        }
    }
    return c;
}

} // namespace ui
