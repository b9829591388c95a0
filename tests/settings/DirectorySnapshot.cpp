/*
 * Walks a directory tree once, when built, and turns each entry into one byte string, so that two
 * moments can be compared later without reading the disk again. The constructor hands the root's
 * children to add, which calls itself for directories and fills a map keyed by the path relative
 * to the root; changedIn then compares two such maps.
 */
#include "tests/settings/DirectorySnapshot.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>

DirectorySnapshot::DirectorySnapshot(const QString& root)
{
    for (const QString& name :
         QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        add(root, name);
}

void DirectorySnapshot::add(const QString& root, const QString& relative)
{
    const QString path = root + QLatin1Char('/') + relative;
    struct stat status {};
    // lstat describes a link itself, so a link to a directory is recorded and not descended into.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    // The octal mode holds type and permissions, "100644 " for a plain file of mode 0644, so a
    // chmod alone counts as a change.
    QByteArray description = QByteArray::number(status.st_mode, 8) + ' ';
    if (S_ISREG(status.st_mode)) {
        QFile file(path);
        description += file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    } else if (S_ISLNK(status.st_mode)) {
        char target[4096];
        const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        // readlink writes no terminating NUL and returns -1 on failure, so the length is passed
        // along.
        description += QByteArray(target, size > 0 ? size : 0);
    } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        description += QByteArray::number(major(status.st_rdev)) + ':' + QByteArray::number(minor(status.st_rdev));
    } else if (S_ISDIR(status.st_mode)) {
        for (const QString& name :
             QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            add(root, relative + QLatin1Char('/') + name);
    }
    m_entries.insert(relative, description);
}

QStringList DirectorySnapshot::changedIn(const DirectorySnapshot& other) const
{
    QSet<QString> names(m_entries.keyBegin(), m_entries.keyEnd());
    names.unite(QSet<QString>(other.m_entries.keyBegin(), other.m_entries.keyEnd()));
    QStringList changed;
    for (const QString& name : names) {
        if (m_entries.value(name) != other.m_entries.value(name)
            || m_entries.contains(name) != other.m_entries.contains(name))
            changed.append(name);
    }
    // A QSet has no fixed order; sorting lets callers compare with a written-out list.
    changed.sort();
    return changed;
}
