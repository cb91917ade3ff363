#pragma once
// Input a test delivers as the window system does, where QTest has no call for it.
#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Turns the mouse wheel over the middle of `w` by `steps` notches (up when positive). The event is
// spontaneous, as the window system's is, so the widget first takes the focus its policy gives it.
inline void TurnWheel(QWidget* w, int steps) {
    const QPointF at = QPointF(w->rect().center());
    QWheelEvent wheel(at, QPointF(w->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // As QTest delivers its keys: sendEvent would take the spontaneity away.
    qApp->notify(w, &wheel);
}
