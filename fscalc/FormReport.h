#pragma once
// The window that shows a finished text report read-only, saves it as a text file and lets the
// user choose its font. Owners keep one and reuse it for every report.
#include <QDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QString>

class QMenu;
namespace uikit {
class WindowState;
}

namespace fscalc {

class FormReport : public QDialog {
    Q_OBJECT
    // First, so the editor placed on it is destroyed before it.
    QWidget client_;

public:
    explicit FormReport(QWidget* parent = nullptr);
    ~FormReport() override;

    QPlainTextEdit de_Report;
    // True while the window is open as a non-modal window: set by the caller that opens it,
    // cleared whenever the window closes.
    bool flag = false;
    // The file the report is about; the proposed save name is built from it.
    QString reportName;
    QMenuBar menuBar;

    void MainMenu(QMenuBar& bar);
    void FileMenu(QMenu& menu);
    void SetupMenu(QMenu& menu);

    void OnClose();
    void Save();
    QString DefaultFileName() const;
    void SelectFont();

    // Shows `text` under `title`: opens the window non-modally when it is not open, otherwise
    // brings it forward with the new text.
    void ShowReport(const QString& title, const QString& text);

    // Placement and font, behind the version 5: what the owner keeps of this window.
    QByteArray SaveState() const;
    // False, and nothing changed, when the bytes are not such a state.
    bool RestoreState(const QByteArray& bytes);
    // Registers the state above under `key` with the owner's window state.
    void Serialize(uikit::WindowState& state, const QString& key);

    // Actions of the menu, for tests.
    QAction* act_Save = nullptr;
    QAction* act_Exit = nullptr;
    QAction* act_Font = nullptr;

    void done(int result) override;
};

} // namespace fscalc
