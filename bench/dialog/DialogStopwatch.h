#pragma once
#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

// Watches every object of the application for the first paint of a top-level
// dialog. Once that paint is done it keeps the dialog open for the given time,
// then prints the CPU time the process used meanwhile and its peak resident
// memory, and ends the process on the spot, so that tearing down costs neither
// side anything.
class DialogStopwatch : public QObject {
public:
    explicit DialogStopwatch(std::chrono::milliseconds hold);

    // A stopwatch watching the application as the command line says: "first-paint"
    // ends at the first paint, "idle SECONDS" holds the dialog open. Null, after
    // printing the usage, for any other command line.
    static std::unique_ptr<DialogStopwatch> watch(QCoreApplication& application, int argc, char** argv);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startHolding();
    [[noreturn]] void report() const;

    std::chrono::milliseconds m_hold;
    bool m_painted = false;
    std::chrono::microseconds m_cpuAtFirstPaint{0};
};
