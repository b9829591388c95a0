#pragma once
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Restores an environment variable on leaving the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qputenv(m_name, m_previous); }

private:
    const char* m_name;
    QByteArray m_previous;
};

// An xdg-open of our own, first on PATH, that writes its arguments (each ended
// by a NUL) to a record file beside it and ends with the given status, as the
// real one does when it finds no application (3, 4) or no file (2). The record
// appears whole, by a rename.
class StandInOpener {
public:
    explicit StandInOpener(int exitStatus = 0) : m_path("PATH", QFile::encodeName(m_bin.path()) + ':' + qgetenv("PATH"))
    {
        QFile script(m_bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$dir/record.partial\"\n"
            "mv \"$dir/record.partial\" \"$dir/record\"\n"
            "exit "
            + QByteArray::number(exitStatus) + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The arguments of the one run, once its record is there; empty when it never came.
    QStringList awaitArguments(QFileSystemWatcher& watcher) const
    {
        QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
        const QString record = m_bin.filePath("record");
        for (int attempt = 0; attempt < 10 && !QFile::exists(record); ++attempt)
            changed.wait(10000);
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();  // after the last NUL
        return arguments;
    }

    QString directory() const { return m_bin.path(); }

private:
    QTemporaryDir m_bin;
    ScopedEnvironment m_path;
};
