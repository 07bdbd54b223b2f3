/*
 * Draws each toolbar picture in code, on a transparent square of 32 by 32 units. ToolbarPixmap
 * picks the drawing function for a picture and hands it to Drawn, which prepares the pixmap and
 * the painter; ToolbarPicture wraps the result in an icon. The drawing functions share no state
 * but the two colours below, and nothing is cached, so each call paints again. Within a function
 * the order of the shapes matters, as later ones cover earlier ones.
 */
#include "toolbar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace ui {

namespace {

const QColor kNavy(0, 0, 0x80);
const QColor kOutline(60, 60, 60);

QPixmap Drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(32, 32);
    // A new pixmap's contents are undefined until it is filled, and the transparent fill lets the
    // button show around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Painting has to be over before the pixmap is handed out, as the painter is still alive at
    // the return.
    p.end();
    return pixmap;
}

// A sheet of paper with a folded corner and a few text lines.
void Sheet(QPainter& p, const QRectF& r, int lines) {
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 6, r.top());
    page.lineTo(r.right(), r.top() + 6);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setPen(QPen(kNavy, 1.4));
    for (int i = 0; i < lines; ++i) {
        // Lines start 8 below the top, clear of the 6-unit fold, and stand 4 apart: three of them
        // end at 16, which still fits the 17-unit pages of Pages. Every second line is 3 units
        // shorter, like the ragged edge of a text.
        const double y = r.top() + 8 + i * 4;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * 3, y));
    }
}

void Exit(QPainter& p) {
    p.setPen(QPen(QColor(90, 60, 30), 1.2));
    p.setBrush(QColor(180, 130, 80));
    p.drawRect(QRectF(5.5, 3.5, 14, 25)); // door
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(15, 15, 2.5, 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    QPainterPath arrow;
    // The shaft starts at x 16, inside the door that ends at 19.5, and is painted last so that it
    // seems to come out of it. The points mirror each other about y 16, where the tip is.
    arrow.moveTo(16, 13);
    arrow.lineTo(23, 13);
    arrow.lineTo(23, 9);
    arrow.lineTo(30, 16);
    arrow.lineTo(23, 23);
    arrow.lineTo(23, 19);
    arrow.lineTo(16, 19);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void Print(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 3.5, 13, 9)); // paper going in
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2, 2); // body
    p.setBrush(Qt::white);
    // Drawn after the body, whose lower edge at 23.5 it covers, so the sheet seems to come out of
    // the front; the paper above was drawn before the body, which hides its end.
    p.drawRect(QRectF(8.5, 19.5, 15, 9)); // printed sheet
    p.setPen(QPen(kNavy, 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(QRectF(23, 14, 3, 3));
}

void View(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(70, 90, 120));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 19), 2, 2); // screen
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 7.5, 21, 13));
    p.setPen(QPen(kNavy, 1.4));
    // The lines get 4 units shorter each time, ending at x 24, 20 and 16.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(8, 11 + i * 3.5), QPointF(24 - i * 4, 11 + i * 3.5));
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(150, 160, 175));
    p.drawRect(QRectF(12.5, 23.5, 7, 3));
    p.drawRect(QRectF(8.5, 26.5, 15, 2.5));
}

