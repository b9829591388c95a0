#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/WinUser.h"
#include "platform/qt/QtAlerts.h"

namespace {

// Shows a box through the back-end and hands it to look while it is open.
void showAndLook(const std::string& text, const std::string& detail, const std::function<void(QMessageBox&)>& look)
{
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            look(*box);
        // Closes whatever came up, so the test cannot hang on it.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    });
    platform::QtAlerts().messageBox(nullptr, text, "Torpora", MB_ICONSTOP, detail);
}

}  // namespace

class tst_QtAlerts final : public QObject {
    Q_OBJECT

private slots:
    void showsOtherProgramsTextAsItIs();
    void showsTheDetailApart_data();
    void showsTheDetailApart();
};

// A holder's name that looks like markup is shown as typed, never as a link or a picture.
void tst_QtAlerts::showsOtherProgramsTextAsItIs()
{
    const std::string text = "The computer was not suspended:\nSleep is blocked by <a href=\"x\"><b>evil</b></a>";
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    showAndLook(text, "", [&](QMessageBox& box) {
        shown = box.text();
        format = box.textFormat();
    });

    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, QString::fromStdString(text));
}

void tst_QtAlerts::showsTheDetailApart_data()
{
    QTest::addColumn<QString>("detail");
    QTest::newRow("none") << QString();
    QTest::newRow("the file and why") << "/home/u/.config/Ostrelle/Torpora.ini: it is a directory";
    QTest::newRow("markup stays text") << "/home/<b>u</b>/Torpora.ini.lock: it is locked by process 7 (<i>x</i>)";
}

// The message is the one the program chose; the detail is there to open, only when there is one.
void tst_QtAlerts::showsTheDetailApart()
{
    QFETCH(QString, detail);
    const std::string text = "Your new settings could not be saved.\nDefault (safe) values will be used next time.";
    QString shownText;
    QString shownDetail = "(no box)";
    showAndLook(text, detail.toStdString(), [&](QMessageBox& box) {
        shownText = box.text();
        shownDetail = box.detailedText();
    });

    QCOMPARE(shownText, QString::fromStdString(text));
    QCOMPARE(shownDetail, detail);
}

QTEST_MAIN(tst_QtAlerts)
#include "tst_qtalerts.moc"
