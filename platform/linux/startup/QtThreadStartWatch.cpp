#include "platform/linux/startup/QtThreadStartWatch.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// What QThread::start says when the thread cannot be created, followed by the
// reason in brackets.
const QString kThreadNotCreated = QStringLiteral("QThread::start: Thread creation error");

// Set while a watch lives and kept after it, for a message already on its way.
QtThreadStartWatch::Report g_report;
QtMessageHandler g_previous = nullptr;
std::atomic<bool> g_watching{false};

std::string reasonIn(const QString& message)
{
    const qsizetype open = message.indexOf(QLatin1Char('('), kThreadNotCreated.size());
    const qsizetype close = message.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return message.toStdString();
    return message.mid(open + 1, close - open - 1).toStdString();
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_watching.load() && message.startsWith(kThreadNotCreated)) {
        const int status = g_report(reasonIn(message));
        std::fflush(stderr);
        // Qt is in the middle of starting its connection and would wait for the
        // thread: nothing may run on, not even the destructors.
        std::_Exit(status);
    }
    if (g_previous) {
        g_previous(type, context, message);
        return;
    }
    // As Qt's own handler writes, on a build that logs to standard error.
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

QtThreadStartWatch::QtThreadStartWatch(Report report)
{
    g_report = std::move(report);
    g_previous = qInstallMessageHandler(handle);
    g_watching.store(true);
}

QtThreadStartWatch::~QtThreadStartWatch()
{
    g_watching.store(false);
    qInstallMessageHandler(g_previous);
}

}  // namespace platform
