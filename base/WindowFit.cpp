#include "base/WindowFit.h"

#include <algorithm>

namespace base {

WindowFit FitWindow(QSize wanted, QSize least, const QRect& area) {
    WindowFit fit;
    fit.size = wanted;
    if (area.isEmpty())
        return fit;
    fit.size = wanted.boundedTo(area.size()).expandedTo(least);
    if (fit.size == wanted)
        return fit;
    fit.move = true;
    fit.topLeft = area.topLeft() + QPoint(std::max(0, (area.width() - fit.size.width()) / 2),
                                          std::max(0, (area.height() - fit.size.height()) / 2));
    return fit;
}

} // namespace base
