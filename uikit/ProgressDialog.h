#pragma once
// Progress windows: the progress interface (base/Progress.h) shown in a QProgressDialog.
// MakeProgress gives the real window unless a test installed a factory.
#include "base/Progress.h"

#include <QString>
#include <functional>
#include <memory>

namespace uikit {

using ProgressFactory = std::function<std::unique_ptr<base::Progress>(const QString& title)>;

// A new progress window with the given title (not shown until Show or the first Step).
std::unique_ptr<base::Progress> MakeProgress(const QString& title = {});
// Installs a factory (tests); an empty one returns to the real window. Returns the previous one.
ProgressFactory SetProgressFactory(ProgressFactory factory);

} // namespace uikit
