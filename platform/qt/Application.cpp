#include "Application.h"

#include "internal/SoftwareGl.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace platform::qt {

Application::Application(int& argc, char** argv) {
    QGuiApplication::setApplicationName(QStringLiteral("zembrik"));
    QGuiApplication::setOrganizationName(QStringLiteral("zembrik"));
    app_ = std::make_unique<QGuiApplication>(argc, argv);
    // Unless a backend was chosen (by the caller, or QT_QUICK_BACKEND, QSG_RHI_BACKEND), OpenGL
    // drawn by the CPU gives way to Qt Quick's software renderer.
    const bool chosen = QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL ||
                        qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    if (!chosen && QGuiApplication::platformName() != QLatin1String("offscreen") && openGlIsSoftware())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

Application::~Application() = default;

int Application::exec() { return QGuiApplication::exec(); }

void Application::quit() { QGuiApplication::quit(); }

void Application::processEvents() { QGuiApplication::processEvents(); }

}  // namespace platform::qt
