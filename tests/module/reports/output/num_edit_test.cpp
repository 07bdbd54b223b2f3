/*
 * Drives a numeric edit control with simulated keys, clicks and focus changes and compares its
 * text, caret, value, painted output and beep count with expected ones. The fixture puts the
 * control in an active window beside a plain edit, so that a test can move the focus in and out,
 * and a static hook counts the beeps. The control has two faces: focused it shows its editable
 * text, unfocused it paints the value of that text formatted. Focus entry and a change of decimals
 * both rewrite the text, so where the exact text matters a test assigns it last.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/num_edit.h"

// GoogleTest finds this printer through argument-dependent lookup, which searches the namespace of
// QString, the global one. Moved into the unnamed namespace below it could be missed, and a failed
// comparison would not show the text in readable form.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using ui::TNumEdit;

// A window with the control and a plain edit after it to take the focus away.
class NumEdit : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Showing and activating take effect through events, so these must be processed before the
        // check that follows.
        QCoreApplication::processEvents();
        // A widget reports focus only while its window is active, so without activation the focus
        // checks would fail for the wrong reason. A fatal failure in SetUp() makes GoogleTest skip
        // the test body.
        ASSERT_TRUE(window.isActiveWindow());
        // The control starts unfocused.
        other->setFocus(Qt::OtherFocusReason);
        TNumEdit::SetBeepHook([this] { ++beeps; });
    }
    // The hook is static and captures the fixture, so it has to be cleared before the fixture is
    // destroyed.
    void TearDown() override { TNumEdit::SetBeepHook(nullptr); }

    // A failed ASSERT_TRUE returns from this helper alone: the failure is recorded, but the
    // calling test goes on.
    void Focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
    }

    QWidget window;
    // Both edits are children of the window, which deletes them.
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;
};

// Records the texts a widget draws when it paints itself, as a person would read them off the screen.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts;

    // The list is cleared first, so the result holds the texts of one painting, in drawing order.
    // Passing DrawChildren alone leaves out the window background.
    QStringList Paint(QWidget* widget) {
        texts.clear();
        widget->render(this, QPoint(), QRegion(), QWidget::DrawChildren);
        return texts;
    }

    // The method is const but must return a non-const engine, which is why engine_ is mutable.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Describes a surface of 1000 by 1000 units at 96 dpi with a pixel ratio of 1, so painting
    // needs no real screen or image.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as an integer multiplied by devicePixelRatioFScale(), so the
            // bare scale stands for 1.0.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // With all features claimed, QPainter has no reason to emulate one of them through other
        // drawing calls, and text arrives in drawTextItem() as text.
        explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // The drawing calls from here to drawLines() do nothing, so frames, backgrounds and a
        // caret leave no trace in the recorded list.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& texts_;
    };
    // Holds a reference to texts, which is declared earlier and therefore exists before the engine
    // and outlives it.
    mutable Engine engine_{texts};
};

// Keys: printable characters as typed; \r Enter, \b Backspace, \x03 Ctrl+C, \x01 Ctrl+A.
void Type(QWidget* w, const QString& keys) {
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case u'\r':
            QTest::keyClick(w, Qt::Key_Return);
            break;
        case u'\b':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case 3:
            QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
            break;
        case 1:
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            break;
        default:
            // toLatin1() gives 0 for a character outside Latin-1, so the key strings of the tables
            // must stay within it.
            QTest::keyClick(w, c.toLatin1());
        }
    }
}

// One row of the key table: decimals, text and caret before the keys, then text, caret and number
// of beeps after them.
struct KeyCase {
    const char* what;
    int decimals;
    QString text;
    int caret;
    int selectionLength; // from the caret on
    QString keys;
    QString resultText;
    int resultCaret;
    int resultBeeps;
};

// Two rows traced. With 2 decimals, "1.2.3" gives "1,2", then the second full stop puts the caret
// behind the comma, at 2, and the 3 goes in there: "1,32", caret 3. A comma typed at 2 in "12345"
// would give "12,345", which is cut to "12,34". With the decimals full, a digit inside them
// replaces the one after the caret, while at the end it is refused with a beep.
TEST_F(NumEdit, KeyFilterSignToggleSeparatorAndDecimalLimit) {
    const KeyCase cases[] = {
        {"digits and separator", 2, "", 0, 0, "1234,56", "1234,56", 7, 0},
        {"full stop types the separator", 2, "12", 2, 0, ".", "12,", 3, 0},
        {"second separator moves the caret", 2, "12,5", 1, 0, ",", "12,5", 3, 0},
        {"second separator then a digit", 2, "", 0, 0, "1.2.3", "1,32", 3, 0},
        {"full decimals, caret at the end", 2, "12,34", 5, 0, "5", "12,34", 5, 1},
        {"full decimals, caret inside", 2, "12,34", 4, 0, "9", "12,39", 5, 0},
        {"separator cuts to the decimals", 2, "12345", 2, 0, ",", "12,34", 3, 0},
        {"separator, room enough", 2, "123", 1, 0, ",", "1,23", 2, 0},
        {"minus makes negative", 0, "150", 1, 0, "-", "-150", 2, 0},
        {"minus makes positive", 0, "-150", 2, 0, "-", "150", 1, 0},
        {"minus at the very start", 0, "-150", 0, 0, "-", "150", 0, 0},
        {"minus on zero", 2, "0", 1, 0, "-", "0", 1, 0},
        {"minus replaces a whole selection", 0, "150", 0, 3, "-7", "-7", 2, 0},
        {"minus on an empty field", 0, "", 0, 0, "-5", "-5", 2, 0},
        {"nothing in front of the minus", 0, "-5", 0, 0, "3", "-5", 0, 1},
        {"separator with no decimals", 0, "12", 2, 0, ",", "12", 2, 1},
        {"enter, letters and spaces", 2, "12", 2, 0, "\ra x", "12", 2, 4},
        {"ctrl+letter", 2, "12", 2, 0, "\x01", "12", 2, 1},
        // Editing keys are exempt from making room in a full decimal part.
        {"backspace inside full decimals", 2, "12,34", 4, 0, "\b", "12,4", 3, 0},
        {"backspace at the end", 2, "12,34", 5, 0, "\b", "12,3", 4, 0},
        {"copy at the end", 2, "12,34", 5, 0, "\x03", "12,34", 5, 0},
        {"backspace in front of the minus", 0, "-5", 0, 0, "\b", "-5", 0, 1},
    };
    Focus(edit);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before setText(): changing the decimals reformats the text and would spoil the
        // row's starting text.
        edit->SetDecimals(static_cast<std::uint8_t>(c.decimals));
        edit->setText(c.text);
        if (c.selectionLength > 0)
            edit->setSelection(c.caret, c.selectionLength);
        else
            edit->setCursorPosition(c.caret);
        // Cleared after the preparation, so that the row counts just the beeps of its own keys.
        // For example, Enter, "a", a space and "x" give 4.
        beeps = 0;
        Type(edit, c.keys);
        EXPECT_EQ(edit->text(), c.resultText);
        EXPECT_EQ(edit->cursorPosition(), c.resultCaret);
        EXPECT_EQ(beeps, c.resultBeeps);
    }
}

// The expected reading: full stops and letters are dropped, the first comma is the decimal
// separator and later ones are dropped, so "1,2,3" is 1.23. A minus counts only as the very first
// character: "--5" is -5, but " -5" is 5. Text without digits is 0.
TEST_F(NumEdit, ValueIsReadFromTheText) {
    const struct {
        QString text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"-", 0},    {"", 0},    {"12a3", 123}, {"-0", 0},
        {"1,2,3", 1.23},       {"--5", -5}, {" -5", 5}, {",5", 0.5},   {"-1.000", -1000},
    };
    for (const auto& c : cases) {
        edit->setText(c.text);
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text.toStdString();
    }
    edit->setText("-0");
    // Minus zero compares equal to zero, so the table above cannot tell them apart; the sign bit
    // can.
    EXPECT_FALSE(std::signbit(edit->Value()));
}

// A value written into the control reads back as the same double over its whole range, in plain digits
// (never an exponent, whose letter the text-to-value rule would drop), and paints grouped.
TEST_F(NumEdit, ValuesRoundTripExactlyOverTheWholeRange) {
    const struct {
        double value;
        int decimals;
        QString text;
    } cases[] = {
        {1e-6, 6, "0,000001"},
        {0.1, 2, "0,10"},
        {1.5, 1, "1,5"},
        {123456.78, 2, "123456,78"},
        {999999999999999.0, 0, "999999999999999"},
        {1e15, 2, "1000000000000000,00"},
        {1e15 + 0.25, 2, "1000000000000000,25"},
        {123456789012345678.0, 0, "123456789012345680"},
        {1e18, 2, "1000000000000000000,00"},
    };
    TextRecorder screen;
    for (const auto& c : cases) {
        for (double sign : {1.0, -1.0}) {
            const double value = sign * c.value;
            SCOPED_TRACE(testing::Message() << value);
            // Set before the value, because reducing the decimals afterwards would round the text,
            // and the value is read back from that text.
            edit->SetDecimals(static_cast<std::uint8_t>(c.decimals));
            edit->SetValue(value);
            EXPECT_EQ(edit->text(), (sign < 0 ? "-" : "") + c.text);
            // Compares exactly, not within a tolerance as EXPECT_DOUBLE_EQ would.
            EXPECT_EQ(edit->Value(), value);
        }
    }
    edit->SetDecimals(2);
    edit->SetShowSeparator(true);
    edit->SetValue(1e15);
    // The painted list must consist of this single text, so a second piece of drawn text would
    // fail the check too.
    EXPECT_EQ(screen.Paint(edit), QStringList{"1.000.000.000.000.000,00"});
}

TEST_F(NumEdit, PropertiesRewriteTheText) {
    const TNumEdit fresh;
    EXPECT_EQ(fresh.Decimals(), 2);
    EXPECT_EQ(fresh.Alignment(), Qt::AlignRight);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.text(), "");
    EXPECT_EQ(fresh.Value(), 0);
    EXPECT_EQ(fresh.MinValue(), 0);
    EXPECT_EQ(fresh.MaxValue(), 0);

    edit->SetValue(-1234.5);
    EXPECT_EQ(edit->text(), "-1234,50");
    // Rounds half away from zero: -1234.5 becomes -1235. The fraction is then gone for good,
    // because the control keeps its value in the text; going back to 3 decimals yields ",000" and
    // not ",500".
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), "-1235");
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), "-1235,000");

    Focus(edit);
    edit->SetValue(7);
    // Writing a value while focused leaves the whole text selected, so the next key typed replaces
    // it. A change of alignment must keep that selection.
    EXPECT_EQ(edit->selectedText(), "7,000");
    edit->SetAlignment(Qt::AlignHCenter);
    // The mask removes the vertical alignment bits, which alignment() returns as well.
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(edit->selectedText(), "7,000");
}

TEST_F(NumEdit, FocusEntryRewritesInFixedFormatAndSelects) {
    int entries = 0;
    edit->OnEnter = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++entries;
    };
    // Entry reads this as 1234.5 and writes it back without grouping and with the default 2
    // decimals.
    edit->setText("1.234,5");
    Focus(edit);
    EXPECT_EQ(edit->text(), "1234,50");
    EXPECT_EQ(edit->selectedText(), "1234,50");
    EXPECT_EQ(entries, 1);

    // Another window taking the focus for a while is no exit and no new entry.
    QWidget popup;
    popup.show();
    popup.activateWindow();
    // The change of active window arrives as events; without processing them the control would not
    // notice the popup at all.
    QCoreApplication::processEvents();
    window.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(entries, 1);
}

// Both limits at 0 switch the check off, which is why -99999 passes. One limit at 0 does not: with
// 5 and 0 no value can pass, as 7 is above the maximum and 0 below the minimum. The limits
// themselves are allowed, as the rows with 10 and 1 show.
TEST_F(NumEdit, ExitChecksTheRange) {
    const struct {
        double min, max;
        QString text;
        bool passes;
    } cases[] = {
        {1, 10, "11", false},   {1, 10, "10", true}, {1, 10, "1", true}, {1, 10, "0,5", false},
        {0, 0, "-99999", true}, {5, 0, "7", false},  {5, 0, "0", false}, {-5, -1, "-3", true},
    };
    for (bool handlerAssigned : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text.toStdString() + (handlerAssigned ? " handler" : " beep"));
            int exits = 0;
            int outOfRange = 0;
            // Assigned anew in each pass because the handlers capture the counters of that pass.
            edit->OnExit = [&](QObject*) { ++exits; };
            edit->OnOutOfRange = nullptr;
            if (handlerAssigned)
                edit->OnOutOfRange = [&](QObject* sender) {
                    EXPECT_EQ(sender, edit);
                    ++outOfRange;
                };
            edit->SetMinValue(c.min);
            edit->SetMaxValue(c.max);
            Focus(edit);
            // Set after the focus has arrived, since entry would rewrite "11" as "11,00" and the
            // comparison with the selected text would fail.
            edit->setText(c.text);
            beeps = 0;
            QTest::keyClick(edit, Qt::Key_Tab);
            if (c.passes) {
                EXPECT_TRUE(other->hasFocus());
                EXPECT_EQ(exits, 1);
                EXPECT_EQ(outOfRange + beeps, 0);
            } else {
                // A refused exit keeps the focus, selects the text and raises one signal: the
                // handler if there is one, otherwise a beep.
                EXPECT_TRUE(edit->hasFocus());
                EXPECT_EQ(edit->selectedText(), c.text);
                EXPECT_EQ(exits, 0);
                EXPECT_EQ(outOfRange, handlerAssigned ? 1 : 0);
                EXPECT_EQ(beeps, handlerAssigned ? 0 : 1);
                // Let it go for the next case.
                edit->SetMinValue(0);
                edit->SetMaxValue(0);
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            // The next case needs the focus outside the control, or its Focus() call would be no
            // new entry.
            ASSERT_TRUE(other->hasFocus());
        }
    }
}

// Unfocused, the control paints its value formatted; focused, the text as typed.
TEST_F(NumEdit, PaintsTheFormattedValueWhenUnfocused) {
    const struct {
        int decimals;
        bool separator;
        QString text;
        QString shown;
    } cases[] = {
        {2, true, "1234,56", "1.234,56"},    {2, false, "1234,56", "1234,56"},
        {0, true, "-1234567", "-1.234.567"}, {2, true, "", "0,00"},
        {1, true, "12a3,45", "123,5"},       {0, true, "999", "999"},
    };
    TextRecorder screen;
    for (const auto& c : cases) {
        edit->SetDecimals(static_cast<std::uint8_t>(c.decimals));
        edit->SetShowSeparator(c.separator);
        edit->setText(c.text);
        EXPECT_EQ(screen.Paint(edit), QStringList{c.shown}) << c.text.toStdString();
    }

    edit->SetDecimals(2);
    edit->SetShowSeparator(true);
    Focus(edit);
    // Focus entry has selected the text left by the last row, so these keys replace it.
    QTest::keyClicks(edit, "1234,5");
    // Joined before comparing, so it does not matter in how many pieces the focused line is drawn.
    EXPECT_EQ(screen.Paint(edit).join(""), "1234,5");
    Focus(other);
    EXPECT_EQ(screen.Paint(edit), QStringList{"1.234,50"});
}

TEST_F(NumEdit, DisabledControlPaintsInGrey) {
    edit->SetValue(888888);
    const QColor enabledText = edit->palette().color(QPalette::Active, QPalette::Text);
    const QColor greyText = edit->palette().color(QPalette::Disabled, QPalette::Text);
    // If both colours were the same, the pixel checks below would prove nothing.
    ASSERT_NE(enabledText, greyText);
    // Looks for an exact match, which takes a pixel fully covered by a glyph; smoothed edges are
    // mixed with the background. The row of eights gives plenty of strokes to find one in.
    auto hasColour = [](const QImage& image, QColor colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    const QImage enabled = edit->grab().toImage();
    EXPECT_TRUE(hasColour(enabled, enabledText));
    edit->setEnabled(false);
    const QImage disabled = edit->grab().toImage();
    EXPECT_FALSE(hasColour(disabled, enabledText));
    EXPECT_TRUE(hasColour(disabled, greyText));
}

TEST_F(NumEdit, ClickIntoTheUnfocusedControlSelectsAll) {
    edit->SetValue(1234.5);
    const QPoint inside(edit->width() / 2, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1234,50");
    // The control already has the focus now, so this click just places the caret and the selection
    // goes.
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(edit->hasSelectedText());
}

} // namespace
