/*
 * Builds a throwaway power supply tree in a temporary directory, which goes away with the object.
 * Values are written as plain files under the root, and the results tell whether the file
 * operations worked.
 */
#include "tests/power/SysfsTree.h"

#include <QDir>
#include <QFile>

SysfsTree::SysfsTree() = default;

bool SysfsTree::isValid() const
{
    return m_dir.isValid();
}

QString SysfsTree::root() const
{
    return m_dir.path();
}

bool SysfsTree::set(const QString& supply, const QString& attribute, const QString& value)
{
    const QDir dir(m_dir.filePath(supply));
    // Makes the directory itself along with missing parents and succeeds if it already exists, so
    // a supply can be set again, even after removeAll.
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    QFile file(dir.filePath(attribute));
    // The kernel ends each value with a newline.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(value.toUtf8() + '\n') > 0;
}

bool SysfsTree::removeSupply(const QString& supply)
{
    return QDir(m_dir.filePath(supply)).removeRecursively();
}

bool SysfsTree::removeAll()
{
    return QDir(m_dir.path()).removeRecursively();
}

bool SysfsTree::writeLaptop()
{
    // The chain stops at the first failed write, which can leave a partly written laptop behind.
    return set(QStringLiteral("AC"), QStringLiteral("type"), QStringLiteral("Mains"))
        && set(QStringLiteral("AC"), QStringLiteral("online"), QStringLiteral("1"))
        && set(QStringLiteral("BAT0"), QStringLiteral("type"), QStringLiteral("Battery"))
        && set(QStringLiteral("BAT0"), QStringLiteral("status"), QStringLiteral("Not charging"))
        && set(QStringLiteral("BAT0"), QStringLiteral("capacity"), QStringLiteral("50"))
        && set(QStringLiteral("BAT0"), QStringLiteral("capacity_level"), QStringLiteral("Normal"));
}
