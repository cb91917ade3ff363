#pragma once
// Typing into the field grids' editors from a test.
#include "fsviews/FieldEditors.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// Types `input` into a field editor as a user would (a drop list chooses the entry).
inline void Type(QWidget* editor, const QString& input) {
    if (auto* list = qobject_cast<fsviews::ListFieldEditor*>(editor)) {
        list->List()->SetKey(input);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    line->clear();
    QTest::keyClicks(line, input);
}
