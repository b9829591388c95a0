#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/WinUser.h"
#include "platform/qt/QtAlerts.h"

class tst_QtAlerts final : public QObject {
    Q_OBJECT

private slots:
    void showsOtherProgramsTextAsItIs();
};

// A holder's name that looks like markup is shown as typed, never as a link or a picture.
void tst_QtAlerts::showsOtherProgramsTextAsItIs()
{
    const std::string text = "The computer was not suspended:\nSleep is blocked by <a href=\"x\"><b>evil</b></a>";
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            format = box->textFormat();
        }
        // Closes whatever came up, so the test cannot hang on it.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    });

    platform::QtAlerts().messageBox(nullptr, text, "Torpora", MB_ICONSTOP);

    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, QString::fromStdString(text));
}

QTEST_MAIN(tst_QtAlerts)
#include "tst_qtalerts.moc"
