/*
 * Lays out multi-line text in two steps: the text, fixed or read from a field, is first split into
 * lines, and each line then becomes a text item at its own baseline. Wrapping and placing use the
 * same font and metrics from the context, so a line measured to fit is also aligned by that width.
 * The returned bottom tells the caller how far a stretching memo has grown.
 */
#include "memo.h"

#include <algorithm>

#include "field_text.h"
#include "pipeline.h"

namespace report {

namespace {

// Splits a paragraph into lines no wider than `width`; a word longer than a line is cut where it must.
void WrapParagraph(const QString& paragraph, double width, const FontSpec& font, TextMetrics& metrics,
                   QStringList& lines) {
    // Splitting keeps empty parts, so double spaces inside a line survive being joined again.
    const QStringList words = paragraph.split(u' ');
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (metrics.Width(font, candidate) <= width || candidate.isEmpty()) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
        }
        line = word;
        // Cuts at least one character per round, so the loop ends even in a box narrower than a
        // single character. With room for 4 characters, a 10-character word gives lines of 4 and
        // 4, and the last 2 stay open for the next word.
        while (line.size() > 1 && metrics.Width(font, line) > width) {
            qsizetype cut = line.size() - 1;
            while (cut > 1 && metrics.Width(font, line.left(cut)) > width) {
                --cut;
            }
            lines << line.left(cut);
            line = line.mid(cut);
        }
    }
    // Also runs for an empty paragraph, which is how blank lines are kept.
    lines << line;
}

} // namespace

QStringList Memo::Wrap(const QString& text, double width, const FontSpec& font, TextMetrics& metrics) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    for (const QString& paragraph : normalised.split(u'\n')) {
        WrapParagraph(paragraph, width, font, metrics, lines);
    }
    return lines;
}

double Memo::Render(RenderContext& context, Block& block, double shift) {
    const QRectF box = BoxInPoints(context, shift);
    Pipeline* source = pipeline_ != nullptr ? pipeline_ : context.pipeline;
    // A field prints as a data text would: dates and numbers with the module's format settings.
    const QString text =
        field_.isEmpty() ? text_
                         : (source != nullptr ? FieldText(source->FieldValue(field_), {}, false) : QString());
    if (text.isEmpty()) {
        return box.bottom();
    }
    QStringList lines;
    if (wordWrap_) {
        lines = Wrap(text, box.width(), font_, *context.metrics);
    } else {
        lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    }
    const double spacing = context.metrics->LineSpacing(font_);
    const double ascent = context.metrics->Ascent(font_);
    const int fontIndex = context.fonts->IndexOf(font_);
    // Without stretch only whole lines print: a 30 point box with 12 point spacing holds 2. The
    // small addend keeps a quotient such as 2.9999999 from losing its third line.
    const int visibleLines =
        stretch_ ? static_cast<int>(lines.size())
                 : std::min(static_cast<int>(lines.size()), static_cast<int>(box.height() / spacing + 0.001));
    for (int i = 0; i < visibleLines; ++i) {
        const QString& line = lines[i];
        // A blank line adds no item, but its index still counts, so the lines below keep their
        // distance.
        if (line.isEmpty()) {
            continue;
        }
        double x = box.left();
        if (alignment_ != Alignment::Left) {
            const double w = context.metrics->Width(font_, line);
            x = alignment_ == Alignment::Right ? box.right() - w : box.left() + (box.width() - w) / 2;
        }
        block.items.emplace_back(
            TextItem{{x, box.top() + i * spacing + ascent}, line, fontIndex, 0xff000000});
    }
    // Stretching only grows: 5 lines of 12 points in a 40 point box reach 60 below its top, while
    // 2 lines still report the full 40.
    return stretch_ ? std::max(box.bottom(), box.top() + visibleLines * spacing) : box.bottom();
}

} // namespace report
