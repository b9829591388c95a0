#include "platform/linux/startup/QtThreadStartWatch.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// What QThread::start says when the thread cannot be created, followed by the
// reason in brackets.
const QString kThreadNotCreated = QStringLiteral("QThread::start: Thread creation error");

std::string reasonIn(const QString& message)
{
    const qsizetype open = message.indexOf(QLatin1Char('('), kThreadNotCreated.size());
    const qsizetype close = message.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return message.toStdString();
    return message.mid(open + 1, close - open - 1).toStdString();
}

}  // namespace

QtThreadStartWatch::QtThreadStartWatch(Report report)
    : m_report(std::move(report)), m_previous(qInstallMessageHandler(handle))
{
    s_active = this;
}

QtThreadStartWatch::~QtThreadStartWatch()
{
    s_active = nullptr;
    qInstallMessageHandler(m_previous);
}

void QtThreadStartWatch::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (s_active && message.startsWith(kThreadNotCreated)) {
        const int status = s_active->m_report(reasonIn(message));
        std::fflush(stderr);
        // Qt is in the middle of starting its connection and would wait for the
        // thread: nothing may run on, not even the destructors.
        std::_Exit(status);
    }
    if (s_active && s_active->m_previous) {
        s_active->m_previous(type, context, message);
        return;
    }
    // As Qt's own handler writes, on a build that logs to standard error.
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace platform
