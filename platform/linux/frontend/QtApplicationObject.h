#pragma once
#include <QCoreApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The process's Qt application object: a QCoreApplication, which the
// settings, the power status and the console need, until a window is to be
// shown; then the GUI's application in its place. Qt gets none of the
// program's command line.
class QtApplicationObject final {
public:
    explicit QtApplicationObject(std::string programName);
    ~QtApplicationObject();
    QtApplicationObject(const QtApplicationObject&) = delete;
    QtApplicationObject& operator=(const QtApplicationObject&) = delete;

    // Ends the QCoreApplication and has start make the next one, for the Qt platform given.
    using Start = std::function<void(int& argc, char** argv, std::unique_ptr<QCoreApplication>& application)>;
    void replace(const std::string& qtPlatform, const Start& start);

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_arguments;
    int m_argc = 0;
    std::unique_ptr<QCoreApplication> m_application;
};

}  // namespace platform
