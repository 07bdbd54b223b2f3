// Any sequence of keys typed into the numeric edit. While it has the focus its text is always a number
// as the user may be half-way through typing it: an optional "-" in front, digits, and at most one
// decimal separator followed by at most Decimals() digits (none when Decimals() is 0). Leaving it shows a
// value that reads back as the very number typed, and coming back does not change that number. With a
// range set, a number outside it keeps the focus and raises OnOutOfRange; inside it (or with no range)
// the focus leaves and OnExit runs.
//
// The input is: decimals, range kind, two range bytes, separator flag, two bytes of the starting value,
// then one key per byte. Pasting is left out: the edit lets the clipboard in unfiltered.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/ui/num_edit.h"
#include "platform/format/format_settings.h"

using ui::TNumEdit;

namespace {

QWidget* window = nullptr;
QLineEdit* other = nullptr;
int outOfRangeCalls = 0;
int exitCalls = 0;

[[noreturn]] void Broken(const char* rule, const TNumEdit& edit, const QString& detail = {}) {
    // The range in the C locale's digits, whatever the process locale.
    std::fprintf(stderr, "broken rule: %s; text [%s] decimals %d range [%s, %s] %s\n", rule,
                 edit.text().toUtf8().constData(), edit.Decimals(),
                 QByteArray::number(edit.MinValue(), 'g', 17).constData(),
                 QByteArray::number(edit.MaxValue(), 'g', 17).constData(), detail.toUtf8().constData());
    std::abort();
}

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Refused keys make the test library say the edit did not take them; only a fatal message matters.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        std::abort();
    }
}

bool WellFormed(const QString& text, int decimals) {
    const QChar separator = format::ModuleSettings().decimalSeparator;
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    if (i == text.size())
        return true;
    if (text[i] != separator || decimals == 0)
        return false;
    const qsizetype fraction = text.size() - i - 1;
    for (++i; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return fraction <= decimals;
}

void CheckFocusedText(const TNumEdit& edit) {
    if (!edit.hasFocus())
        Broken("a key took the focus away", edit);
    if (!WellFormed(edit.text(), edit.Decimals()))
        Broken("the text is not a number being typed", edit);
    if (!std::isfinite(TNumEdit::TextToValue(edit.text())))
        Broken("the text reads as no finite number", edit);
}

bool RangeSet(const TNumEdit& edit) {
    return !(edit.MinValue() == 0 && edit.MaxValue() == 0);
}

// Tab out of the edit, then back into it when it let the focus go.
void LeaveAndComeBack(TNumEdit& edit) {
    const double typed = TNumEdit::TextToValue(edit.text());
    const bool inRange = !RangeSet(edit) || (edit.MinValue() <= typed && typed <= edit.MaxValue());
    const int outOfRangeBefore = outOfRangeCalls;
    const int exitsBefore = exitCalls;
    QTest::keyClick(&edit, Qt::Key_Tab);
    if (!inRange) {
        if (!edit.hasFocus() || outOfRangeCalls != outOfRangeBefore + 1 || exitCalls != exitsBefore)
            Broken("a number out of range left the edit without OnOutOfRange", edit);
        return;
    }
    if (edit.hasFocus() || outOfRangeCalls != outOfRangeBefore || exitCalls != exitsBefore + 1)
        Broken("a number in range did not leave the edit", edit);
    if (edit.Value() != typed)
        Broken("leaving changed the number", edit, QString::number(typed, 'g', 17));
    const QString shown = edit.DisplayText();
    if (TNumEdit::TextToValue(shown) != typed)
        Broken("the number shown reads back as another one", edit,
               shown + QStringLiteral(" for ") + QString::number(typed, 'g', 17));
    edit.setFocus(Qt::TabFocusReason);
    if (!edit.hasFocus())
        Broken("the edit did not take the focus back", edit);
    if (TNumEdit::TextToValue(edit.text()) != typed)
        Broken("coming back changed the number", edit, QString::number(typed, 'g', 17));
}

// Editing and movement keys, from code 17 on; the codes stay as the seeds use them.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const Key kEditingKeys[] = {
    {Qt::Key_Backspace, {}},
    {Qt::Key_Delete, {}},
    {Qt::Key_Left, {}},
    {Qt::Key_Right, {}},
    {Qt::Key_Home, {}},
    {Qt::Key_End, {}},
    {Qt::Key_Left, Qt::ShiftModifier},
    {Qt::Key_Right, Qt::ShiftModifier},
    {Qt::Key_Home, Qt::ShiftModifier},
    {Qt::Key_End, Qt::ShiftModifier},
    {Qt::Key_A, Qt::ControlModifier},
    {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_Left, Qt::ControlModifier},
    {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Delete, Qt::ControlModifier},
    {Qt::Key_Return, {}},
    {Qt::Key_Escape, {}},
    {Qt::Key_Backspace, Qt::ControlModifier},
    {Qt::Key_Backspace, Qt::AltModifier},
    {Qt::Key_Period, Qt::KeypadModifier}, // the separator key of the numeric keypad
    {Qt::Key_Delete, Qt::ShiftModifier},
};

