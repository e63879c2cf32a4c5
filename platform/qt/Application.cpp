#include "Application.h"

#include <QGuiApplication>

namespace platform::qt {

Application::Application(int& argc, char** argv) {
    QGuiApplication::setApplicationName(QStringLiteral("zembrik"));
    QGuiApplication::setOrganizationName(QStringLiteral("zembrik"));
    app_ = std::make_unique<QGuiApplication>(argc, argv);
}

Application::~Application() = default;

int Application::exec() { return QGuiApplication::exec(); }

void Application::quit() { QGuiApplication::quit(); }

void Application::processEvents() { QGuiApplication::processEvents(); }

}  // namespace platform::qt