void Search(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.setPen(QPen(QColor(120, 80, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27.5, 27.5));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock: the arc runs from
    // 100 to 170 degrees, a glint at the upper left of the glass.
    p.drawArc(QRectF(8, 8, 9, 9), 100 * 16, 70 * 16);
}

void Details(QPainter& p) {
    Sheet(p, QRectF(5.5, 2.5, 19, 26), 4);
    p.setPen(QPen(kOutline, 1.3));
    // The alpha of 220 lets the sheet's text lines show faintly through the glass, so the sheet
    // has to be drawn first.
    p.setBrush(QColor(200, 225, 250, 220));
    p.drawEllipse(QRectF(15, 15, 11, 11));
    p.setPen(QPen(QColor(120, 80, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(25, 25), QPointF(29.5, 29.5));
}

// Two small pages side by side, the left one marked as the one shown.
void Pages(QPainter& p) {
    Sheet(p, QRectF(2.5, 5.5, 12, 17), 3);
    Sheet(p, QRectF(17.5, 5.5, 12, 17), 3);
    p.setPen(QPen(QColor(255, 120, 0), 1.6));
    // Sheet leaves a white brush in the painter; without this the frame would be filled and hide
    // the left page. The frame keeps 1.5 units clear of the page on every side.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 4, 15, 20));
}

void Chart(QPainter& p) {
    p.setPen(QPen(kOutline, 1.4));
    p.drawLine(QPointF(3.5, 3.5), QPointF(3.5, 28.5));
    p.drawLine(QPointF(3.5, 28.5), QPointF(29.5, 28.5));
    const QColor colours[] = {QColor(60, 110, 200), QColor(220, 140, 40), QColor(60, 160, 80)};
    const double heights[] = {12, 20, 8};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.setPen(QPen(kOutline, 1));
        // y grows downwards, so a bar's top is its base less its height: the second, 20 high, runs
        // from 7.5 to 27.5, one unit above the axis. Bars are 5.5 wide in steps of 7.5, which
        // leaves gaps of 2.
        p.drawRect(QRectF(7.5 + i * 7.5, 27.5 - heights[i], 5.5, heights[i]));
    }
}

void Ok(QPainter& p) {
    p.setPen(QPen(QColor(30, 140, 50), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(5, 17);
    check.lineTo(12.5, 25);
    check.lineTo(27, 7);
    // Drawn gives each picture a new painter, which has no brush by default, so the path is
    // stroked and not filled.
    p.drawPath(check);
}

void Cancel(QPainter& p) {
    p.setPen(QPen(QColor(200, 35, 35), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(25, 25));
    p.drawLine(QPointF(25, 7), QPointF(7, 25));
}

void Table(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 5.5, 25, 21));
    p.setBrush(QColor(60, 110, 200));
    p.drawRect(QRectF(3.5, 5.5, 25, 5));
    // The inner lines split the 25-unit width and the 16 units under the heading band into thirds:
    // columns at about 11.8 and 20.2, rows at about 15.8 and 21.2.
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(3.5 + i * 25.0 / 3, 10.5), QPointF(3.5 + i * 25.0 / 3, 26.5));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(3.5, 10.5 + i * 16.0 / 3), QPointF(28.5, 10.5 + i * 16.0 / 3));
}

void Send(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(QRectF(3.5, 8.5, 25, 16));
    // drawPath would otherwise fill the open flap as if it were closed.
    p.setBrush(Qt::NoBrush);
    QPainterPath flap;
    flap.moveTo(3.5, 8.5);
    flap.lineTo(16, 18);
    flap.lineTo(28.5, 8.5);
    p.drawPath(flap);
}

void Export(QPainter& p) {
    Sheet(p, QRectF(3.5, 2.5, 19, 26), 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 140, 50));
    QPainterPath arrow;
    arrow.moveTo(14, 15);
    arrow.lineTo(22, 15);
    arrow.lineTo(22, 11);
    arrow.lineTo(30, 18.5);
    arrow.lineTo(22, 26);
    arrow.lineTo(22, 22);
    arrow.lineTo(14, 22);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void Save(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(60, 90, 160));
    p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 3.5, 15, 9));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(7.5, 17.5, 17, 11));
    p.setBrush(QColor(60, 90, 160));
    p.drawRect(QRectF(18, 5, 3, 6));
}

} // namespace

QPixmap ToolbarPixmap(Picture picture) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new Picture without a drawing here. A value outside the enumeration gets the null pixmap
    // at the end, as None does.
    switch (picture) {
    case Picture::None:
        return {};
    case Picture::Exit:
        return Drawn(Exit);
    case Picture::Print:
        return Drawn(Print);
    case Picture::View:
        return Drawn(View);
    case Picture::Search:
        return Drawn(Search);
    case Picture::Details:
        return Drawn(Details);
    case Picture::Chart:
        return Drawn(Chart);
    case Picture::Ok:
        return Drawn(Ok);
    case Picture::Cancel:
        return Drawn(Cancel);
    case Picture::Table:
        return Drawn(Table);
    case Picture::Send:
        return Drawn(Send);
    case Picture::Export:
        return Drawn(Export);
    case Picture::Save:
        return Drawn(Save);
    case Picture::Pages:
        return Drawn(Pages);
    }
    return {};
}

QIcon ToolbarPicture(Picture picture) {
    const QPixmap pixmap = ToolbarPixmap(picture);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace ui