// Codes 0-9 type a digit, 10-16 a character, then the editing keys; any other code leaves the edit and
// comes back.
void Press(TNumEdit& edit, std::uint8_t code) {
    const char typed[] = {static_cast<char>(format::ModuleSettings().decimalSeparator.toLatin1()),
                          static_cast<char>(format::ModuleSettings().thousandSeparator.toLatin1()),
                          '-',
                          'a',
                          'E',
                          ' ',
                          '+'};
    constexpr std::size_t kTyped = sizeof(typed);
    if (code < 10)
        QTest::keyClick(&edit, static_cast<char>('0' + code));
    else if (code < 10 + kTyped)
        QTest::keyClick(&edit, typed[code - 10]);
    else if (code < 10 + kTyped + std::size(kEditingKeys))
        QTest::keyClick(&edit, kEditingKeys[code - 10 - kTyped].key,
                        kEditingKeys[code - 10 - kTyped].modifiers);
    else
        LeaveAndComeBack(edit);
}

constexpr std::uint8_t kKeys = 40;

} // namespace

// The font library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "num_edit_keys_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    qInstallMessageHandler(Quiet);
    window = new QWidget;
    window->resize(240, 80);
    other = new QLineEdit(window);
    other->setGeometry(10, 44, 200, 24);
    window->show();
    window->activateWindow();
    QCoreApplication::processEvents();
    if (!window->isActiveWindow()) {
        std::fprintf(stderr, "the window did not become active\n");
        std::abort();
    }
    TNumEdit::SetBeepHook([] {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7 || size > 256)
        return 0;
    // Decimals the display formats can show in full.
    const auto decimals = static_cast<std::uint8_t>(data[0] % 19);
    double minimum = 0;
    double maximum = 0;
    switch (data[1] % 4) {
    case 0:
        break;
    case 1:
        minimum = static_cast<std::int8_t>(data[2]);
        maximum = minimum + data[3];
        break;
    case 2:
        minimum = static_cast<std::int8_t>(data[2]) / 100.0;
        maximum = minimum + data[3] / 10.0;
        break;
    default:
        minimum = static_cast<std::int8_t>(data[2]) * 1000.0;
        break;
    }
    const bool separators = data[4] & 1;
    const double start = static_cast<std::int16_t>(data[5] | data[6] << 8) / 16.0;

    TNumEdit edit(window);
    edit.setGeometry(10, 10, 200, 24);
    edit.SetDecimals(decimals);
    edit.SetMinValue(minimum);
    edit.SetMaxValue(maximum);
    edit.SetShowSeparator(separators);
    edit.SetValue(start);
    edit.OnOutOfRange = [](QObject*) { ++outOfRangeCalls; };
    edit.OnExit = [](QObject*) { ++exitCalls; };
    edit.show();
    other->setFocus(Qt::OtherFocusReason);
    edit.setFocus(Qt::TabFocusReason);
    CheckFocusedText(edit);
    for (std::size_t i = 7; i < size; ++i) {
        Press(edit, data[i] % kKeys);
        CheckFocusedText(edit);
    }
    LeaveAndComeBack(edit);
    // Let the next input start with no entry in progress.
    edit.SetMinValue(0);
    edit.SetMaxValue(0);
    other->setFocus(Qt::TabFocusReason);
    return 0;
}
