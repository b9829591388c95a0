#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include "platform/linux/frontend/QtApplicationObject.h"
#include "tests/power/PrivateBus.h"

namespace {

const QString kPath = QStringLiteral("/example/torpora/Test");
const QString kInterface = QStringLiteral("example.torpora.Test");
const QString kSignal = QStringLiteral("Changed");

// Counts the signals the system bus delivers to it.
class SignalCounter final : public QObject {
    Q_OBJECT

public:
    int count = 0;

public slots:
    void heard() { ++count; }
};

}  // namespace

// The application object is replaced while the system bus is in use, as when
// a window is to be shown after the power status was read.
class tst_QtApplicationObject final : public QObject {
    Q_OBJECT

private slots:
    void systemBusDeliversAfterTheReplacement();
};

void tst_QtApplicationObject::systemBusDeliversAfterTheReplacement()
{
    platform::QtApplicationObject application("tst_qtapplicationobject");
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    // The first use of the system bus in the process, on the first application.
    QDBusConnection system = QDBusConnection::systemBus();
    QVERIFY(system.isConnected());
    QCoreApplication::setApplicationName(QStringLiteral("Named"));

    application.replace("offscreen", [](int& argc, char** argv, std::unique_ptr<QCoreApplication>& next) {
        next = std::make_unique<QCoreApplication>(argc, argv);
    });

    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Named"));
    QCOMPARE(QCoreApplication::arguments().mid(1), QStringList({"-platform", "offscreen"}));
    SignalCounter counter;
    QVERIFY(system.connect(QString(), kPath, kInterface, kSignal, &counter, SLOT(heard())));
    QVERIFY(bus.connection().send(QDBusMessage::createSignal(kPath, kInterface, kSignal)));
    QTRY_COMPARE(counter.count, 1);
}

// Each test makes the process's application object itself.
int main(int argc, char** argv)
{
    tst_QtApplicationObject test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtapplicationobject.moc"
