/*
 * Paints one picture at seven pixel sizes and gathers the pixmaps in a single QIcon, so Qt can
 * choose the one that fits each use.
 */
#include "ui/qt/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brevark::ui {
namespace {

// A database drum with a tick: the connection made good.
QPixmap Draw(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Coordinates are fractions of the side, so one drawing serves all sizes: at 100 pixels the body
  // runs from 22 to 78 both ways.
  const qreal s = size;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1F, 0x5F, 0xA8));
  painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
  painter.setBrush(QColor(0xE8, 0xF0, 0xFA));
  const QRectF body(s * 0.22, s * 0.22, s * 0.56, s * 0.56);
  painter.drawRect(
      QRectF(body.left(), body.top() + s * 0.07, body.width(), body.height() - s * 0.14));
  // Same brush as the rectangle, so the two merge into one shape with a rounded foot; the darker
  // lid is painted after them to lie over the top edge.
  painter.drawEllipse(QRectF(body.left(), body.bottom() - s * 0.14, body.width(), s * 0.14));
  painter.setBrush(QColor(0xB8, 0xCC, 0xE6));
  painter.drawEllipse(QRectF(body.left(), body.top(), body.width(), s * 0.14));
  QPen tick(QColor(0x2E, 0xA0, 0x43), s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(tick);
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(s * 0.36, s * 0.55);
  path.lineTo(s * 0.47, s * 0.66);
  path.lineTo(s * 0.68, s * 0.42);
  painter.drawPath(path);
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(Draw(size));
  return icon;
}

}  // namespace brevark::ui
