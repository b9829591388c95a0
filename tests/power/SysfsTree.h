#pragma once
#include <QString>
#include <QTemporaryDir>

// A power supply class of the test's own, laid out as the kernel lays it out:
// a directory per supply, a file per attribute.
class SysfsTree {
public:
    SysfsTree();

    bool isValid() const;
    QString root() const;

    // Writes one attribute of a supply, making the supply's directory as needed.
    bool set(const QString& supply, const QString& attribute, const QString& value);
    bool removeSupply(const QString& supply);
    // Takes the whole class away, root and all.
    bool removeAll();
    // A laptop on mains whose battery is half full: AC and BAT0.
    bool writeLaptop();

private:
    QTemporaryDir m_dir;
};
