#pragma once
#include <QIcon>

namespace platform {

// What HICON points at.
class Icon {
public:
    explicit Icon(QIcon icon) : m_icon(std::move(icon)) {}
    const QIcon& qicon() const { return m_icon; }

private:
    QIcon m_icon;
};

}  // namespace platform
