#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>
#include <vector>

class QAbstractButton;
class QDialog;

// Presses a dialog's "&Apply" button at a steady pace, as a user would, and
// times each press from the moment it was due until its handler is done: a
// thread that is busy elsewhere shows as a press answered late.
class ApplyPresser final : public QObject {
public:
    using Latencies = std::vector<std::chrono::microseconds>;

    ApplyPresser(int presses, std::chrono::milliseconds interval, std::function<void(const Latencies&)> done);

    // False when the dialog has no such button.
    bool start(QDialog& dialog);

private:
    void scheduleNext();
    void press();
    void answered();

    int m_presses;
    std::chrono::milliseconds m_interval;
    std::function<void(const Latencies&)> m_done;
    QAbstractButton* m_button = nullptr;
    QElapsedTimer m_clock;
    std::chrono::microseconds m_due{0};
    Latencies m_latencies;
};
