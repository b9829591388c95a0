#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

// Spin arrows beside an edit (the up-down control): each press moves a number
// within the control's range by one, up increasing, and writes it to the edit.
class UpDownWidget final : public QWidget {
public:
    static constexpr int kDefaultMinimum = 0;
    static constexpr int kDefaultMaximum = 100;

    explicit UpDownWidget(QWidget* parent);

    // Makes the edit the arrows' buddy. alignRight: the arrows take the right end
    // of the edit's place. arrowKeys: the Up and Down keys in the edit press them.
    void attach(QLineEdit* buddy, bool alignRight, bool arrowKeys);
    int position() const { return m_position; }
    // Presses an arrow: +1 up, -1 down.
    void step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QPointer<QLineEdit> m_buddy;
    int m_position = kDefaultMinimum;
};

}  // namespace platform
