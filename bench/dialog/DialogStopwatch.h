#pragma once
#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "ApplyPresser.h"

class QDialog;

// Watches every object of the application for the first paint of a top-level
// dialog. Once that paint is done it keeps the dialog open for the given time,
// or presses its "&Apply" button the given number of times, then prints that it
// painted ("painted=1", as FirstPaintWatcher does), the CPU time the process
// used meanwhile, its peak resident memory and the presses' latencies, and ends
// the process on the spot, so that tearing down costs neither side anything.
class DialogStopwatch final : public QObject {
public:
    DialogStopwatch(std::chrono::milliseconds hold, int presses);

    // A stopwatch watching the application as the command line says: "first-paint"
    // ends at the first paint, "idle SECONDS" holds the dialog open, "apply
    // PRESSES" presses Apply. Null, after printing the usage, for any other
    // command line.
    static std::unique_ptr<DialogStopwatch> watch(QCoreApplication& application, int argc, char** argv);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startHolding(QDialog* dialog);
    [[noreturn]] void report(const char* figures = "") const;

    std::chrono::milliseconds m_hold;
    int m_presses;
    std::unique_ptr<ApplyPresser> m_presser;
    bool m_painted = false;
    std::chrono::microseconds m_cpuAtFirstPaint{0};
};
