#pragma once
// The Qt application object that windows and services need; one per process, made first.

#include <memory>

class QGuiApplication;

namespace platform::qt {

class Application {
public:
    // `argc` and `argv` must outlive the application.
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs until the last window closes or quit() is called; the exit code.
    int exec();
    static void quit();
    // Handles the window system's pending events once (for tests and tools).
    static void processEvents();

private:
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace platform::qt
