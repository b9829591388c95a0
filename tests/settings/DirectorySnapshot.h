#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// What a directory tree holds, entry by entry, without following links or
// opening anything but regular files: kind, permissions, and the bytes of a
// file, the target of a link or the number of a device.
class DirectorySnapshot {
public:
    explicit DirectorySnapshot(const QString& root);

    // The entries, relative to the root, that are new, gone or different in other.
    QStringList changedIn(const DirectorySnapshot& other) const;

private:
    void add(const QString& root, const QString& relative);

    QMap<QString, QByteArray> m_entries;
};
