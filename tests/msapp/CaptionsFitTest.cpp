// Every caption of Velantra's windows and tabs, shown offscreen with the platform's own font at
// the scale that font gives, is as wide as its text: no label, check box or button cuts it.
#include "msapp/MobileService.h"
#include "msapp/MsAboutDlg.h"
#include "msstation/StationEditor.h"
#include "tests/common/TestUtil.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <gtest/gtest.h>

using namespace velantra;

namespace {

// The width the widget needs to show its whole text.
int TextNeed(const QWidget& w, const QString& text) {
    const QRect r = w.fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextShowMnemonic, text);
    int need = r.width();
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
        need += w.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &w) +
                w.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &w);
    return need;
}

// "window/widget: text (width < need)" for every visible caption of `top` that is cut.
QStringList CutCaptions(QWidget& top, const QString& where) {
    QStringList cut;
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText)
                continue;
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else {
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        const int need = TextNeed(*w, text);
        if (w->width() < need)
            cut << QString("%1/%2: \"%3\" (%4 < %5)")
                       .arg(where, w->objectName(), text)
                       .arg(w->width())
                       .arg(need);
    }
    return cut;
}

} // namespace

TEST(CaptionsFit, EveryTabAndWindowShowsItsCaptionsWhole) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    uikit::SetLayoutScale(0); // the platform font's own scale
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    w.show();
    QStringList cut;
    QTabWidget& tabs = Access(w).mainTab();
    for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        QApplication::processEvents();
        cut << CutCaptions(*tabs.widget(i), tabs.tabText(i));
    }
    AboutDlg about;
    about.show();
    QApplication::processEvents();
    cut << CutCaptions(about, "About");
    QWidget& settings = Access(w).settingsWindow();
    settings.show();
    QApplication::processEvents();
    cut << CutCaptions(settings, "Settings");
    msstation::StationEditor editor;
    editor.PrepareStationEditor(pf.write("file/ListOfCountries.txt", "KEN\n"));
    editor.FillEditorDefaults();
    editor.show();
    QApplication::processEvents();
    cut << CutCaptions(editor, "Station Editor");
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}
