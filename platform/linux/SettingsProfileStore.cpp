#include "platform/linux/SettingsProfileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

// A writer puts its process id into its lock file at once; an empty lock file
// older than this belongs to a save that was killed in between.
constexpr int kAbandonedLockMs = 200;

// QSettings waits 30 seconds for a lock file it cannot tell the owner of. Such a
// lock is taken over and let go here, so that QSettings finds none; a lock that
// names its owner is left to QSettings, which knows whether that one still runs.
void releaseAbandonedLock(const QString& lockPath)
{
    const QFileInfo lockFile(lockPath);
    if (!lockFile.exists() || lockFile.size() != 0)
        return;
    QLockFile lock(lockPath);
    lock.setStaleLockTime(kAbandonedLockMs);
    if (lock.tryLock(2 * kAbandonedLockMs))
        lock.unlock();
}

}  // namespace

SettingsProfileStore::SettingsProfileStore(QString configHome) : m_configHome(std::move(configHome)) {}

QString SettingsProfileStore::defaultConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void SettingsProfileStore::open(const std::string& company, const std::string& application)
{
    QString directory = m_configHome;
    if (!company.empty())
        directory += QLatin1Char('/') + QString::fromStdString(company);
    m_filePath = directory + QLatin1Char('/') + QString::fromStdString(application) + QStringLiteral(".ini");
}

std::optional<std::string> SettingsProfileStore::read(const std::string& section, const std::string& entry)
{
    if (m_filePath.isEmpty())
        return std::nullopt;
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QString key = QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
    const QVariant value = settings.value(key);
    // A value with commas reads back as a list; it is no single value then.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

bool SettingsProfileStore::write(const std::string& section, const std::string& entry, const std::string& value)
{
    if (m_filePath.isEmpty() || !QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    releaseAbandonedLock(m_filePath + QStringLiteral(".lock"));
    QSettings settings(m_filePath, QSettings::IniFormat);
    // An unreadable file would be replaced by the one value; keep it for the user instead.
    if (settings.status() != QSettings::NoError)
        return false;
    settings.setAtomicSyncRequired(true);
    settings.setValue(QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry),
                      QString::fromStdString(value));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace platform
