#include "platform/qt/UpDownWidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace platform {

UpDownWidget::UpDownWidget(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Arrows have no text for screen readers to read.
    m_up->setAccessibleName(QStringLiteral("Up"));
    m_down->setAccessibleName(QStringLiteral("Down"));
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownWidget::attach(QLineEdit* buddy, bool alignRight, bool arrowKeys)
{
    m_buddy = buddy;
    if (!buddy)
        return;
    if (alignRight) {
        QRect place = buddy->geometry();
        const int width = this->width();
        buddy->setGeometry(place.left(), place.top(), std::max(0, place.width() - width), place.height());
        setGeometry(place.right() - width + 1, place.top(), width, place.height());
    }
    if (arrowKeys)
        buddy->installEventFilter(this);
}

void UpDownWidget::step(int delta)
{
    // The buddy's number is where the arrows start from, when it is one.
    if (m_buddy) {
        bool ok = false;
        const int shown = m_buddy->text().trimmed().toInt(&ok);
        if (ok)
            m_position = shown;
    }
    m_position = std::clamp(m_position + delta, kDefaultMinimum, kDefaultMaximum);
    if (m_buddy)
        m_buddy->setText(QString::number(m_position));
}

bool UpDownWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the buddy also sends events while it is being destroyed, when
    // it is no QLineEdit any more and the pointer must not be looked at.
    if (event->type() == QEvent::KeyPress && watched == m_buddy) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownWidget::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

}  // namespace platform
