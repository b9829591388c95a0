#include "platform/linux/notices/FreedesktopNotice.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "platform/linux/dbus/NotificationsNames.h"

namespace platform {
namespace {

// A server answers at once; one that takes longer is taken to be absent.
constexpr int kAnswerBoundMs = 2000;

const QString kCancelAction = QStringLiteral("cancel");
constexpr unsigned char kCriticalUrgency = 2;
// Critical notices stay until closed; the countdown closes its own.
constexpr int kNeverExpires = 0;

}  // namespace

FreedesktopNotice::FreedesktopNotice(QDBusConnection bus, QString appName, QString summary, QString body,
                                     std::function<void()> onCancel)
    : m_bus(std::move(bus)), m_appName(std::move(appName)), m_summary(std::move(summary)), m_body(std::move(body)),
      m_onCancel(std::move(onCancel))
{
    if (!m_bus.isConnected())
        return;
    // Naming the service makes Qt take the signals of its owner only.
    m_bus.connect(notifications::kService, notifications::kPath, notifications::kInterface,
                  QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(notifications::kService, notifications::kPath, notifications::kInterface,
                  QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    m_state = State::kWaiting;
    send();
}

FreedesktopNotice::~FreedesktopNotice()
{
    // The process may end right after; what is still to be said is said now,
    // each step as bounded as the call itself.
    if (m_pending) {
        m_bodyChanged = false;
        // Delivers the answer, or the bound's error, to take() at once.
        m_pending->waitForFinished();
    }
    close();
}

void FreedesktopNotice::setBody(const std::string& body)
{
    const QString text = QString::fromStdString(body);
    if (m_state == State::kGone || text == m_body)
        return;
    m_body = text;
    if (m_pending)
        m_bodyChanged = true;
    else
        send();
}

void FreedesktopNotice::send()
{
    QDBusMessage notify = QDBusMessage::createMethodCall(notifications::kService, notifications::kPath,
                                                         notifications::kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(kCriticalUrgency)},
        {QStringLiteral("desktop-entry"), QStringLiteral("torpora")},
    };
    notify << m_appName << m_id << QStringLiteral("torpora") << m_summary << m_body
           << QStringList{kCancelAction, QStringLiteral("Cancel")} << hints << kNeverExpires;
    m_pending = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(notify, kAnswerBoundMs));
    connect(m_pending.get(), &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        // A watcher may not go inside its own signal: it is kept until the next answer.
        m_answered = std::move(m_pending);
        take(answer);
        if (m_bodyChanged && m_state == State::kShown) {
            m_bodyChanged = false;
            send();
        }
    });
}

void FreedesktopNotice::take(QDBusPendingCallWatcher* answer)
{
    const QDBusPendingReply<uint> reply = *answer;
    if (m_state == State::kGone)
        return;
    if (reply.isError()) {
        m_state = State::kGone;
        return;
    }
    m_id = reply.value();
    m_state = State::kShown;
}

void FreedesktopNotice::close()
{
    if (m_state != State::kShown)
        return;
    m_state = State::kGone;
    QDBusMessage closing = QDBusMessage::createMethodCall(
        notifications::kService, notifications::kPath, notifications::kInterface, QStringLiteral("CloseNotification"));
    closing << m_id;
    m_bus.call(closing, QDBus::Block, kAnswerBoundMs);
}

void FreedesktopNotice::onActionInvoked(uint id, const QString& action)
{
    if (m_state == State::kShown && id == m_id && action == kCancelAction)
        m_onCancel();
}

void FreedesktopNotice::onNotificationClosed(uint id, uint)
{
    // Dismissed by the user, or by the server: it is not brought back.
    if (m_state == State::kShown && id == m_id)
        m_state = State::kGone;
}

}  // namespace platform
