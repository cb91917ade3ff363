#pragma once
// Velantra's About box (layout 472 x 144, title "About Velantra").
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace velantra {

class AboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* parent = nullptr);
    // The text shown: the program's purpose and its version.
    static QString AboutText();

    QPushButton cancel{QStringLiteral("OK")};
    QLabel image;
    QTextBrowser richText;
};

} // namespace velantra
