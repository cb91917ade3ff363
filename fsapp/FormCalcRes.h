#pragma once
// Korvessa's result window: the grid of the last calculation run on one page, the answer to the
// co-ordination request on the other, with Save as and Exit along the top.
#include "fscalc/CalcParams.h"
#include "fscalc/CalcResultRow.h"
#include "fsviews/CoEditPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <vector>

namespace uikit {
class WindowState;
}

namespace korvessa {

class FormCalcRes : public QWidget {
    Q_OBJECT
public:
    FormCalcRes();
    ~FormCalcRes() override;

    // Marks the answer from a list run's rows with the 13Y code list and today's date, and shows it.
    void SetAnswerStatus(const std::vector<fscalc::CalcResultRow>& rows, const fscalc::CalcParams& params);
    void SaveAs();
    // Asks first when the answer has changes; then empties it, clears `shown` and closes. False,
    // with the window and the answer kept, when the user kept them (Cancel, a save that did not
    // happen).
    bool Exit();
    // Clears the report page and puts the grid host on it; what was there is taken off the page
    // and left to its owner.
    void ShowOnReportPage(QWidget& gridHost);

    void Serialize(uikit::WindowState& state, const QString& key);

    QTabWidget tab;
    QLabel lb_TopPanel;
    QPushButton btn_SaveAs;
    QPushButton btn_Exit;
    QWidget reportPage;
    fsviews::LayHcmPackCoEdit coEdit;
    bool shown = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // AskToKeepChanges, then the answer emptied; false when it is kept.
    bool DropAnswer();
    bool closing_ = false;
};

} // namespace korvessa
