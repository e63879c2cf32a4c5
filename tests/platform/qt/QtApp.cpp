#include "QtApp.h"

#include "WindowAudit.h"

#include "platform/qt/Application.h"

#include <QQuickWindow>
#include <QtGlobal>


namespace qt_test {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "qt_frontend_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt Quick's own statics may already be gone when a process's statics go.
    static platform::qt::Application* app = [] {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(window_audit::offscreenPlatform()));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return new platform::qt::Application(argc, argv);
    }();
    (void)app;
}

}  // namespace qt_test
