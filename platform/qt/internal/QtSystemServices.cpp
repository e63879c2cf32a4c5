/*
 * Answers the engine's requests for clipboard, web addresses, reachability and language by passing
 * them on to Qt. The clipboard calls need the running Qt application. Refused or failed addresses
 * are logged and return false.
 */
#include "QtSystemServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkInformation>
#include <QUrl>

namespace platform::qt {

QtSystemServices::QtSystemServices(engine::Log& log) : log_(log) {
    // The instance is one per process and stays null until a backend loads, so a second object
    // does not load it again. If loading fails it stays null, which isInternetReachable reads as
    // reachable.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        log_.info("No network information on this system: the internet counts as reachable");
}

void QtSystemServices::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtSystemServices::clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

bool QtSystemServices::openUrl(const std::string& url) {
    if (!engine::isOpenableUrl(url)) {
        log_.warning("Not opening '" + url + "': only http, https and mailto addresses are opened");
        return false;
    }
    // Strict mode makes a malformed address invalid instead of letting Qt repair it into something
    // else.
    const QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
    if (!qurl.isValid() || !QDesktopServices::openUrl(qurl)) {
        log_.warning("The system could not open '" + url + "'");
        return false;
    }
    return true;
}

bool QtSystemServices::isInternetReachable() {
    const auto* info = QNetworkInformation::instance();
    // A local or unknown network state counts as reachable too.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

std::string languageName(int qtLanguage) {
    const auto language = static_cast<QLocale::Language>(qtLanguage);
    // The C locale carries no language of its own, and Qt would name it "C".
    if (language == QLocale::C || language == QLocale::AnyLanguage) return "English";
    return QLocale::languageToString(language).toStdString();
}

std::string QtSystemServices::systemLanguage() { return languageName(QLocale::system().language()); }

}  // namespace platform::qt
